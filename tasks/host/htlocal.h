// Host thread layer: what the vehicles keep in a task's host area.
#pragma once
#include <pthread.h>
#include <ucontext.h>
#include "tasks.h"

struct HTHOST {
  ucontext_t ctx;          // user-context mode
  pthread_cond_t cond;     // thread mode
  void *asan_fake;         // sanitizer build: the fiber's fake stack
  const void *asan_bottom; // sanitizer build: MAIN's own stack, learned at its first switch
  size_t asan_size;
};
static_assert(sizeof(HTHOST) <= WT_HOSTAREA, "the host area of the task block is too small");
static inline HTHOST *ht_host(WTTCB *t) { return (HTHOST *)t->host; }

#include "options.h"
