// Task queues: the shared process mutex that guards every queue, and the
// check of a header.
#pragma once
#include "vtlocal.h"

// The mutex handle that task queues keep in their header: the task
// manager's shared process mutex of task queues when it is a real one (its
// handle is the mutex's address), else a process mutex of the task queues'
// own, so that other threads can share the queues in either vehicle.
word wtq_mutex(void);
static inline void wtq_lock(const WTQHDR *h) { pthread_mutex_lock(vt_mutex(h->mutex)); }
static inline void wtq_unlock(const WTQHDR *h) { pthread_mutex_unlock(vt_mutex(h->mutex)); }
static inline bool wtq_bad(const WTQHDR *h) { return !h || h->self != h || h->mutex <= 1; }
// An element of the queue, or the header itself.
static inline WTQELEM *wtq_head(WTQHDR *h) { return reinterpret_cast<WTQELEM *>(h); }
