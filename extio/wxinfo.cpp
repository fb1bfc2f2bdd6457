// wxinfo: the items of the mask about an open member or, by name, a file
// reference. The record is laid out in words: path pointer and length (0-1,
// item 0x1), RECFM (2, 0x2), LRECL (3, 0x4: -1 for a reference not open),
// device (4-5, 0x8), the constant 12 (8, 0x20: the room of a position
// token), open mode (9, 0x80), encoding (10, 0x100).
#include "extio.h"

extern "C" int wxinfo(void *handle, const char *fileref, void *reb, word mask, word zero,
                      word *answer) {
  (void)reb, (void)zero;
  if (!answer) return (int)WXEBDARG;
  VX_MCB *m = handle ? vx_mcb(handle) : nullptr;
  VX_FREF *f = nullptr;
  if (handle && !m) return (int)WXEBDARG;
  if (!m) {
    f = vx_fref_find(fileref);
    if (!f) return (int)WXENOREF;
  }
  if (mask & 0x1) {
    answer[0] = m ? qw(m->path) : qw(f->paths);
    answer[1] = m ? (word)m->pathlen : (word)strlen(f->paths);
  }
  if (mask & 0x2) answer[2] = m ? 1 : 0;  // fixed records
  if (mask & 0x4) answer[3] = m ? (word)m->lrecl : (word)-1;
  if (mask & 0x8) memcpy(&answer[4], m ? m->dcb->fref->device : f->device, 8);
  if (mask & 0x20) answer[8] = 12;
  if (mask & 0x80) answer[9] = m ? (word)m->omode : 0;
  if (mask & 0x100) answer[10] = 0;
  return 0;
}
