// Threads, events and waits of the stand-in kernel library, on pthreads.
//
// One mutex and one condition variable of the handle guard the posted state
// of every event and thread: a post broadcasts, a wait re-checks its objects.
// A thread's exit unwinds to the thread's own start routine with longjmp (no
// C++ unwinding through the caller's frames), which then posts the thread's
// exit event with the code.
#include "zn_private.h"
#include <errno.h>
#include <limits.h>
#include <setjmp.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

// The public part stands first, so a zn_event pointer and a zn_event_impl pointer are the same
// address. The casts in every event method depend on that, and is_posted reads the tag from the
// object's first bytes.
struct zn_event_impl {
  zn_event pub;
  // Stays set until event_reset: a wait does not consume the post, so one post satisfies every
  // waiter.
  int posted;
  int value;
  char name[32];
};

struct zn_thread_impl {
  zn_thread pub;
  zn_thread_attrs attrs;
  pthread_t tid;
  // Filled by thread_start and usable only while that function's frame is alive.
  jmp_buf exit_jump;
  int exit_code;
  int ended;      // the start routine has posted the exit event
  int orphan;     // destroyed while running: the thread frees itself
  char name[64];
};

// Four bytes without a terminating zero, so they are compared with memcmp, never strcmp. The tag
// is how a wait tells events from threads in an array of untyped pointers.
static const char EVENT_TAG[4] = {'Z', 'N', 'E', ' '};
static const char THREAD_TAG[4] = {'Z', 'N', 'T', ' '};
static const char WAITER_TAG[4] = {'Z', 'N', 'W', ' '};

// Cuts a long name to fit: with room 32, at most 31 bytes and the zero are kept. Null gives an
// empty name.
static void copy_name(char *dst, size_t room, const char *name) {
  if (!name) name = "";
  size_t n = strlen(name);
  if (n >= room) n = room - 1;
  memcpy(dst, name, n);
  dst[n] = 0;
}

// ---- events ----

static void post_locked(zn_handle_impl *h, zn_event_impl *e, int value) {
  // The caller holds the handle's lock.
  e->posted = 1;
  e->value = value;
  // One condition serves all objects of the handle, so everyone must wake; a single signal could
  // reach a thread that waits for something else.
  pthread_cond_broadcast(&h->posted);
}

// Returns the last posted value without changing the posted state. 0 also stands for an event not
// posted, a bad pointer and a hook failure.
static int event_read(zn_event *ev) {
  zn_event_impl *e = (zn_event_impl *)ev;
  if (!e || memcmp(e->pub.head.tag, EVENT_TAG, 4)) return 0;
  if (zn_hook_fail("event_read")) return 0;
  zn_handle_impl *h = zn_impl(e->pub.head.handle);
  pthread_mutex_lock(&h->lock);
  int v = e->value;
  pthread_mutex_unlock(&h->lock);
  return v;
}

static int event_post(zn_event *ev, int value) {
  zn_event_impl *e = (zn_event_impl *)ev;
  if (!e || memcmp(e->pub.head.tag, EVENT_TAG, 4)) return (int)ZN_BADARG;
  if (zn_hook_fail("event_post")) return (int)ZN_BADARG;
  zn_handle_impl *h = zn_impl(e->pub.head.handle);
  pthread_mutex_lock(&h->lock);
  post_locked(h, e, value);
  pthread_mutex_unlock(&h->lock);
  return 0;
}

// Needs no broadcast, since a reset can never satisfy a wait.
static int event_reset(zn_event *ev) {
  zn_event_impl *e = (zn_event_impl *)ev;
  if (!e || memcmp(e->pub.head.tag, EVENT_TAG, 4)) return (int)ZN_BADARG;
  zn_handle_impl *h = zn_impl(e->pub.head.handle);
  pthread_mutex_lock(&h->lock);
  e->posted = 0;
  e->value = 0;
  pthread_mutex_unlock(&h->lock);
  return 0;
}

// Takes no lock and wakes nobody: no thread may still wait for the event, post it or have it as
// its exit event.
static int event_destroy(void *obj) {
  zn_event_impl *e = (zn_event_impl *)obj;
  if (!e || memcmp(e->pub.head.tag, EVENT_TAG, 4)) return (int)ZN_BADARG;
  memset(e->pub.head.tag, 0, 4);
  free(e);
  return 0;
}

