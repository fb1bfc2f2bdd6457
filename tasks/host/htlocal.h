// Host thread layer: what the vehicles keep in a task's host area.
#pragma once
#include <pthread.h>
#include <ucontext.h>
#include "tasks.h"

struct HTHOST {
  ucontext_t ctx;          // user-context mode: the vehicle as made, entered once
  void *sp;                // user-context mode: the saved frame while not running,
                           // null until the task has run (htswap.S)
  pthread_cond_t cond;     // thread mode: a split task's waits for its events
  int wake;                // thread mode: the run token's wake-up word (a futex)
  int entered;             // thread mode: 1 once the new thread no longer reads the
                           // kernel thread's blocks on its own (a futex; ht_final_init waits)
  void *asan_fake;         // sanitizer build: the fiber's fake stack
  const void *asan_bottom; // sanitizer build: MAIN's own stack, learned at its first switch
  size_t asan_size;
};
static_assert(sizeof(HTHOST) <= WT_HOSTAREA, "the host area of the task block is too small");
static inline HTHOST *ht_host(WTTCB *t) { return (HTHOST *)t->host; }

#include "options.h"

// True on the thread that htsiginit ran on: the kernel thread, which runs
// MAIN and, in user-context mode, every task.
bool ht_is_kernel_thread(void);

// Fault handling (htfault.cpp). The task a fault belongs to, null on a thread
// that runs no task; a text to standard error with write(2); the fault's
// signal unblocked, so that a fault inside its handling is delivered again.
WTTCB *ht_fault_task(void);
void ht_fault_say(const char *text);
void ht_fault_unblock(int signo);
// Leaves the faulting context of t for good: task signal signo with the
// record first (none when record is null), then the deletion with the
// recovery armed, which continues at the task's recovery point in vvtentr.
// Without a recovery point MAIN takes the crash road and any other task ends
// the process with exit code 1.
[[noreturn]] void ht_fault_leave(WTTCB *t, word signo, word *record);
// The host's default action for signo, delivered once the handler returns.
void ht_default_action(int signo);

// Attention (ht_timest_brk.cpp). The Ctrl-C timing check of an attention
// signal, with the interrupted context; the signal that carries a break at
// once to the thread of the running task in thread mode.
void ht_break_check(void *context);
// The break of a task that never polls: the trampoline an interrupted
// context is redirected to saves every register and the x87/SSE state and
// calls ht_break_now as the task.
extern "C" __attribute__((visibility("hidden"), used)) void ht_break_now(void);
extern "C" void ht_break_tramp(void);
int ht_break_signal(void);
void ht_break_on_thread(int signo, siginfo_t *info, void *context);
// vtsetsig: a handler installed with sigaction (empty mask, the flags plus
// SA_SIGINFO); signal 0 does nothing.
int vtsetsig(int signo, void (*handler)(int, siginfo_t *, void *), int flags);
