// Status journals: what the methods share (the lock, line storage, the
// queue of pending lines and the pass-on to a destination).
#pragma once
#include "../retcodes/wrint.h"

// The journal's lock; the library's lock waits until it is had.
static inline void wrjnl_lock(NEVO *j) { j->lock->obtain(j->lock, 0, 1); }
static inline void wrjnl_unlock(NEVO *j) { j->lock->release(j->lock); }

// A line from the journal's pool, or null.
WRJNL_LINE *wrjnl_line_new(NEVO *j);
void wrjnl_line_free(NEVO *j, WRJNL_LINE *l);
// Appends a line behind the last pending one (under the lock).
void wrjnl_append(NEVO *j, WRJNL_LINE *l);
// Passes the pending lines, oldest first, to the destination's StatusToJnl
// (under the lock); each line is freed; stops at the first refusal and
// answers it.
int wrjnl_flush_it(NEVO *j);
// Queues a formatted line, passes it on when a destination is set; answers
// the pass-on's result.
int wrjnl_queue(NEVO *j, WRJNL_LINE *l);
// A line of n characters made by a method: its status and severity set, the
// text terminated, queued (wrjnl_queue's answer); the journal's tee at that
// moment in *tee, which the method calls outside the lock, so that journals
// that tee into one another never wait on each other.
int wrjnl_post(NEVO *j, WRJNL_LINE *l, wrcode status, int severity, int n, NEVO **tee);
// Reports a failure to a journal (none: nothing).
void wrjnl_report(NEVO *errjnl, wrcode status);
// The method table of a journal as the library calls it.
static inline zn_jnl_fn wrjnl_method(const void *j, int k) { return ((const zn_journal *)j)->method[k - 2]; }
