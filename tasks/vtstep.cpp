// Hooks of later steps of the task manager (timers, descriptor waits, the
// statistics and task signals) at the depth that dispatching, merging and
// deletion need now.
#include "vtlocal.h"

// Ready descriptors post their ECBs before each dispatch; none is registered yet.
int vt_get_fd_io(int wait) { return 0; }

// Expires due timers; none is armed yet.
int vttschd(void) { return 0; }

// Removes a task's descriptor waits.
void vt_clear_fd_io(WTTCB *t) {}

// Statistics mode of a run environment: none without STIMER or FULLSTIMER.
int ht_stimer_value(WTREB *reb) { return 0; }

// Stack-use warning at a task's end: only the high-water mark is recorded.
void vtuckstk(WTTCB *t) {
  if (t->fillmark != 0xA1A1A1A1u || !t->stackbase) return;
  const word *w = qp<word>(t->stackbase);
  word n = t->stacksize / 4, i = 0;
  while (i < n && w[i] == 0xA1A1A1A1u) i++;
  t->usage.stackused = (n - i) * 4;
}

// The default action of a task signal: signals 1, 3, 14, 16, 17, 18 and 19
// delete the receiver, except the idle task and the event task, which the
// dispatcher and the system cannot do without.
bool vt_default_deletes(WTTCB *t, int signo) {
  WTTGCB *tg = vt_tgcb();
  if (qw(t) == tg->idletask || qw(t) == tg->eventtask) return false;
  switch (signo) {
    case 1: case 3: case 14: case 16: case 17: case 18: case 19: return true;
    default: return false;
  }
}
