// wxinfo (wtbl 240): the items of the mask about an open member or, by
// name, a fileref. The record is laid out in words: path pointer and length
// (0-1, item 0x1), RECFM (2, 0x2), LRECL (3, 0x4: -1 for a fileref not
// open), device (4-5, 0x8), the constant 12 (8, 0x20: the room of a
// position token), open mode (9, 0x80), encoding (10, 0x100).
#include "vx_small.h"

extern "C" int wxinfo(void *handle, const char *fileref, void *reb, word mask, word zero,
                      word *answer) {
  (void)zero;
  if (!answer) return (int)WXSBDPTR;
  VX_MCB *m = handle ? vx_mcb(handle) : nullptr;
  VX_FILEREF *f = nullptr;
  if (handle && !m) return (int)WXSBDPTR;
  if (m) f = m->dcb->fref;
  else {
    f = fileref ? vx_find_lname(fileref, vx_env(reb), 1) : nullptr;
    if (!f) return (int)vx_insert(WXENOASN, fileref ? fileref : "        ", 8);
  }
  if (mask & 0x1) {
    answer[0] = m ? qw(m->path) : qw(f->physname);
    answer[1] = m ? (word)m->pathlen : (word)f->physlen;
  }
  if (mask & 0x2) answer[2] = m ? 1 : 0;  // fixed records
  if (mask & 0x4) answer[3] = m ? (word)m->lrecl : (word)-1;
  if (mask & 0x8) memcpy(&answer[4], vx_dtype(f->devid), 8);
  if (mask & 0x20) answer[8] = 12;
  if (mask & 0x80) answer[9] = m ? (word)m->omode : 0;
  if (mask & 0x100) answer[10] = 0;
  return 0;
}
