// The subsystem-in-use question of the image manager, answered from the
// tasks' module byte tables (a stub clears a task's byte when it calls in).
#include "vtlocal.h"

extern "C" int vvtssiu(int module, word task, int mode) {
  if (module < 0 || module >= QEL_MODULES) return 0;
  WTTGCB *tg = vt_tgcb();
  WTTCB *main = tg->maintask;
  if (mode & 1) {
    if (task) {
      WTTCB *t = vt_tcb(task);
      if (t && t->modtab) t->modtab[module] = 1;
    } else {
      for (WTTCB *t = main->ringnext; t && t != main; t = t->ringnext)
        if (t->modtab) t->modtab[module] = 1;
    }
    return 0;
  }
  if (mode != 0) return 0;
  if (task) {
    WTTCB *t = vt_tcb(task);
    if (!t) return 0;
    if (t->modtab) return t->modtab[module] == 0 ? 1 : 0;
  }
  for (WTTCB *t = main->ringnext; t && t != main; t = t->ringnext)
    if (t->modtab && t->modtab[module] == 0) return 1;
  return 0;
}
