// htctmth: the floating-point signal. An overflow while the formats' guard
// (GCB word 16 bit 0) is armed sets the guard to 3 and resumes the faulting
// context. Any other fault is classified (an invalid operation refined by
// the faulting x87 instruction) and given to the task as task signal 3,
// with the record {3, 28, task, 0, kind, context, information}. A handler
// answering the resume marker resumes the faulting context, its x87 flags
// cleared; otherwise the task is deleted with 0x80003002, leaving the
// faulting context through its recovery point.
#include <signal.h>
#include <ucontext.h>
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
// The overflow guard road. The saved x87 state (the FSAVE image of the signal
// context, which the host restores) gets its exception flags cleared, so that
// the waiting instruction that delivered the trap does not deliver it again.
// When the failed instruction was a store-and-pop of a 64-bit float (DD /3),
// which leaves its operand on the register stack, the top register is marked
// empty and the stack popped, as the completed store would have done.
bool guard_resume(const siginfo_t *info, void *context) {
  if (!v_global_gcb_anchor || !info || info->si_code != FPE_FLTOVF) return false;
  volatile word &guard = v_global_gcb_anchor[GCB_FPGUARD];
  if (!(guard & 1) || !context) return false;
  struct _libc_fpstate *fp = ((ucontext_t *)context)->uc_mcontext.fpregs;
  if (!fp) return false;
  guard = 3;
  // The failed instruction, at the x87 instruction pointer, past its prefixes.
  const uint8_t *ip = (const uint8_t *)(uintptr_t)fp->ipoff;
  for (int n = 0; ip && n < 4 && (*ip == 0x26 || *ip == 0x2E || *ip == 0x36 || *ip == 0x3E ||
                                  *ip == 0x64 || *ip == 0x65 || *ip == 0x66 || *ip == 0x67); ++n)
    ++ip;
  bool fstp64 = ip && ip[0] == 0xDD && ((ip[1] >> 3) & 7) == 3 && (ip[1] >> 6) != 3;
  fp->sw &= ~0x80FFul;  // busy, error summary, stack fault and the six flags
  if (fstp64) {
    unsigned top = (unsigned)(fp->sw >> 11) & 7;
    fp->tag |= 3ul << (2 * top);  // the physical register of ST(0): empty
    fp->sw = (fp->sw & ~(7ul << 11)) | (unsigned long)((top + 1) & 7) << 11;
    // The image lists the registers from ST(0): each moves up one place.
    struct _libc_fpreg st0 = fp->_st[0];
    for (int i = 0; i < 7; ++i) fp->_st[i] = fp->_st[i + 1];
    fp->_st[7] = st0;
  }
  return true;
}
// The faulting x87 instruction past its prefixes, from the saved state.
const uint8_t *fault_instruction(void *context) {
  if (!context) return nullptr;
  struct _libc_fpstate *fp = ((ucontext_t *)context)->uc_mcontext.fpregs;
  const uint8_t *ip = fp ? (const uint8_t *)(uintptr_t)fp->ipoff : nullptr;
  for (int n = 0; ip && n < 4 && (*ip == 0x26 || *ip == 0x2E || *ip == 0x36 || *ip == 0x3E ||
                                  *ip == 0x64 || *ip == 0x65 || *ip == 0x66 || *ip == 0x67); ++n)
    ++ip;
  return ip;
}

void clear_saved_flags(void *context) {
  if (!context) return;
  struct _libc_fpstate *fp = ((ucontext_t *)context)->uc_mcontext.fpregs;
  if (fp) fp->sw &= ~0x80FFul;
}
}  // namespace

word ht_fpe_refine(word kind, uint8_t op, uint8_t modrm) {
  if (kind != 14) return kind;
  unsigned reg = (modrm >> 3) & 7;
  if (((op == 0xD8 || op == 0xDC) && (reg == 6 || reg == 7)) || (op == 0xDE && modrm >= 0xF0))
    return 13;
  if ((op == 0xD9 && reg == 2) || ((op == 0xDB || op == 0xDF) && (reg == 2 || reg == 3 || reg > 6)) ||
      (op == 0xDD && (reg == 2 || reg == 3 || (modrm >= 0xC8 && modrm <= 0xD7))))
    return 12;
  return kind;
}

extern "C" void htctmth(int signo, siginfo_t *info, void *context) {
  ht_fault_unblock(signo);
  if (guard_resume(info, context)) return;
  WTTCB *t = ht_fault_task();
  if (!t) {
    ht_fault_say("FLOATING POINT FAULT OUTSIDE ANY TASK - system exiting\n");
    _exit(1);
  }
  word kind = fault_kind(info);
  if (const uint8_t *ip = fault_instruction(context)) kind = ht_fpe_refine(kind, ip[0], ip[1]);
  clear_saved_flags(context);
  bkzfloat();
  word record[7] = {3, 28, qw(t), 0, kind, qw(context), qw(info)};
  t->recarmed = 1;
  if (vvtdosg(3, signo, record, nullptr) == WT_RESUME_MARK) {
    t->recarmed = 0;
    return;
  }
  ht_fault_leave(t, 3, nullptr);
}
