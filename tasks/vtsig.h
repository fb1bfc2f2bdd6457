// Task signals inside the task manager: the entries, the handler-stack
// table, the processed list and the priority boost.
#pragma once
#include "vtlocal.h"

// An entry from the TGCB free list (else from the pool of MAIN's current
// environment), or null.
WTSIGE *vt_sig_take(void);
// An entry back on the free list.
void vt_sig_give(WTSIGE *e);
// The handler-stack entry of a number (1-21) of t; with make, the table is
// made in t's heap pool when it has none yet. Null when none can be had.
WTHSENT *vt_hstab(WTTCB *t, word signo, bool make);
// The processed entries given back (an entry whose sender waits is marked
// processed and its ECB posted with code), a saved priority restored, class
// flag 0x400 cleared when nothing is pending.
void vt_sig_done(WTTCB *t);
// The priority of a task that receives signal 0, 1 or 2 raised to 2
// (re-queued when READY); the first saved priority is kept, and a task
// already more urgent is left as it is.
void vt_sig_boost(WTTCB *t);
void vt_sig_restore(WTTCB *t);
// Whether a poll of t has anything to do: the dispatcher's fast path skips
// it otherwise.
static inline bool vt_poll_needed(const WTTCB *t) {
  return t->siglist || t->sigdone || t->savedpri || (t->reqflags & WTQ_OTHER) || t->hold < 0 ||
         t->hold2 < 0 || gcb_word(GCB_ATTN) ||
         __atomic_load_n(&vt_tgcb()->hs.shutprog, __ATOMIC_RELAXED);
}
// The resume point and code of a handler: the point is a sigjmp_buf.
[[noreturn]] void vt_sig_resume(WTTCB *t);