zn_event *zn_event_create(zn_handle *hh, const void *attrs16, int flags, const char *name) {
  if (!hh || zn_hook_fail("event_create")) return nullptr;
  zn_event_impl *e = (zn_event_impl *)calloc(1, sizeof(zn_event_impl));
  if (!e) return nullptr;
  memcpy(e->pub.head.tag, EVENT_TAG, 4);
  e->pub.head.handle = hh;
  e->pub.head.destroy = event_destroy;
  e->pub.read = event_read;
  e->pub.post = event_post;
  e->pub.reset = event_reset;
  copy_name(e->name, sizeof e->name, name);
  zn_log("event_create [%s]", e->name);
  (void)attrs16; (void)flags;
  return &e->pub;
}

// ---- waits ----

// Non-zero when the object is posted: an event once posted, a thread once ended.
static int is_posted(void *obj, int *bad) {
  const char *tag = (const char *)obj;
  if (!obj) { *bad = 1; return 0; }
  if (!memcmp(tag, EVENT_TAG, 4)) return ((zn_event_impl *)obj)->posted;
  if (!memcmp(tag, THREAD_TAG, 4)) return ((zn_thread_impl *)obj)->ended;
  *bad = 1;
  return 0;
}

// Waits until one of the n objects is posted; *index receives its position.
// time-out: > 0 milliseconds at most; 0 with flag bit 0 set, or < 0, waits
// without limit; 0 without the flag only looks.
static int wait_objects(zn_handle_impl *h, int n, void **objects, int *index, int flag, int timeout_ms) {
  if (n <= 0 || !objects) return (int)ZN_BADARG;
  if (zn_hook_fail("thread_wait")) return (int)ZN_BADARG;
  struct timespec limit;
  int bounded = timeout_ms > 0;
  int poll_only = timeout_ms == 0 && !(flag & 1);
  // The limit is an absolute time, so repeated wake-ups for other objects do not lengthen the
  // wait. Example: 2500 ms from 10.7 s gives 12 s and 1200000000 ns, which the carry turns into
  // 13.2 s. One carry is enough because both parts are below a second.
  if (bounded) {
    clock_gettime(CLOCK_REALTIME, &limit);
    limit.tv_sec += timeout_ms / 1000;
    limit.tv_nsec += (long)(timeout_ms % 1000) * 1000000L;
    if (limit.tv_nsec >= 1000000000L) { limit.tv_sec++; limit.tv_nsec -= 1000000000L; }
  }
  pthread_mutex_lock(&h->lock);
  int rc = 0;
  for (;;) {
    // The objects are checked under the lock, and the condition wait releases it atomically, so a
    // post cannot slip in between check and sleep.
    int bad = 0, found = -1;
    // The lowest posted position wins and ends the scan. A bad object before it refuses the whole
    // wait; one after it is not looked at.
    for (int i = 0; i < n && found < 0; i++)
      if (is_posted(objects[i], &bad)) found = i;
    if (bad) { rc = (int)ZN_BADARG; break; }
    if (found >= 0) { if (index) *index = found; break; }
    if (poll_only) { rc = (int)ZN_TIMEDOUT; break; }
    if (bounded) {
      if (pthread_cond_timedwait(&h->posted, &h->lock, &limit) == ETIMEDOUT) {
        // One last look: a post may have come with the time-out.
        int found2 = -1;
        for (int i = 0; i < n && found2 < 0; i++)
          if (is_posted(objects[i], &bad)) found2 = i;
        if (found2 >= 0) { if (index) *index = found2; break; }
        rc = (int)ZN_TIMEDOUT;
        break;
      }
    } else {
      pthread_cond_wait(&h->posted, &h->lock);
    }
  }
  pthread_mutex_unlock(&h->lock);
  return rc;
}

static int thread_wait(zn_thread *t, int n, void **objects, int *index, int flag, int timeout_ms) {
  // The object only supplies the handle; it is the calling thread that waits. The waiter tag lets
  // threads not created here wait through the handle's default_wait.
  if (!t || (memcmp(t->head.tag, THREAD_TAG, 4) && memcmp(t->head.tag, WAITER_TAG, 4))) return (int)ZN_BADARG;
  return wait_objects(zn_impl(t->head.handle), n, objects, index, flag, timeout_ms);
}

// ---- threads ----

