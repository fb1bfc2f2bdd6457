// The abort actions of a program fault (option ABORT): an entry in the
// system log, a core dump, and the modes ABEND (end at once, without the
// clean-up) and TERMINATE (the crash road, then exit code 1). RECOVER
// returns: the fault is handled by the task signal and the deletion.
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <syslog.h>
#include <unistd.h>
#include "htlocal.h"
#include "../vtlocal.h"

static void say_message(int num) {
  yp_log_fn f = yp_slot<yp_log_fn>(YP_SLOG);
  if (!f) return;
  f(vvtbmsg(num));
  f("");
}

static void abort_syslog(WTTCB *t, const char *text) {
  int pid = (int)getpid();
  if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SLOG)) f(vvtbmsg(51), pid, text);
  char name[32];
  int n = 0;
  if (t && t->fullname)
    for (; n < 31 && n < (int)t->fulllen && t->fullname[n]; n++) name[n] = t->fullname[n];
  name[n] = 0;
  syslog(LOG_ERR, " QEL (%d) %s (%s).", pid, text, name);
}

static void abort_core(void) {
  say_message(52);
  vypsync();
  struct sigaction d;
  memset(&d, 0, sizeof d);
  d.sa_handler = SIG_DFL;
  sigemptyset(&d.sa_mask);
  sigaction(SIGABRT, &d, nullptr);
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGABRT);
  pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
  raise(SIGABRT);
  haexit(1);
}

extern "C" int ht_handle_abort(WTTCB *t, const char *text) {
  WTTGCB *tg = vt_tgcb();
  if (tg->abortflags & HT_ABORT_SYSLOG) abort_syslog(t, text);
  if (tg->abortflags & HT_ABORT_CORE) abort_core();
  switch (tg->abortmode) {
    case HT_ABORT_ABEND:
      say_message(55);
      vypsync();
      haexit(1);
    case HT_ABORT_TERMINATE:
      say_message(54);
      if (VAGC *a = va_agc()) a->sysrc = wrcode(1u);
      tg->hs.terminate = 1;
      return 1;
    default:
      return 0;
  }
}
