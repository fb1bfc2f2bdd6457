// Internal routines of the task manager shared between its files, and the
// entry points of other subsystems that the task manager calls.
#pragma once
#include "tasks.h"
#include "supervisor.h"
#include "memory.h"
#include "options.h"
#include "util.h"

// The task of the calling thread, null on a thread that is not a task.
WTTCB *ht_thread_task(void);

// The mutex behind a task-manager mutex handle of thread mode.
static inline pthread_mutex_t *vt_mutex(word handle) { return reinterpret_cast<pthread_mutex_t *>(uintptr_t(handle)); }

// The task-manager mutex (a dummy in user-context mode).
static inline void vt_lock() {
  word m = vt_tgcb()->mutex;
  if (m > 1) htmtxlck(m);
}
static inline void vt_unlock() {
  word m = vt_tgcb()->mutex;
  if (m > 1) htmtxulk(m);
}

// The running task (TGCB).
static inline WTTCB *vt_running() { return vt_tgcb()->running; }
static inline bool vt_eligible(WTTCB *t) {
  return (t->classflags & vt_tgcb()->mask) != 0 &&
         (t->state == WT_READY || t->state == WT_RUNNING);
}

// Idle flag: the idle task is about to wait on its wake-up pipe.
enum : word { WTG_IDLEWAIT = 0x800 };

// The registry of live task blocks behind vt_tcb: a block is registered when
// it is taken and removed before it is given back.
bool vt_tcb_register(WTTCB *t);
void vt_tcb_unregister(WTTCB *t);

// Internal routines.
void ht_fault_recovered(WTTCB *t);        // a program fault left at the recovery point
void ht_stack_recovered(WTTCB *t);        // the faulting frames left: their stack state cleared
int vvtsfr_holder(WTSEM *s, WTTCB *holder);  // free the hold of a given holder (null: no holder task)
void vt_sem_leave_queue(WTTCB *t, wrcode code);  // take a waiter out of its semaphore queue
void vt_stpri(WTTCB *t, word priority);    // change a priority, re-queueing a READY task
int vt_get_fd_io(int wait);
int vttschd(void);
void vt_clear_fd_io(WTTCB *t);
void vt_timer_cancel(WTTCB *t);      // a task's armed timer taken out of the list
int ht_stimer_value(WTREB *reb);
void vtuckstk(WTTCB *t);
bool vt_default_deletes(WTTCB *t, int signo);
int vtmerge_finish_rc(WTTCB *t);
// The program record of a system task's built-in program (vtcrtsk), taken
// before the task's uses are dropped and released once its registration went.
VI_MODENTRY *vt_pgm_held(WTTCB *t);
void vt_pgm_release(VI_MODENTRY *m);
// The host signals' steps of a yield (vt_yield_steps.cpp).
void vt_yield_steps(WTTCB *t);