static void thread_exit(zn_thread *tt, int code) {
  zn_thread_impl *t = (zn_thread_impl *)tt;
  if (!t || memcmp(t->pub.head.tag, THREAD_TAG, 4)) return;
  zn_handle_impl *h = zn_impl(t->pub.head.handle);
  // Only the thread itself can end itself; any other caller gets control back.
  if ((zn_thread_impl *)pthread_getspecific(h->self_key) != t) return;
  if (zn_hook_fail("thread_exit")) return;
  t->exit_code = code;
  // The value 1 makes the setjmp test in thread_start fail, so the entry is skipped and the code
  // just stored is kept.
  longjmp(t->exit_jump, 1);
}

// The waiter has no start routine to jump back to, so control returns to the caller.
static void waiter_exit(zn_thread *, int) {}

static void *thread_start(void *arg) {
  zn_thread_impl *t = (zn_thread_impl *)arg;
  zn_handle_impl *h = zn_impl(t->pub.head.handle);
  // Set before the entry runs, because thread_exit and zn_thread_current recognise the thread by
  // this key.
  pthread_setspecific(h->self_key, t);
  zn_thread_altstack(h);
  // The creator fills the object's pthread word under the lock.
  pthread_mutex_lock(&h->lock);
  // Nothing to do inside: the creator holds the lock across pthread_create, so getting it once
  // proves that tid and the pthread word are written.
  pthread_mutex_unlock(&h->lock);
  pthread_attr_t real;
  size_t got = 0;
  if (pthread_getattr_np(pthread_self(), &real) == 0) {
    pthread_attr_getstacksize(&real, &got);
    pthread_attr_destroy(&real);
  }
  zn_log("thread_start [%s] stack %lu", t->name, (unsigned long)got);
  if (setjmp(t->exit_jump) == 0) {
    t->attrs.entry(t->attrs.arg);
    t->exit_code = 0;  // the entry returned: an exit with 0
  }
  zn_log("thread_exit [%s] code %d", t->name, t->exit_code);
  pthread_mutex_lock(&h->lock);
  t->ended = 1;
  if (t->attrs.exit_event) post_locked(h, (zn_event_impl *)t->attrs.exit_event, t->exit_code);
  // Needed even without an exit event, since a wait may name the thread object itself.
  pthread_cond_broadcast(&h->posted);
  h->live_threads--;
  h->threaddesc.counters[1] = (word)h->live_threads;
  // Copied together with setting ended: a later destroy sees ended and joins, so this answer is
  // final.
  int orphan = t->orphan;
  pthread_mutex_unlock(&h->lock);
  // Cleared before the free, so the key never names released memory.
  pthread_setspecific(h->self_key, nullptr);
  if (orphan) free(t);
  return nullptr;
}

// Destroy: a thread that has ended is joined and freed; one still running is
// detached and frees itself when it ends.
static int thread_destroy(void *obj) {
  zn_thread_impl *t = (zn_thread_impl *)obj;
  if (!t || memcmp(t->pub.head.tag, THREAD_TAG, 4)) return (int)ZN_BADARG;
  zn_handle_impl *h = zn_impl(t->pub.head.handle);
  pthread_mutex_lock(&h->lock);
  // A thread cannot join itself, so destroying itself takes the orphan path.
  int self = pthread_equal(t->tid, pthread_self());
  if (t->ended && !self) {
    // The join waits for what thread_start still does after its post; the lock is not held
    // meanwhile.
    pthread_mutex_unlock(&h->lock);
    pthread_join(t->tid, nullptr);
    memset(t->pub.head.tag, 0, 4);
    free(t);
    return 0;
  }
  // Set under the same lock as ended, so exactly one side frees the object. The caller must not
  // use it afterwards.
  t->orphan = 1;
  pthread_detach(t->tid);
  pthread_mutex_unlock(&h->lock);
  return 0;
}

