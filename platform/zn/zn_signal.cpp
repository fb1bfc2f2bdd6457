// Signal delivery of the stand-in kernel library: the catcher that every
// signal of the handed-over handler arrays is installed with, the choice of
// the thread that runs a handler, and the alternate signal stacks.
//
// Synchronous faults run on the faulting thread with the real context (the
// fault is that thread's own); every other signal is forwarded to the thread
// named for asynchronous signals, so that handlers which set words and wake
// tasks always run on one known thread.
//
// Child processes: the library tracks none, so once the system has named its
// routine for unknown children, the child-signal catcher calls it for every
// child that ended (it reaps nothing; the waiters do). Signal mode 128 names
// the system's own SIGCHLD routine, which the catcher calls for every child
// signal; modes 2 and 1 switch only the library's own child handling (the
// routine for unknown children) off and on, never that routine. Mode 16,
// used by a forked child before it runs another program, takes no lock and
// calls nothing but sigaction. The test hook
// ZNTEST_ATTENTION=SECONDS calls the attention routine from a thread of its
// own that many seconds after the first handover.
#include "zn_private.h"
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// The handle whose catchers are installed (a signal handler has no argument
// to find it by).
static zn_handle_impl *volatile sig_owner;

static bool fault_signal(int s) {
  return s == SIGSEGV || s == SIGBUS || s == SIGILL || s == SIGFPE || s == SIGTRAP || s == SIGSYS;
}

// Made by the processor for the instruction just run, or raised by a thread
// of this process to itself (raise, abort).
static bool synchronous(int s, const siginfo_t *i) {
  if (!i) return false;
  if (fault_signal(s) && i->si_code > 0) return true;
  return (fault_signal(s) || s == SIGABRT) && i->si_code == SI_TKILL && i->si_pid == getpid();
}

static void default_action(int s, const siginfo_t *i) {
  struct sigaction d;
  memset(&d, 0, sizeof d);
  d.sa_handler = SIG_DFL;
  sigemptyset(&d.sa_mask);
  sigaction(s, &d, nullptr);
  // A fault made by an instruction comes again when the handler returns and
  // then takes the default action; any other signal is raised again and is
  // delivered once this handler has returned.
  if (!(fault_signal(s) && i && i->si_code > 0)) raise(s);
}

static void catcher(int s, siginfo_t *info, void *uc) {
  int saved = errno;
  zn_handle_impl *h = sig_owner;
  if (!h || s <= 0 || s >= ZN_NSIG) {
    default_action(s, info);
    errno = saved;
    return;
  }
  if (!synchronous(s, info) && h->sig_async_set &&
      !pthread_equal(pthread_self(), h->sig_async_thread)) {
    pthread_kill(h->sig_async_thread, s);
    errno = saved;
    return;
  }
  zn_sigentry *a = (zn_sigentry *)pthread_getspecific(h->user_keys[1]);
  if (!a || !a[s].handler) a = h->sig_array;
  if (!a || !a[s].handler) {
    default_action(s, info);
    errno = saved;
    return;
  }
  a[s].handler(s, info, uc);
  errno = saved;
}

static void altstack_free(void *p) {
  stack_t cur;
  if (sigaltstack(nullptr, &cur) == 0 && cur.ss_sp == p && !(cur.ss_flags & SS_ONSTACK)) {
    stack_t off;
    memset(&off, 0, sizeof off);
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
  }
  free(p);
}

void zn_thread_altstack(zn_handle_impl *h) {
  if (!h->signals_ready) return;
  stack_t cur;
  if (sigaltstack(nullptr, &cur) != 0 || !(cur.ss_flags & SS_DISABLE)) return;
  void *mem = malloc(ZN_ALTSTACK);
  if (!mem) return;
  stack_t ss;
  memset(&ss, 0, sizeof ss);
  ss.ss_sp = mem;
  ss.ss_size = ZN_ALTSTACK;
  if (sigaltstack(&ss, nullptr) != 0) {
    free(mem);
    return;
  }
  // Given back when the thread ends.
  pthread_setspecific(h->altstack_key, mem);
}

// The signals a catcher is never installed for: those the host reserves.
static bool installable(int s) {
  if (s <= 0 || s >= ZN_NSIG || s == SIGKILL || s == SIGSTOP) return false;
  return s < 32 || s >= SIGRTMIN;
}

// The child signal, when the system's array has no handler of its own for it.
static void child_catcher(int s, siginfo_t *info, void *) {
  int saved = errno;
  zn_handle_impl *h = sig_owner;
  if (h && s == SIGCHLD) {
    void (*routine)(int) = h->child_routine;
    if (routine) routine(s);
    if (h->unknown_child && !h->child_off && info) h->unknown_child((int)info->si_pid, info->si_status);
  }
  errno = saved;
}

static void install_child_catcher(zn_handle_impl *h, zn_sigentry *a) {
  if ((!h->unknown_child && !h->child_routine) || (a && a[SIGCHLD].handler)) return;
  int flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
  if (h->sig_flags[SIGCHLD] == flags) return;
  struct sigaction act;
  memset(&act, 0, sizeof act);
  act.sa_sigaction = child_catcher;
  act.sa_flags = flags;
  sigemptyset(&act.sa_mask);
  if (sigaction(SIGCHLD, &act, h->sig_saved[SIGCHLD] ? nullptr : &h->sig_old[SIGCHLD]) != 0) return;
  h->sig_saved[SIGCHLD] = 1;
  h->sig_flags[SIGCHLD] = flags;
}

