// wxinfo (wtbl 240): the items of the mask about an open member or, by
// name, a fileref. The record is laid out in words: path pointer and length
// (0-1, item 0x1), RECFM (2, 0x2), LRECL (3, 0x4: -1 for a fileref not
// open), device (4-5, 0x8), the constant 12 (8, 0x20: the room of a
// position token), the attributes (9, 0x40), open mode (10, 0x80),
// encoding (11, 0x100) and, from the host layer (hxfinfo), the size (6-7,
// 0x10), the attributes and the modification datetime (12-13, 0x200): the
// VX_FINFO record.
#include "vx_small.h"

extern "C" int wxinfo(void *handle, const char *fileref, void *reb, word mask, word zero,
                      word *answer) {
  (void)zero;
  if (!answer) return (int)WXSBDPTR;
  VX_FCB *fcb = handle ? vx_fcb(handle) : nullptr;
  if (handle && !fcb) return (int)WXSBDPTR;
  VX_MCB *m = fcb ? vx_mcb(fcb) : nullptr;
  VX_FILEREF *f = nullptr;
  // An open file that is not a member answers from its FCB: the file now
  // open of its list, its merged settings.
  const char *opath = nullptr;
  int32_t oplen = 0;
  if (fcb && !m && fcb->files && fcb->curfile < fcb->files->count) {
    opath = fcb->files->paths[fcb->curfile];
    oplen = fcb->files->lengths[fcb->curfile];
  }
  if (m) f = m->dcb->fref;
  else if (fcb) f = fcb->fref;
  else {
    f = fileref ? vx_find_lname(fileref, vx_env(reb), 1) : nullptr;
    if (!f) return (int)vx_insert(WXENOASN, fileref ? fileref : "        ", 8);
  }
  if (mask & 0x1) {
    answer[0] = m ? qw(m->path) : opath ? qw(opath) : qw(f->physname);
    answer[1] = m ? (word)m->pathlen : opath ? (word)oplen : (word)f->physlen;
  }
  if (mask & 0x2) answer[2] = m ? 1 : fcb ? fcb->recfm : 0;  // a member: fixed records
  if (mask & 0x4) answer[3] = m ? (word)m->lrecl : fcb ? (word)fcb->lrecl : (word)-1;
  if (mask & 0x8) memcpy(&answer[4], vx_dtype(fcb ? fcb->devid : f->devid), 8);
  if (mask & 0x20) answer[8] = 12;
  if (mask & 0x80) answer[10] = m ? (word)m->omode : fcb ? fcb->omode : 0;
  if (mask & 0x100) answer[11] = fcb && !m ? (word)fcb->encoding : 0;
  if (mask & (VXI_SIZE | VXI_ATTRS | VXI_MTIME)) {
    VX_FINFO *rec = (VX_FINFO *)answer;
    const char *path = m ? m->path : opath ? opath : f->paths && f->paths->count > 0 ? f->paths->paths[0] : nullptr;
    int32_t plen = m ? m->pathlen : opath ? oplen : path ? f->paths->lengths[0] : 0;
    if (!path || hxfinfo(nullptr, path, plen, rec, mask) != 0)
      return (int)vx_insert(WXENOFIL, path ? path : "", plen);
    if ((mask & VXI_ATTRS) && m) rec->attrs = VXA_FILE | VXA_DIR;
    if ((mask & VXI_ATTRS) && !m) {
      if (f->paths && f->paths->count > 1) rec->attrs |= VXA_CONCAT;
      if (f->name[0] == '#') rec->attrs |= VXA_GENERATED;
      if (f->flags & VXF_IMPLICIT) rec->attrs |= VXA_IMPLICIT;
    }
  }
  return 0;
}
