// The asynchronous-task block and the routines the registry's services share.
#include "wzlocal.h"
#include <unistd.h>

namespace {

// Creates the registry block on demand, finds, unlinks and frees its items, and copies the output
// of running children to the log. One task, HZDRAIN, waits on a fixed table of pipe slots;
// wz_drain_add fills a slot and wz_drain_end empties it, and both post a shared wake block so that
// the wait list is rebuilt. Freeing a task ends its copy first, while the item's name still
// exists.
WMPOOL *pool() { return hz_main_pool(); }

word *anchors() { return v_global_gcb_anchor ? gcb_ptr<word>(GCB_EXTANCH) : nullptr; }

// ---- the output copy ----
enum : int { NDRAIN = 64 };
// At end of file a slot stays taken but is no longer waited for; wz_drain_end releases it.
struct Drain {
  WTECB ecb;          // the descriptor wait of the pipe
  WZ_TASKITEM *item;  // null: free
  int32_t eof;
};
Drain drains[NDRAIN];
WTECB wake;           // posted when the set of pipes changed
word drain_task;
WTECB *waitlist[NDRAIN + 1];

// Loads the item's copy state so that one log copy can continue over many reads. The kept text is
// shared by pointer, so keep_lines has to save only its length and the headed mark.
WZ_TASKITEM *lines_of(WZ_TASKITEM *t, HZ_LINES *l) {
  l->env = t->env;
  l->name = t->name;
  l->headed = t->seen;
  l->keptlen = t->keptlen;
  l->kept = t->kept;
  return t;
}
void keep_lines(WZ_TASKITEM *t, const HZ_LINES *l) {
  t->seen = l->headed;
  t->keptlen = l->keptlen;
}

Drain *drain_of(WZ_TASKITEM *t) {
  for (int i = 0; i < NDRAIN; i++)
    if (drains[i].item == t) return &drains[i];
  return nullptr;
}

void drain_main(word, word) {
  for (;;) {
    int n = 0;
    // Cleared before the slots are scanned: a post that arrives during or after the scan then
    // still ends the wait, where clearing later could lose a new pipe.
    wtgclr(&wake);
    waitlist[n++] = &wake;
    for (int i = 0; i < NDRAIN; i++)
      if (drains[i].item && !drains[i].eof) waitlist[n++] = &drains[i].ecb;
    wtgwait(nullptr, 1, n, waitlist);
    for (int i = 0; i < NDRAIN; i++) {
      Drain &d = drains[i];
      // Checked again after the wait, because wz_drain_end may have emptied the slot meanwhile.
      if (!d.item || d.eof || !d.ecb.posted) continue;
      WZ_TASKITEM *t = d.item;
      HZ_LINES l;
      lines_of(t, &l);
      int32_t got = 0;
      int end = hz_drain_fd(t->outfd, &l, &got);
      keep_lines(t, &l);
      if (end) {
        d.eof = 1;
        vtfdclr(t->outfd);
      }
      // Reset by hand, or the next wait would return at once for this pipe.
      d.ecb.posted = 0;
      d.ecb.code = 0;
    }
  }
}

void start_drain() {
  // The remembered id counts only while vt_tcb still finds the task. It is stored only on success,
  // so a failed creation is tried again at the next add.
  if (drain_task && vt_tcb(drain_task)) return;
  WTTGCB *tg = vt_tgcb();
  if (!tg || !tg->maintask) return;
  word id = 0;
  if (vtcrtsk(vt_id(tg->maintask), "HZDRAIN", drain_main, 3, 16384, &id) == 0) drain_task = id;
}

}  // namespace

void wz_drain_add(WZ_TASKITEM *t) {
  if (t->outfd < 0) return;
  start_drain();
  for (int i = 0; i < NDRAIN; i++) {
    Drain &d = drains[i];
    if (d.item) continue;
    d.item = t;
    d.eof = 0;
    // A reused slot may still hold the post of its former pipe, so the block is cleared before it
    // is registered.
    memset(&d.ecb, 0, sizeof d.ecb);
    if (vt_fd_register(t->outfd, &d.ecb, WTFD_READ | WTFD_PERSIST | WTFD_NOOWNER) != 0) {
      // Without a registration the slot is given back, and wz_drain_end reads the output instead.
      d.item = nullptr;
      return;
    }
    wtgpost(&wake, 0);
    return;
  }
  // No slot: the output is read when the task ends.
}

// Works with or without a slot. The registration is cleared before the close, since the system may
// reuse the descriptor number, and outfd becomes -1 so that a second call does nothing.
void wz_drain_end(WZ_TASKITEM *t) {
  if (t->outfd < 0) return;
  Drain *d = drain_of(t);
  HZ_LINES l;
  lines_of(t, &l);
  int32_t got = 0;
  hz_drain_fd(t->outfd, &l, &got);
  hz_lines_end(&l);
  keep_lines(t, &l);
  vtfdclr(t->outfd);
  close(t->outfd);
  t->outfd = -1;
  if (d) {
    d->item = nullptr;
    d->eof = 0;
    wtgpost(&wake, 0);
  }
}

WZHTGCB *wz_block_if() {
  word *a = anchors();
  return a ? qp<WZHTGCB>(a[EXTANCH_WZHT]) : nullptr;
}

