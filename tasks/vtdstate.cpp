// vtdstate: the listing name of a task's state (1 names the running task);
// states above 6 (a split task) are "UNKNOWN ".
#include "vtlocal.h"

extern "C" const char *vtdstate(word task) {
  static const char *const names[] = {"NOT_INIT", "WAITING ", "READY   ", "RUNNING ",
                                      "DELETE  ", "RUNSIG  ", "ZOMBIE  "};
  WTTCB *t = task == 1 ? vt_current() : vt_tcb(task);
  if (!t || t->state > WT_ZOMBIE) return "UNKNOWN ";
  return names[t->state];
}
