// The body of every task: the vehicle's entry, the start event, the entry
// routine under a recovery buffer, and the task's end. A self-deletion with
// the recovery armed (the road of program faults) continues at the recovery
// point, outside the context that faulted.
#include <setjmp.h>
#include "vtlocal.h"

extern "C" void vvtentr(WTTCB *t) {
  htenter(t);
  wtpoll();
  if (t->startecb) {
    WTECB *list[1] = {t->startecb};
    wtgwait(nullptr, 1, 1, list);
  }
  sigjmp_buf jb;
  int code = sigsetjmp(jb, 1);
  if (code == 0) {
    t->recovery = &jb;
    t->recarmed = 0;
    if (t->entry) ((void (*)(word, word))t->entry)(t->arg1, t->arg2);
    t->recovery = 0;
    wtdelet(vt_id(t), 0, 0);
  } else {
    // A program fault left its context through here (catchpgm counts it in
    // the task's nested faults): it counts as a crash before the task is
    // deleted. The recovery point stays armed meanwhile, so that a fault
    // inside this handling comes back here instead of running on.
    ht_stack_recovered(t);
    if (t->nestfault) {
      t->recovery = &jb;
      ht_fault_recovered(t);
    }
    t->recovery = 0;
    wtdelet(vt_id(vt_current()), code, 1);
    vacrash();
  }
}