WZHTGCB *wz_block() {
  WZHTGCB *g = wz_block_if();
  if (g) return g;
  word *a = anchors();
  WMPOOL *p = pool();
  g = a && p ? (WZHTGCB *)vmalloc_handler(p, sizeof(WZHTGCB), 0) : nullptr;
  if (!g) {
    hz_msg12(147);
    return nullptr;
  }
  memset(g, 0, sizeof *g);
  wtsini(&g->sem);
  // Anchored last, once the block is cleared and its semaphore initialized.
  a[EXTANCH_WZHT] = qw(g);
  return g;
}

bool wz_exact(const char *a, int32_t al, const char *b, int32_t bl) {
  return al == bl && (al == 0 || memcmp(a, b, (size_t)al) == 0);
}

bool wz_same(const char *a, int32_t al, const char *b, int32_t bl) {
  if (al != bl) return false;
  const uint8_t *up = vz_uptable();
  for (int32_t i = 0; i < al; i++)
    if (up[(uint8_t)a[i]] != up[(uint8_t)b[i]]) return false;
  return true;
}

// wzhstcm links new tasks at the head, so when several names match case-blind the newest is
// returned.
WZ_TASKITEM *wz_find_task(WZHTGCB *g, const char *name, int32_t len, bool exact) {
  for (WZ_TASKITEM *t = g ? g->tasks : nullptr; t; t = t->next)
    if (exact ? wz_exact(t->name, t->namelen, name, len) : wz_same(t->name, t->namelen, name, len)) return t;
  return nullptr;
}

WZ_TRANSITEM *wz_find_trans(WZHTGCB *g, const char *name, int32_t len, bool exact) {
  for (WZ_TRANSITEM *r = g ? g->trans : nullptr; r; r = r->next)
    if (exact ? wz_exact(r->name, r->namelen, name, len) : wz_same(r->name, r->namelen, name, len)) return r;
  return nullptr;
}

// Walks the links rather than the items, so the head needs no special case; an item not in the
// list changes nothing.
void wz_unlink_task(WZHTGCB *g, WZ_TASKITEM *t) {
  for (WZ_TASKITEM **pp = &g->tasks; *pp; pp = &(*pp)->next)
    if (*pp == t) {
      *pp = t->next;
      t->next = nullptr;
      return;
    }
}

void wz_unlink_trans(WZHTGCB *g, WZ_TRANSITEM *r) {
  for (WZ_TRANSITEM **pp = &g->trans; *pp; pp = &(*pp)->next)
    if (*pp == r) {
      *pp = r->next;
      r->next = nullptr;
      return;
    }
}

// Does not unlink: the caller must take the item off the list first, or the list would point at
// freed storage.
void wz_free_task(WZ_TASKITEM *t) {
  if (!t) return;
  WMPOOL *p = pool();
  if (t->outfd >= 0) wz_drain_end(t);
  if (t->cgate) {
    if (t->state == WZT_RUNNING && !(t->cgate->ecb.flags & HZ_CG_REAPED)) {
      // The child still runs (or is not reaped yet): the reaper frees the
      // block once it has reaped it, so that no child is left unreaped.
      t->cgate->ecb.flags |= HZ_CG_ORPHAN;
    } else {
      hzfrcgt(t->cgate, nullptr);
    }
  }
  hz_strfree(p, t->name, t->namelen);
  hz_strfree(p, t->var, t->varlen);
  vmfree_handler(p, t, sizeof *t, 0);
}

void wz_free_trans(WZ_TRANSITEM *r) {
  if (!r) return;
  WMPOOL *p = pool();
  hz_strfree(p, r->name, r->namelen);
  hz_strfree(p, r->kind, r->kindlen);
  if (r->cgate) vmfree_handler(p, r->cgate, sizeof(WTECB), 0);
  vmfree_handler(p, r, sizeof *r, 0);
}

void wz_update_trans(WZHTGCB *g) {
  for (WZ_TRANSITEM *r = g ? g->trans : nullptr; r; r = r->next)
    if ((r->state == WZR_REMOTE_GATE || r->state == WZR_REMOTE) && r->ecb.posted) r->state = WZR_ENDED;
}

void *wz_scope(WTREB *env) {
  hz_scope_fn f = yp_slot<hz_scope_fn>(HZ_PV_SCOPE);
  if (!f || !env || !env->root) return nullptr;
  return f(env);
}

void wz_setsym(void *scope, const char *name, int32_t nlen, const char *value, int32_t vlen) {
  hz_setsym_fn f = yp_slot<hz_setsym_fn>(HZ_PV_SETSYM);
  if (f && name) f(scope, name, nlen, value, vlen, 70, 0);
}

// With base 152, state 5 gives 153 and state 1 gives 154; state 2 and unknown values give 157.
int32_t wz_state_msg(int32_t state, int32_t base) {
  // base 152 (state lines) or 168 (list texts): 0, 5, 1, 3, 4, 2 in order.
  switch (state) {
    case 0: return base;
    case 5: return base + 1;
    case 1: return base + 2;
    case 3: return base + 3;
    case 4: return base + 4;
    default: return base + 5;
  }
}

void wz_note(const char *text) {
  yp_logh_fn log = yp_slot<yp_logh_fn>(YP_SLOGH);
  // Passed as an argument, not as the format, so percent signs in the text are printed as they
  // are.
  if (log) log(vztxcenv(), "%s", text);
}
