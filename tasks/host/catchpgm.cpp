// catchpgm: a program fault of a task (trap, bad system call, abort, illegal
// instruction, bus error, segmentation fault), in the kernel library's signal
// handler on the faulting thread.
//
// A fault of a task that walks a traceback goes back to the walk
// (ht_handle_segv). Otherwise the fault line goes to the log with the
// faulting frame's label, then the task's traceback; then the task is
// deleted with its recovery armed, which leaves the faulting context for good
// through the recovery point of the task's entry (vvtentr). There the task
// takes the crash road and ends. A fault inside that handling comes back here
// (the signal is unblocked first) and is counted as nested; the seventh
// nested fault ends the process. A fault that no task owns ends the process
// with exit code 1.
#include <signal.h>
#include <stdio.h>
#include <ucontext.h>
#include <unistd.h>
#include "htlocal.h"
#include "../vtlocal.h"
#include "util.h"

namespace {

int fault_message(int signo) {
  switch (signo) {
    case SIGBUS: return 5;
    case SIGSEGV: return 6;
    case SIGILL: return 7;
    case SIGSYS: return 9;
    default: return 15;
  }
}

void log_line(const char *text) {
  if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SLOG)) f("%s", text);
}

// "SEGMENTATION VIOLATION IN TASK [ QELTASK1 ]".
void write_fault_line(WTTCB *t, int msg, word sp, word ip) {
  char what[128];
  snprintf(what, sizeof what, "%s", vvtbmsg(msg));
  const char *in = vvtbmsg(16);
  int32_t nl = 8;
  while (nl > 0 && (t->name[nl - 1] == ' ' || t->name[nl - 1] == 0)) nl--;
  char line[256];
  wzstcat(line, -(int32_t)sizeof line, ' ', 4, what, (int32_t)strlen(what), in, (int32_t)strlen(in),
          t->name, nl, "]", 1);
  log_line(line);
  // The faulting frame, labelled as the traceback labels it.
  QELTBFRAME f;
  if (sp && ip && vttrc_task(&f, t, sp, ip, 0) && vttrc_next(&f)) {
    char label[256], text[300];
    qeltb_label(label, sizeof label, &f);
    snprintf(text, sizeof text, "Fault Occurred at [%s]", label);
    log_line(text);
  } else {
    log_line("Fault and traceback information not available");
  }
}

}  // namespace

extern "C" void catchpgm(int signo, siginfo_t *info, void *context) {
  (void)info;
  ht_fault_unblock(signo);
  WTTCB *t = ht_fault_task();
  if (!t) {
    ht_fault_say(vvtbmsg(fault_message(signo)));
    ht_fault_say(" OUTSIDE ANY TASK - system exiting\n");
    _exit(1);
  }
  // A fault inside a traceback walk goes back to the walk; it is no fault of
  // the task's own program and is not counted.
  if (ht_handle_segv(t, context)) return;
  int32_t n = (int32_t)++t->nestfault;
  if (n >= HT_NESTED_EXIT || n < 0) {
    ht_fault_say(" Recursive Segmentation Violations - system exiting\n");
    haexit(1);
  }
  word sp = 0, ip = 0, fp = 0;
  if (context) {
    const mcontext_t &m = ((const ucontext_t *)context)->uc_mcontext;
    sp = (word)m.gregs[REG_ESP];
    ip = (word)m.gregs[REG_EIP];
    fp = (word)m.gregs[REG_EBP];
  }
  write_fault_line(t, fault_message(signo), sp, ip);
  if (n == 1 && (vt_tgcb()->abortflags & HT_ABORT_TRACEBACK))
    vttrcbk_ctx(vt_id(t), "Task Traceback", 50, nullptr, sp, ip, fp);
  // The process ends with at least 2 after a fault; a higher code that the
  // program set already is kept.
  VAGC *agc = va_agc();
  if (!agc || (int32_t)(word)agc->sysrc < 2) wzosrc(2, 0, 0);
  char what[128];
  snprintf(what, sizeof what, "%s", vvtbmsg(fault_message(signo)));
  ht_handle_abort(t, what);
  if (n > 5) log_line(vvtbmsg(14));
  word record[4] = {14, 16, 1, word(WTEAHERR)};  // the signal record is four words
  ht_fault_leave(t, 14, n == 1 ? record : nullptr);
}
