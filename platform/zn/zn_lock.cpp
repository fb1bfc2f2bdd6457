// Named locks of the stand-in kernel library: a pthread mutex with a name.
#include "zn_private.h"
#include <stdlib.h>
#include <string.h>

struct zn_lock_impl {
  zn_lock pub;
  pthread_mutex_t mutex;
  char name[48];
};

static const char LOCK_TAG[4] = {'Z', 'N', 'L', ' '};

// obtain(lock, flags, wait): wait non-zero blocks until the lock is had;
// zero returns ZN_BUSY when another holder has it.
static int lock_obtain(zn_lock *ll, int flags, int wait) {
  zn_lock_impl *l = (zn_lock_impl *)ll;
  if (!l || memcmp(l->pub.head.tag, LOCK_TAG, 4)) return (int)ZN_BADARG;
  if (zn_hook_fail("lock_obtain")) return (int)ZN_BUSY;
  (void)flags;
  if (wait) return pthread_mutex_lock(&l->mutex) ? (int)ZN_BADARG : 0;
  return pthread_mutex_trylock(&l->mutex) ? (int)ZN_BUSY : 0;
}

static int lock_release(zn_lock *ll) {
  zn_lock_impl *l = (zn_lock_impl *)ll;
  if (!l || memcmp(l->pub.head.tag, LOCK_TAG, 4)) return (int)ZN_BADARG;
  return pthread_mutex_unlock(&l->mutex) ? (int)ZN_BADARG : 0;
}

static int lock_destroy(void *obj) {
  zn_lock_impl *l = (zn_lock_impl *)obj;
  if (!l || memcmp(l->pub.head.tag, LOCK_TAG, 4)) return (int)ZN_BADARG;
  pthread_mutex_destroy(&l->mutex);
  memset(l->pub.head.tag, 0, 4);
  free(l);
  return 0;
}

zn_lock *zn_lock_create(zn_handle *hh, const void *attrs, const char *name) {
  if (!hh || zn_hook_fail("lock_create")) return nullptr;
  zn_lock_impl *l = (zn_lock_impl *)calloc(1, sizeof(zn_lock_impl));
  if (!l) return nullptr;
  memcpy(l->pub.head.tag, LOCK_TAG, 4);
  l->pub.head.handle = hh;
  l->pub.head.destroy = lock_destroy;
  l->pub.obtain = lock_obtain;
  l->pub.release = lock_release;
  // Error-checking: a release by a thread that does not hold the lock is refused.
  pthread_mutexattr_t ma;
  pthread_mutexattr_init(&ma);
  pthread_mutexattr_settype(&ma, PTHREAD_MUTEX_ERRORCHECK);
  pthread_mutex_init(&l->mutex, &ma);
  pthread_mutexattr_destroy(&ma);
  const char *n = name ? name : "";
  size_t len = strlen(n);
  if (len >= sizeof l->name) len = sizeof l->name - 1;
  memcpy(l->name, n, len);
  (void)attrs;
  return &l->pub;
}
