// htctmth: the floating-point signal. The fault is classified and given to
// the task as task signal 3; as no handler can resume the faulting context
// (the overflow guard of the formats is never armed, and no task-signal
// handler is kept), the task is then deleted with 0x80003002,
// leaving the faulting context through its recovery point.
#include <signal.h>
#include "htlocal.h"
#include "../vtlocal.h"

namespace {
word fault_kind(const siginfo_t *info) {
  switch (info ? info->si_code : 0) {
    case FPE_INTDIV:
    case FPE_FLTDIV: return 13;
    case FPE_INTOVF:
    case FPE_FLTOVF: return 12;
    case FPE_FLTUND: return 11;
    case FPE_FLTRES: return 1;
    case FPE_FLTINV: return 14;
    default: return 7;
  }
}
}  // namespace

extern "C" void htctmth(int signo, siginfo_t *info, void *context) {
  ht_fault_unblock(signo);
  WTTCB *t = ht_fault_task();
  if (!t) {
    ht_fault_say("FLOATING POINT FAULT OUTSIDE ANY TASK - system exiting\n");
    _exit(1);
  }
  bkzfloat();
  word record[7] = {3, 28, qw(t), 0, fault_kind(info), qw(context), qw(info)};
  ht_fault_leave(t, 3, record);
}