zn_thread *zn_thread_create(zn_handle *hh, zn_thread_attrs *attrs, int flags, const char *name) {
  if (!hh || !attrs || !attrs->entry) return nullptr;
  if (zn_hook_fail("thread_create")) return nullptr;
  zn_handle_impl *h = zn_impl(hh);
  zn_thread_impl *t = (zn_thread_impl *)calloc(1, sizeof(zn_thread_impl));
  if (!t) return nullptr;
  memcpy(t->pub.head.tag, THREAD_TAG, 4);
  t->pub.head.handle = hh;
  t->pub.head.destroy = thread_destroy;
  t->pub.exit = thread_exit;
  t->pub.wait = thread_wait;
  // The attributes are copied, but what arg and exit_event point to must outlive the thread's use
  // of them.
  t->attrs = *attrs;
  copy_name(t->name, sizeof t->name, name);
  pthread_attr_t pa;
  pthread_attr_init(&pa);
  size_t stack = attrs->stack_size;
  // A size of 0 keeps the pthread default; a smaller one than the minimum is raised to it.
  if (stack) {
    if (stack < (size_t)PTHREAD_STACK_MIN) stack = PTHREAD_STACK_MIN;
    if (pthread_attr_setstacksize(&pa, stack)) {
      pthread_attr_destroy(&pa);
      free(t);
      return nullptr;
    }
  }
  zn_log("thread_create [%s] stack %lu", t->name, (unsigned long)attrs->stack_size);
  pthread_mutex_lock(&h->lock);
  h->live_threads++;
  // Counter 0 counts creations, 1 the threads alive now, 2 the highest number alive at once.
  h->threaddesc.counters[0]++;
  h->threaddesc.counters[1] = (word)h->live_threads;
  if ((word)h->live_threads > h->threaddesc.counters[2]) h->threaddesc.counters[2] = (word)h->live_threads;
  int rc = pthread_create(&t->tid, &pa, thread_start, t);
  if (rc == 0) {
    // zn_signals_async_thread reads this word to learn which thread receives forwarded signals.
    t->pub.pthread = (word)t->tid;
  } else {
    h->live_threads--;
    h->threaddesc.counters[1] = (word)h->live_threads;
  }
  pthread_mutex_unlock(&h->lock);
  pthread_attr_destroy(&pa);
  if (rc) { free(t); return nullptr; }
  (void)flags;
  return &t->pub;
}

// Null for a thread that zn_thread_create did not start.
zn_thread *zn_thread_current(zn_handle *hh) {
  if (!hh || zn_hook_fail("thread_current")) return nullptr;
  return (zn_thread *)pthread_getspecific(zn_impl(hh)->self_key);
}

// Each failure deletes the keys already made, so -1 leaves nothing for zn_threads_term to undo.
int zn_threads_init(zn_handle_impl *h) {
  if (pthread_key_create(&h->self_key, nullptr)) return -1;
  if (pthread_key_create(&h->user_keys[0], nullptr)) { pthread_key_delete(h->self_key); return -1; }
  if (pthread_key_create(&h->user_keys[1], nullptr)) {
    pthread_key_delete(h->user_keys[0]);
    pthread_key_delete(h->self_key);
    return -1;
  }
  h->threads_ready = 1;
  zn_thread *w = &h->waiter.t;
  memcpy(w->head.tag, WAITER_TAG, 4);
  w->head.handle = &h->pub;
  w->exit = waiter_exit;
  w->wait = thread_wait;
  h->pub.default_wait = w;
  return 0;
}

// The signal catcher reads user_keys[1], so the catchers must be gone before the keys are deleted.
void zn_threads_term(zn_handle_impl *h) {
  if (!h->threads_ready) return;
  pthread_key_delete(h->user_keys[1]);
  pthread_key_delete(h->user_keys[0]);
  pthread_key_delete(h->self_key);
  h->threads_ready = 0;
}

int zn_key_set(zn_handle *hh, int key, void *value) {
  if (!hh) return (int)ZN_BADARG;
  if (key < 0 || key > 1) return (int)ZN_NOSERVICE;
  if (zn_hook_fail("key_set")) return (int)ZN_BADARG;
  zn_handle_impl *h = zn_impl(hh);
  if (pthread_setspecific(h->user_keys[key], value)) return (int)ZN_NOMEM;
  // Key 1 holds the thread's signal array. It is stored first because a catcher may run as soon as
  // it is installed and looks in this slot before the shared array. Null clears only this thread's
  // slot.
  if (key == 1 && value) zn_signals_handover(h, (zn_sigentry *)value);
  return 0;
}

void *zn_key_get(zn_handle *hh, int key) {
  if (!hh || key < 0 || key > 1) return nullptr;
  return pthread_getspecific(zn_impl(hh)->user_keys[key]);
}
