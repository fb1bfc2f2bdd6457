// wkinfo: the number of messages of a component, opening its file when it
// is not open yet.
#include "vy.h"

extern "C" wrcode wkinfo(int32_t comp, int32_t *count) {
  if (!count) return WK_EBADCOMP;
  WTREB *reb = (WTREB *)vy_current_reb();
  WKLANG *lb = wk_find(reb);
  if (!lb) {
    *count = -1;
    return WK_ENOLIB;
  }
  if (comp < 1 || comp > 1023) return WK_EBADCOMP;
  WKCOMP &c = lb->comps[comp];
  if (c.file < 1 || c.file > 95) return WK_ENOFILE;
  WKFILE *f = &lb->files[c.file];
  if (!f->member) {
    WTTCB *t = vt_current();
    if (t) t->hold++;
    bool locked = lb->seminit && vtsgt(&lb->sem, 0) != (int)W_ENOMEM;
    wrcode rc = wkopen(f, lb, reb);
    if (locked) vtsfr(&lb->sem);
    if (t && --t->hold == 0) wtpoll();
    if (rc != 0) return WK_EDEMAND;
  }
  *count = c.count;
  return 0;
}
