// A program fault of a task that is walking a traceback: the walk read a
// frame link that its bounds could not catch. The fault is not the task's:
// the signal context is sent to ht_recover_from_segv on an emergency stack,
// so that once the kernel library's handler has returned the task jumps back
// into its walk (its traceback recovery word), which ends the traceback with
// "No Traceback Available" and goes on.
#include <setjmp.h>
#include <ucontext.h>
#include "htlocal.h"
#include "../vtlocal.h"

namespace {

enum : word { EMERGENCY_STACK = 20480 };
alignas(16) char emergency[EMERGENCY_STACK];
WTTCB *recovering;

[[noreturn]] void ht_recover_from_segv(void) {
  WTTCB *t = recovering;
  recovering = nullptr;
  siglongjmp(*(sigjmp_buf *)(uintptr_t)t->tbrecov, 1);
}

}  // namespace

bool ht_handle_segv(WTTCB *t, void *context) {
  if (!t || !t->tbrecov || !context) return false;
  mcontext_t &m = ((ucontext_t *)context)->uc_mcontext;
  recovering = t;
  // The top of the emergency stack, 16-byte aligned, with room for the
  // return address a call would have left.
  word top = (qw(emergency) + EMERGENCY_STACK) & ~15u;
  m.gregs[REG_ESP] = (greg_t)(top - 4);
  m.gregs[REG_EBP] = 0;
  m.gregs[REG_EIP] = (greg_t)(uintptr_t)&ht_recover_from_segv;
  return true;
}