// ZNTEST_ATTENTION: the attention routine called from another thread.
static void *attention_hook(void *arg) {
  zn_handle_impl *h = (zn_handle_impl *)arg;
  const char *env = getenv("ZNTEST_ATTENTION");
  double secs = env ? strtod(env, nullptr) : 0;
  struct timespec ts = {(time_t)secs, (long)((secs - (double)(time_t)secs) * 1e9)};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
  if (sig_owner == h && h->attention) {
    zn_log("attention hook");
    h->attention();
  }
  return nullptr;
}

static void start_attention_hook(zn_handle_impl *h) {
  static int started;
  const char *env = getenv("ZNTEST_ATTENTION");
  if (started || !env || !*env) return;
  started = 1;
  pthread_t t;
  pthread_attr_t a;
  pthread_attr_init(&a);
  pthread_attr_setdetachstate(&a, PTHREAD_CREATE_DETACHED);
  // Its signals go to the threads of the system.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  pthread_create(&t, &a, attention_hook, h);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  pthread_attr_destroy(&a);
}

void zn_signals_handover(zn_handle_impl *h, zn_sigentry *a) {
  if (!h->signals_ready || !a) return;
  zn_thread_altstack(h);
  pthread_mutex_lock(&h->lock);
  h->sig_array = a;
  sig_owner = h;
  install_child_catcher(h, a);
  start_attention_hook(h);
  int n = 0;
  for (int s = 1; s < ZN_NSIG; s++) {
    if (!installable(s) || !a[s].handler) continue;
    int flags = SA_SIGINFO | (int)(a[s].flags & (SA_ONSTACK | SA_RESTART | SA_NODEFER));
    if (h->sig_flags[s] == flags) continue;
    struct sigaction act;
    memset(&act, 0, sizeof act);
    act.sa_sigaction = catcher;
    act.sa_flags = flags;
    sigemptyset(&act.sa_mask);
    if (sigaction(s, &act, h->sig_saved[s] ? nullptr : &h->sig_old[s]) != 0) continue;
    h->sig_saved[s] = 1;
    h->sig_flags[s] = flags;
    n++;
  }
  pthread_mutex_unlock(&h->lock);
  if (n) zn_log("signals_install %d", n);
}

// Mode 16: the default action for every signal the library caught. Mode 32:
// the actions in force before, and the arrays are forgotten.
static void signals_reset(zn_handle_impl *h, int mode) {
  for (int s = 1; s < ZN_NSIG; s++) {
    if (!h->sig_saved[s]) continue;
    if (mode == ZN_SIG_DEFAULT) {
      if (!h->sig_flags[s]) continue;
      struct sigaction d;
      memset(&d, 0, sizeof d);
      d.sa_handler = SIG_DFL;
      sigemptyset(&d.sa_mask);
      sigaction(s, &d, nullptr);
    } else {
      sigaction(s, &h->sig_old[s], nullptr);
      h->sig_saved[s] = 0;
    }
    h->sig_flags[s] = 0;
  }
  if (mode == ZN_SIG_CLEANUP) {
    h->sig_array = nullptr;
    if (sig_owner == h) sig_owner = nullptr;
  }
}

// Mode 16 in a forked child: another thread of the parent may have held the
// library's lock at the fork, so the actions are reset without it.
static void signals_default_unlocked(zn_handle_impl *h) {
  for (int s = 1; s < ZN_NSIG; s++) {
    if (!h->sig_saved[s] || !h->sig_flags[s]) continue;
    struct sigaction d;
    memset(&d, 0, sizeof d);
    d.sa_handler = SIG_DFL;
    sigemptyset(&d.sa_mask);
    sigaction(s, &d, nullptr);
    h->sig_flags[s] = 0;
  }
}

int zn_signals_configure(zn_handle *hh, int a, int b) {
  if (!hh) return (int)ZN_BADARG;
  zn_handle_impl *h = zn_impl(hh);
  if (a == 0 && b == ZN_SIG_DEFAULT) {
    signals_default_unlocked(h);
    return 0;
  }
  if (zn_hook_fail("signals_configure")) return (int)ZN_BADARG;
  if (a == 0 && (b == ZN_SIG_CHILD_OFF || b == ZN_SIG_CHILD_ON)) {
    h->child_off = b == ZN_SIG_CHILD_OFF;
    return 0;
  }
  if (b == ZN_SIG_CHILD_ROUTINE) {
    pthread_mutex_lock(&h->lock);
    h->child_routine = (void (*)(int))(uintptr_t)(unsigned)a;
    if (h->signals_ready && h->child_routine) {
      sig_owner = h;
      install_child_catcher(h, h->sig_array);
    }
    pthread_mutex_unlock(&h->lock);
    zn_log("signals_child_routine");
    return 0;
  }
  pthread_mutex_lock(&h->lock);
  h->sig_config[0] = a;
  h->sig_config[1] |= b;
  if (a == 0 && (b & ZN_SIG_DEFAULT)) signals_reset(h, ZN_SIG_DEFAULT);
  if (a == 0 && (b & ZN_SIG_CLEANUP)) signals_reset(h, ZN_SIG_CLEANUP);
  pthread_mutex_unlock(&h->lock);
  return 0;
}

int zn_signals_init(zn_handle_impl *h) {
  if (pthread_key_create(&h->altstack_key, altstack_free)) return -1;
  h->signals_ready = 1;
  return 0;
}

void zn_signals_term(zn_handle_impl *h) {
  if (!h->signals_ready) return;
  pthread_mutex_lock(&h->lock);
  signals_reset(h, ZN_SIG_CLEANUP);
  pthread_mutex_unlock(&h->lock);
  // The calling thread's alternate stack stays: it may be in use further up.
  pthread_key_delete(h->altstack_key);
  h->signals_ready = 0;
}
