// The vehicles of the task world. User-context mode: every task is a user
// context made with getcontext and makecontext on the kernel thread, entered
// once with setcontext and from then on handed over by ht_swap (htswap.S),
// which keeps only what a task owns (callee-saved registers, stack, x87
// control word, MXCSR). Every task runs with the kernel thread's one signal
// mask: the host layer changes the mask only inside a signal handler (which
// unblocks its signal before anything can dispatch) and around a jump to a
// recovery point (which restores the mask saved at the vehicle's entry), so
// a hand-over never carries a mask from one task to another; the sanitizer
// build checks that at every hand-over. Thread mode: every
// task is a detached POSIX thread that sleeps on its own condition variable
// under the task-manager mutex while it does not hold the run token.
#include <errno.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <signal.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>
#include "htlocal.h"
#include "../vtlocal.h"
#include "supervisor.h"

#if defined(QEL_SANITIZE)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

static pthread_key_t ht_tcb_key;

// ---- The thread-specific task ----

extern "C" int ht_create_perthread_tcb(void) {
  int rc = pthread_key_create(&ht_tcb_key, nullptr);
  if (rc != 0) {
    fprintf(stderr, "ht_create_perthread_tcb: pthread_key_create() rc=%d errno=%d\n", rc, errno);
    perror("ht_create_perthread_tcb");
    return rc;
  }
  vt_tgcb()->tcbkey = 1;
  return 0;
}

extern "C" int ht_set_thread_tcb(WTTCB *t) {
  if (!vt_threadmode() || !vt_tgcb()->tcbkey) return 0;
  int rc = pthread_setspecific(ht_tcb_key, t);
  if (rc != 0) {
    fprintf(stderr, "ht_set_thread_tcb: pthread_setspecific() rc=%d errno=%d\n", rc, errno);
    perror("ht_set_thread_tcb");
  }
  return rc;
}

extern "C" WTTCB *ht_get_thread_tcb(void) {
  // Until MAIN's thread is bound (vtinit) the kernel thread is MAIN.
  if (!vt_threadmode() || !vt_tgcb()->tcbkey) return vt_current();
  WTTCB *t = (WTTCB *)pthread_getspecific(ht_tcb_key);
  if (!t) fputs("Cannot get the tcb key \n", stderr);
  return t;
}

// The task of the calling thread without the complaint: null on a thread
// that is not a task.
WTTCB *ht_thread_task(void) {
  if (!vt_threadmode()) return vt_current();
  return vt_tgcb()->tcbkey ? (WTTCB *)pthread_getspecific(ht_tcb_key) : nullptr;
}

// ---- Creation ----

static void *thread_start(void *arg) {
  qeltb_note_thread();
  vvtentr((WTTCB *)arg);
  return nullptr;
}

static void context_start(int arg) {
#if defined(QEL_SANITIZE)
  WTTCB *from = vt_tgcb()->previous;
  const void *b; size_t s;
  __sanitizer_finish_switch_fiber(nullptr, &b, &s);
  if (from && !from->stackblock) { ht_host(from)->asan_bottom = b; ht_host(from)->asan_size = s; }
#endif
  vvtentr(qp<WTTCB>((word)arg));
}

static void fatal(const char *call) { wynever(W_ESYSER, "ht_final_init", call); }

