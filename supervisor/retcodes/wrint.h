// Return-code lists: routines shared by the services of the lists, and the
// few task-manager words they read (kept here so that a change of the task
// block touches one place).
#pragma once
#include "supervisor.h"
#include "tasks.h"
#include "memory.h"

// The local-block table entry of a task block that holds its return-code
// state (the task's anchor for the return codes), as the task manager lists it.
enum : int { WR_LCB_RETCODES = WT_LCB_RETCODES };

static inline word &wr_anchor(WTTCB *t) { return t->lcb[WR_LCB_RETCODES]; }
static inline WR_TASK *wr_state(WTTCB *t) { return t ? qp<WR_TASK>(wr_anchor(t)) : nullptr; }
static inline WMPOOL *wr_task_pool(WTTCB *t) { return t->heappool; }
static inline WMPOOL *wr_reb_pool(WTREB *r) { return r->pool; }
static inline word &wr_reb_frames(WTREB *r) { return r->slots0[WTK_FRAMES]; }
static inline WTREB *wr_task_reb(WTTCB *t) { return t->curreb; }

// The task whose list the services work on: the current task.
static inline WTTCB *wr_self() { return v_global_gcb_anchor ? vt_current() : nullptr; }

// A task id (1 the running task) to its block; null when it names no task.
WTTCB *wr_task_of(word id);

// The running task's second hold count, raised around changes of the frame chains.
void wr_hold2_up();
void wr_hold2_down();

// Entry storage.
WR_ENTRY *wr_alloc_entry(WMPOOL *pool);
void wr_free_entry(WMPOOL *pool, WR_ENTRY *e);

// Releases an entry's inserts: frees the block with its last reference,
// else drops this one; the entry is left without inserts.
void wr_relins(WR_ENTRY *e);
// Makes dst share src's inserts (raising the count); dst must have none.
void wr_shareins(WR_ENTRY *dst, const WR_ENTRY *src);
// Copies the twelve words of src into dst (links cleared), sharing the inserts.
void wr_copy(WR_ENTRY *dst, const WR_ENTRY *src);

// Circular lists reached through the oldest entry.
static inline WR_ENTRY *wr_newest(WR_ENTRY *list) { return list ? list->prev : nullptr; }
void wr_append(WR_ENTRY **list, WR_ENTRY *e);   // behind the newest
void wr_prepend(WR_ENTRY **list, WR_ENTRY *e);  // in front of the oldest
void wr_unlink(WR_ENTRY **list, WR_ENTRY *e);
WR_ENTRY *wr_find(WR_ENTRY *list, int32_t index);
int wr_count(const WR_ENTRY *chain);  // entries of a spare chain

// An entry for a list: a zeroed one from the pool, else a spare, else the
// entry before the newest is taken out for reuse (with one or two entries the
// oldest) and WR_REUSED is the result; null only when there is none at all.
WR_ENTRY *wr_take(WMPOOL *pool, WR_ENTRY **spares, WR_ENTRY **list, wrcode *rc);
// Empties a list: releases every entry's inserts, keeps entries as spares up
// to `keep`, frees the others into the pool.
void wr_empty(WMPOOL *pool, WR_ENTRY **list, WR_ENTRY **spares, int keep);

// The current entry's index: the newest index + 1, 0 with an empty list.
static inline int32_t wr_next_index(WR_ENTRY *list) {
  return list ? list->prev->info.index + 1 : 0;
}

// Entry lookup shared by wrgtlet and wrgtlef.
wrcode wr_lookup(WR_ENTRY *list, int32_t i, WR_ENTINFO **out);

// The session's output converter, for the return-code block (word 3).
void *wr_session_outconv();
// The session encoding that converter writes (the transcoding block's, else ISO 8859-1).
int wr_session_encoding();
