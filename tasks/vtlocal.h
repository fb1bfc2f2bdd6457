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

// Tracebacks. A frame as the host's frame walker delivers it: its names
// (each a zero-terminated text or null), its code address and the offset in
// its function; then the walker's own state: the next frame pointer, the
// bounds of the stack walked and a first code address still to deliver.
struct QELTBFRAME {
  const char *module, *file, *third, *function;
  word addr, offset;
  word fp, lo, hi;
  word first;
};
// The walker (tasks/host/qeltb.cpp): qeltb_define once before the first
// walk; qeltb_task sets up the walk of task t: from a context's stack,
// instruction and frame pointers when sp is given, else from t's saved
// frame, or, for the calling task, from the frame pointer fp of the caller;
// qeltb_next delivers the next frame (false at the end). The walk follows
// the frame-pointer chain and never leaves the bounds of t's stack.
void qeltb_define(void);
bool qeltb_task(QELTBFRAME *f, WTTCB *t, word sp, word ip, word fp);
bool qeltb_next(QELTBFRAME *f);
// The same, with the walker's definition step run on first use.
bool vttrc_task(QELTBFRAME *f, WTTCB *t, word sp, word ip, word fp);
bool vttrc_next(QELTBFRAME *f);
// A frame's label ("m:f:s:g+0x10", "0x...(?)", "0x?(?)" for none) into buf.
int qeltb_label(char *buf, size_t room, const QELTBFRAME *f);
// The traceback walks with a context's frame pointer (the fault road's).
int vttrcbk_ctx(word task, const char *title, int frames, const char *start, word sp, word ip,
                word fp);
// vttrcbkb with a context (sp given) follows the chain from its frame
// pointer fp.
int vttrcbkb(word task, const char *title, int frames, const char *start, word sp, word ip,
             char *buffer, size_t room, const char *separator, word fp = 0);
int vt_trace(void);
int vt_trace_back(word task, char *buffer, size_t room, const char *separator, const char *start);
// A fault of a task that walks a traceback: the context is sent to the
// walk's recovery point (true), else false.
bool ht_handle_segv(WTTCB *t, void *context);

// Memory snapshots (vt_snapshot.cpp): one snapshot ("WMSNAP", "DUMP") through
// the statement table's WMSNAP handler; the WTDEBUG keywords WMSNAP (extra
// 0), WMSNAPT (WTS_TASKEND) and WMSNAPE (WTS_ENDDUMP) switched on or off;
// what a task's deletion does for them: the end-of-task dump (before the
// subsystems' ends) and the snapshot made due (as it leaves the ring).
void vt_snapshot(void);
wrcode vt_wmsnap_on(word extra);
void vt_wmsnap_no(word flag);
void vt_snap_dump_at_end(void);
void vt_snap_due_at_end(void);

// Step statistics (vtuprint.cpp): the time of day in seconds; a time text
// of seconds and milliseconds with the given fraction digits; a new step of
// a task (its usage block taken while usage timing is on); a reading of
// its step; the report of its step (mode 1 STIMER, 2 FULLSTIMER) to the
// log of a run environment.
double vtutod(void);
// The seconds of vtutod's last time-zone check and the offset it found.
extern word vtutod_tzcheck;
extern int32_t vtutod_tzoff;
void vvzfmttime(word seconds, word ms, char *buf, size_t room, int digits);
void vtustart(WTTCB *t);
void ht_get_times(WTTCB *t);
void vtuprint(WTREB *reb, WTTCB *t, int mode, const char *step);

// The message cache of vvthmsg: a cached text of a number (null when not
// cached), and a text put into the cache (its cached copy, or the text
// itself when it does not fit or the cache cannot be had).
const char *vt_msgcache_get(int num);
const char *vt_msgcache_put(int num, const char *text);