extern "C" int ht_final_init(WTTCB *t) {
  HTHOST *h = ht_host(t);
  if (vt_threadmode()) {
    pthread_attr_t a;
    pthread_t id;
    if (pthread_attr_init(&a) != 0) fatal("pthread_attr_init");
    if (pthread_attr_setstacksize(&a, t->stacksize) != 0) fatal("pthread_attr_setstacksize");
    if (pthread_attr_setdetachstate(&a, PTHREAD_CREATE_DETACHED) != 0)
      fatal("pthread_attr_setdetachstate");
    __atomic_store_n(&h->entered, 0, __ATOMIC_SEQ_CST);
    if (pthread_create(&id, &a, thread_start, t) != 0) fatal("pthread_create");
    if (pthread_attr_destroy(&a) != 0) fatal("pthread_attr_destroy");
    t->thread = (word)id;
    // The global control block lives in the kernel thread's frame: a thread
    // still setting itself up when a fatal road ends the kernel thread would
    // read freed stack. So the creator goes on only once the new thread has
    // done its set-up and waits for the run token, which reads only its own
    // task block.
    while (__atomic_load_n(&h->entered, __ATOMIC_SEQ_CST) == 0)
      syscall(SYS_futex, &h->entered, FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
    return 0;
  }
  getcontext(&h->ctx);
  bkzfloat();
  h->ctx.uc_stack.ss_sp = t->stackbase;
  h->ctx.uc_stack.ss_size = t->stacksize;
  h->ctx.uc_link = nullptr;
  makecontext(&h->ctx, (void (*)())context_start, 1, (int)qw(t));
  h->sp = nullptr;
  t->ctx = &h->ctx;
  return 0;
}

extern "C" int ht_init_host_tcb(WTTCB *t) {
  if (!vt_threadmode() || t->cond) return 0;
  pthread_cond_init(&ht_host(t)->cond, nullptr);
  t->cond = &ht_host(t)->cond;
  return 0;
}

extern "C" int ht_init_main_task(WTTCB *main) {
  if (!vt_threadmode()) return 0;
  WTTGCB *tg = vt_tgcb();
  main->thread = (word)pthread_self();
  if (!tg->tcbkey && ht_create_perthread_tcb() != 0) return -1;
  ht_set_thread_tcb(main);
  ht_init_host_tcb(main);
  zn_handle *zh = qk_handle();
  tg->mainthread = zh && zh->ops->thread_current ? zh->ops->thread_current(zh) : nullptr;
  return 0;
}

// First code of every vehicle.
extern "C" int htenter(WTTCB *t) {
  if (vt_threadmode()) {
    int local;
    t->stackbase = reinterpret_cast<char *>(&local) - t->stacksize;
    ht_set_thread_tcb(t);
    bktThreadInit(vt_tgcb()->mainthread);
    zntSetSignalHandlers(gcb_ptr<void>(GCB_SIGHANDLERS));
    bkzfloat();
    HTHOST *h = ht_host(t);
    __atomic_store_n(&h->entered, 1, __ATOMIC_SEQ_CST);
    syscall(SYS_futex, &h->entered, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    return htwait_to_run(t);
  }
  bkzfloat();
  return htwait_to_run(t);
}

// ---- Hand-over ----

// Thread mode hands the run token over through a wake-up word of the task
// (a private futex) rather than its condition variable: the new task's state
// is made RUNNING under the task-manager mutex, then its word is counted up
// and woken, without the mutex; the waiter reads the word, then the state,
// and sleeps only while the word is unchanged, so no wake-up is lost and the
// woken thread does not contend for the mutex. The condition variable stays
// for a split task's waits for its events (wtgwait, wtgpost).
static inline word run_state(WTTCB *t) { return __atomic_load_n(&t->state, __ATOMIC_SEQ_CST); }

static void wake_to_run(WTTCB *t) {
  HTHOST *h = ht_host(t);
  __atomic_add_fetch(&h->wake, 1, __ATOMIC_SEQ_CST);
  syscall(SYS_futex, &h->wake, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

extern "C" int htwait_to_run(WTTCB *t) {
  if (!vt_threadmode()) return 0;
  HTHOST *h = ht_host(t);
  for (;;) {
    int seen = __atomic_load_n(&h->wake, __ATOMIC_SEQ_CST);
    if (run_state(t) == WT_RUNNING) break;
    if (syscall(SYS_futex, &h->wake, FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0) != 0 &&
        errno != EAGAIN && errno != EINTR) {
      fprintf(stderr, "htwait_to_run: futex wait errno=%d\n", errno);
      perror("htwait_to_run");
    }
  }
  return 0;
}

extern "C" int htdisp_next_thread(WTTCB *from, WTTCB *to) {
  WTTGCB *tg = vt_tgcb();
  if (from->state == WT_ZOMBIE) {
    tg->previous = 0;
    wake_to_run(to);
    pthread_exit(nullptr);
  }
  wake_to_run(to);
  if (from->state == WT_SPLIT) return 0;
  return htwait_to_run(from);
}

extern "C" {
void ht_swap(void **save, void *to);
void ht_swap_x87(void **save, void *to);
void ht_swap_start(void **save, const ucontext_t *ucp, int (*setctx)(const ucontext_t *), int sse);
}

namespace {

bool sse_present(void) {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse");
}
const bool have_sse = sse_present();

inline void hand_over(HTHOST *f, HTHOST *n) {
  if (f == n) return;
  if (!n->sp) {
    ht_swap_start(&f->sp, &n->ctx, setcontext, have_sse);
  } else {
    void *to = n->sp;
    n->sp = nullptr;
    if (have_sse) ht_swap(&f->sp, to);
    else ht_swap_x87(&f->sp, to);
  }
}

#if defined(QEL_SANITIZE)
// Every hand-over is made with the one mask of the kernel thread, the mask
// of the first hand-over (made outside any handler, by MAIN).
void check_mask(void) {
  static sigset_t common;
  static bool known;
  sigset_t now;
  pthread_sigmask(SIG_SETMASK, nullptr, &now);
  if (!known) {
    common = now;
    known = true;
    return;
  }
  for (int s = 1; s < NSIG; s++) {
    if (sigismember(&now, s) != sigismember(&common, s)) {
      fprintf(stderr, "htdisp_next_setjmp: hand-over with signal %d %s\n", s,
              sigismember(&now, s) ? "blocked" : "unblocked");
      abort();
    }
  }
}
#endif

}  // namespace

extern "C" int htdisp_next_setjmp(WTTCB *from, WTTCB *to) {
  HTHOST *f = ht_host(from), *n = ht_host(to);
#if defined(QEL_SANITIZE)
  check_mask();
  bool dying = from->state == WT_ZOMBIE;
  const void *bottom = to->stackblock ? to->stackbase : n->asan_bottom;
  size_t size = to->stackblock ? to->stacksize : n->asan_size;
  __sanitizer_start_switch_fiber(dying ? nullptr : &f->asan_fake, bottom, size);
  // A stack entered for the first time may hold the poisoning of frames a
  // task that used the stack before left without returning.
  if (!n->sp && to->stackblock) __asan_unpoison_memory_region(to->stackbase, to->stacksize);
  hand_over(f, n);
  const void *b; size_t s;
  __sanitizer_finish_switch_fiber(f->asan_fake, &b, &s);
  WTTCB *prev = vt_tgcb()->previous;
  if (prev && !prev->stackblock) { ht_host(prev)->asan_bottom = b; ht_host(prev)->asan_size = s; }
#else
  hand_over(f, n);
#endif
  // Host release: tasks are released through the zombie list, so the host
  // release list stays empty.
  return 0;
}

extern "C" int htdisp_next_task(WTTCB *from, WTTCB *to) {
  return vt_threadmode() ? htdisp_next_thread(from, to) : htdisp_next_setjmp(from, to);
}
