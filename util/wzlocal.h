// The registry of named asynchronous tasks and transactions: the block at
// extension anchor 7, its items and the routines the services share. All of
// it is allocated from the pool of MAIN's current run environment and runs
// on the task world under the run token.
#pragma once
#include "hzlocal.h"

// The block, made on first use (null without memory: message 147).
WZHTGCB *wz_block();
// The block when it exists, else null (nothing is made).
WZHTGCB *wz_block_if();

// Case-blind and exact name comparisons (exact length).
bool wz_same(const char *a, int32_t al, const char *b, int32_t bl);
bool wz_exact(const char *a, int32_t al, const char *b, int32_t bl);
WZ_TASKITEM *wz_find_task(WZHTGCB *g, const char *name, int32_t len, bool exact);
WZ_TRANSITEM *wz_find_trans(WZHTGCB *g, const char *name, int32_t len, bool exact);

// Unlinking and freeing items (with their texts, gate blocks and output).
void wz_unlink_task(WZHTGCB *g, WZ_TASKITEM *t);
void wz_unlink_trans(WZHTGCB *g, WZ_TRANSITEM *r);
void wz_free_task(WZ_TASKITEM *t);
void wz_free_trans(WZ_TRANSITEM *r);
// Transactions in state 3 or 4 whose gate is posted become 2.
void wz_update_trans(WZHTGCB *g);

// Print-vector slots 11 and 16.
void *wz_scope(WTREB *env);
void wz_setsym(void *scope, const char *name, int32_t nlen, const char *value, int32_t vlen);

// The output of running tasks is copied to the log by a task of its own
// that waits for their pipes through the idle task, so that a child never
// blocks on a full pipe. wz_drain_add registers a task's pipe; wz_drain_end
// takes what is left without waiting, writes the end of the copy, and
// closes the pipe.
void wz_drain_add(WZ_TASKITEM *t);
void wz_drain_end(WZ_TASKITEM *t);

// The state line (150s) and list text (167s) numbers of an item's state.
int32_t wz_state_msg(int32_t state, int32_t base);
// "NOTE: ..." and other literal texts through slot 26.
void wz_note(const char *text);
