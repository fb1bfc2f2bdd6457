// The Ctrl-C timing check of the attention handler. A task that is not a
// system task and holds no task signals gets its poll watchdog set at the
// first Ctrl-C that no poll has seen; when a later Ctrl-C comes at least the
// task's Ctrl-C wait after it, the task gets its break at once, even when it
// never polls.
//
// The handler itself does not run the break (it is inside a signal handler,
// and in thread mode on another thread than the task's): it redirects the
// interrupted context of the running task, so that the break runs as if the
// task had called it where it was interrupted (ht_break_tramp saves every
// register and the floating-point state, calls ht_break_now, and returns to
// the interrupted instruction). In thread mode the signal is first carried to
// the running task's thread. Only a context interrupted outside the
// executable's own code (in an image's or generated code) is redirected, and
// only while the task holds nothing that must not be interrupted; otherwise
// the break waits for the next poll.
#include <signal.h>
#include <string.h>
#include <time.h>
#include <ucontext.h>
#include "htlocal.h"
#include "../vtlocal.h"

extern "C" char __executable_start[];
extern "C" char etext[];

asm(".text\n"
    ".globl ht_break_tramp\n"
    ".hidden ht_break_tramp\n"
    ".type ht_break_tramp, @function\n"
    "ht_break_tramp:\n"
    "  pushfl\n"
    "  pushal\n"
    "  movl %esp, %ebp\n"
    "  subl $512, %esp\n"
    "  andl $-16, %esp\n"
    "  fxsave (%esp)\n"
    "  cld\n"
    "  call ht_break_now\n"
    "  fxrstor (%esp)\n"
    "  movl %ebp, %esp\n"
    "  popal\n"
    "  popfl\n"
    "  ret\n"
    ".size ht_break_tramp, .-ht_break_tramp\n");

void ht_break_now(void) { vtbreak(); }

static word now_seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (word)ts.tv_sec + 1;  // never 0: 0 means no watchdog
}

// The task may be broken into where the context stopped.
static bool breakable(WTTCB *t, void *context) {
  if (!context || !t || (t->classflags & WTC_SYSTEM) || t->hold > 0 || t->hold2 > 0 ||
      t->noyield || t->state != WT_RUNNING)
    return false;
  uintptr_t ip = (uintptr_t)((ucontext_t *)context)->uc_mcontext.gregs[REG_EIP];
  return !(ip >= (uintptr_t)__executable_start && ip < (uintptr_t)etext);
}

static void redirect(void *context) {
  greg_t *g = ((ucontext_t *)context)->uc_mcontext.gregs;
  word *sp = (word *)(uintptr_t)g[REG_ESP];
  *--sp = (word)g[REG_EIP];
  g[REG_ESP] = (greg_t)(uintptr_t)sp;
  g[REG_EIP] = (greg_t)(uintptr_t)ht_break_tramp;
}

int ht_break_signal(void) { return SIGRTMIN + 2; }

// In thread mode, on the running task's own thread.
void ht_break_on_thread(int, siginfo_t *, void *context) {
  if (!v_global_gcb_anchor || !vt_tgcb()) return;
  WTTCB *t = ht_thread_task();
  if (t && t == vt_tgcb()->running && gcb_word(GCB_ATTN) && breakable(t, context)) redirect(context);
}

void ht_break_check(void *context) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *t = tg->running;
  if (!t || (t->classflags & WTC_SYSTEM) || t->sigcount) return;
  word now = now_seconds();
  if (!t->pollwatch || now < t->pollwatch) {
    t->pollwatch = now;
    return;
  }
  if (now - t->pollwatch < (t->cntlcwait ? t->cntlcwait : 15)) return;
  if (vt_threadmode()) {
    if (t->thread && !pthread_equal((pthread_t)t->thread, pthread_self()))
      pthread_kill((pthread_t)t->thread, ht_break_signal());
    else
      ht_break_on_thread(0, nullptr, context);
    return;
  }
  if (ht_is_kernel_thread() && breakable(t, context)) redirect(context);
}

int vtsetsig(int signo, void (*handler)(int, siginfo_t *, void *), int flags) {
  if (signo == 0) return 0;
  struct sigaction a;
  memset(&a, 0, sizeof a);
  a.sa_sigaction = handler;
  a.sa_flags = flags | SA_SIGINFO;
  sigemptyset(&a.sa_mask);
  return sigaction(signo, &a, nullptr);
}
