// Mutexes of the task manager (htmtx*) and process mutexes (htprmtx*). In
// user-context mode the run token alone serialises the task world, so a
// task-manager mutex is the handle 1 and nothing exists. Process mutexes
// guard structures that threads outside the task world share, so they are
// real mutexes in both modes. Storage comes from the system pool, or from 20
// emergency mutexes when that fails.
#include <stdio.h>
#include <stdlib.h>
#include "htlocal.h"
#include "memory.h"
#include "supervisor.h"

static pthread_mutex_t emergency[20];
static int emergency_used;

static bool is_emergency(pthread_mutex_t *m) { return m >= emergency && m < emergency + 20; }

static int create(word *handle, const char *failtext) {
  WMPOOL *sys = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  pthread_mutex_t *m = sys ? (pthread_mutex_t *)vmalloc_handler(sys, sizeof *m, WM_ZERO) : nullptr;
  if (!m) {
    if (emergency_used >= 20) {
      fputs("Mutex allocation Error\n", stderr);
      vacrash();
      return W_ENOMEM;
    }
    m = &emergency[emergency_used++];
  }
  if (pthread_mutex_init(m, nullptr) != 0) {
    fputs(failtext, stderr);
    fputc('\n', stderr);
    exit(1);
  }
  *handle = qw(m);
  return 0;
}

static void check(int rc, const char *text) {
  if (rc != 0) {
    fputs(text, stderr);
    fputc('\n', stderr);
    exit(1);
  }
}

extern "C" int htmtxcrt(word *handle) {
  if (!vt_threadmode()) { *handle = 1; return 0; }
  return create(handle, "htmtxcrt: Cannot create mutex");
}
extern "C" int htmtxdel(word handle) {
  if (handle <= 1) return 0;
  check(pthread_mutex_destroy(qp<pthread_mutex_t>(handle)), "htmtxdel: Cannot destroy mutex");
  return 0;
}
extern "C" int htmtxlck(word handle) {
  if (handle <= 1) return 0;
  check(pthread_mutex_lock(qp<pthread_mutex_t>(handle)), "htmtxlck: Cannot lock mutex");
  return 0;
}
extern "C" int htmtxulk(word handle) {
  if (handle <= 1) return 0;
  check(pthread_mutex_unlock(qp<pthread_mutex_t>(handle)), "htmtxulk: Cannot unlock mutex");
  return 0;
}

extern "C" int htprmtxcrt(word *handle) { return create(handle, "htprmtxcrt: Cannot create mutex"); }
extern "C" int htprmtxdel(word handle) {
  if (handle <= 1) return 0;
  pthread_mutex_t *m = qp<pthread_mutex_t>(handle);
  check(pthread_mutex_destroy(m), "htprmtxdel: Cannot destroy mutex");
  WMPOOL *sys = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  if (!is_emergency(m) && sys) vmfree_handler(sys, m, sizeof *m, 0);
  return 0;
}
extern "C" int htprmtxlck(word handle) {
  if (handle <= 1) return 0;
  check(pthread_mutex_lock(qp<pthread_mutex_t>(handle)), "htprmtxlck: Cannot lock mutex");
  return 0;
}
extern "C" int htprmtxulk(word handle) {
  if (handle <= 1) return 0;
  check(pthread_mutex_unlock(qp<pthread_mutex_t>(handle)), "htprmtxulk: Cannot unlock mutex");
  return 0;
}
