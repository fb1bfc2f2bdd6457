// Internal routines of image management shared by its files: the current
// task and its hold counts, names, messages and the pools of the block.
#pragma once
#include "supervisor.h"
#include "tasks.h"
#include "memory.h"
#include "options.h"
#include "util.h"

// The current task (GCB word 56, else word 4); null before the task
// manager has laid out MAIN.
static inline WTTCB *vi_task() { return v_global_gcb_anchor ? vt_current() : nullptr; }
static inline word vi_taskid(word task) {
  return task == 1 || task == 0 ? qw(vi_task()) : task;
}

// The second hold count guards the chains, the first one the load. When a
// count falls back to 0, what was deferred meanwhile (a deletion, pending
// task signals) is delivered.
static inline void vi_hold2_up() { if (WTTCB *t = vi_task()) t->hold2++; }
static inline void vi_hold2_down() {
  if (WTTCB *t = vi_task())
    if (t->hold2 > 0 && --t->hold2 == 0 && t->hold == 0) wtpoll();
}
static inline void vi_hold_up() { if (WTTCB *t = vi_task()) t->hold++; }
static inline void vi_hold_down() {
  if (WTTCB *t = vi_task())
    if (t->hold > 0 && --t->hold == 0 && t->hold2 == 0) wtpoll();
}

// Eight characters of a name, lower-cased through the session table unless
// keep is set.
static inline void vi_name8(char *out, const char *name, bool keep) {
  const uint8_t *low = vz_lowtable();
  for (int i = 0; i < 8; i++) out[i] = keep ? name[i] : (char)low[(uint8_t)name[i]];
}
// The length of a blank-padded 8-character name.
static inline int vi_namelen(const char *name) {
  int n = 8;
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == 0)) n--;
  return n;
}
static inline void vi_insert_name(const char *name8) { wrmksub(1, name8, 8); }

// The module tables.
static inline word *vi_vectors() { return gcb_ptr<word>(GCB_VECTORS); }
static inline PIDB **vi_owners() { return gcb_ptr<PIDB *>(GCB_MODOWNER); }
static inline qname8 *vi_modnames() { return gcb_ptr<qname8>(GCB_MODNAME); }
static inline word vi_demand_base() {
  word *d = gcb_ptr<word>(GCB_DEMAND);
  return d ? qw(d + 3) : 0;
}
static inline bool vi_on_demand(int m) { return vi_vectors()[m] == vi_demand_base(); }

// The print vector's writers as the image manager uses them.
static inline void vi_console(const char *format, word a = 0, word b = 0) {
  if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SCONS)) f(format, a, b);
}
static inline void vi_log(const char *format, word a = 0, word b = 0) {
  if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SLOG)) f(format, a, b);
}
static inline void *vi_handle() {
  WTTCB *t = vi_task();
  return t ? t->curreb : nullptr;
}
static inline void vi_logh(const char *format, word a = 0, word b = 0) {
  if (yp_logh_fn f = yp_slot<yp_logh_fn>(YP_SLOGH)) f(vi_handle(), format, a, b);
}

// Allocation from the block's pools.
static inline void *vi_alloc(WMPOOL *p, uint32_t n, uint32_t flags = 0) {
  return p ? vmalloc_handler(p, n, flags | WM_ZERO) : nullptr;
}
static inline void vi_free(WMPOOL *p, void *a, uint32_t n) {
  if (p && a) vmfree_handler(p, a, n, 0);
}
// A copy of a zero-terminated text in the path pool.
static inline char *vi_strdup(const char *s) {
  uint32_t n = (uint32_t)strlen(s) + 1;
  char *c = (char *)vi_alloc(vi_gcb()->pathpool, n);
  if (c) memcpy(c, s, n);
  return c;
}
static inline void vi_strfree(char *s) {
  if (s) vi_free(vi_gcb()->pathpool, s, (uint32_t)strlen(s) + 1);
}

// Use records hang from their descriptor (word 14, linked through word 3);
// the uses of one owner are found by walking the chain, so that no block of
// another subsystem needs a list head. Word 4 stays 0.
void vi_link_use(IDB *u);      // at the head of its descriptor's list
bool vi_unlink_use(IDB *u);    // false when it is not on its descriptor's list
IDB *vi_new_use(PIDB *p, word owner, word module, word kind);  // linked; null without memory
// The checked views of a descriptor and of a use record handed in by an
// image: the block itself when it is a descriptor of the database (on the
// chain or a sub-image of one), or a use hung from one, else null. They are
// found by walking the database, so a stale or wild address is never read.
PIDB *vi_pidb(const PIDB *p);
IDB *vi_use(const IDB *u);
// Drops every use of an owner (a task, or a run environment when reb is
// set), ending what was last used (vitterm, virterm).
int vi_drop_owner(word owner, bool reb, word flag);
// Frees a descriptor's named sub-images, and a descriptor with its path.
void vi_free_subs(PIDB *p);
void vi_free_pidb(PIDB *p);
// The run-time trace lines are taken while VAGC word 11 is non-zero.
static inline bool vi_rtrace() {
  VAGC *vagc = va_agc();
  return vagc && vagc->rtstate != 0;
}

// The tasks' module byte tables (a byte of 0: the task has entered the module).
static inline bool vi_tasks_up() { return v_global_gcb_anchor && vt_tgcb() && vt_tgcb()->maintask; }
static inline bool vi_entered_by_any(int m) { return vi_tasks_up() && vvtssiu(m, 0, 0) != 0; }
static inline bool vi_entered_by(int m, word task) { return vi_tasks_up() && vvtssiu(m, task, 0) != 0; }
static inline void vi_mark_left(int m, word task) { if (vi_tasks_up()) vvtssiu(m, task, 1); }
