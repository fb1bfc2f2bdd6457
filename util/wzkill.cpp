// wzkill: ends tasks (the mode's signal, hzkill) and transactions (a
// remote-session process is asked to end through its completion gate and
// waited for), all of them or those of one name. The semaphore is given up
// while a transaction's end is awaited, and the item is looked for again
// afterwards: its owner, or another task, may have changed the lists.
#include "wzlocal.h"

namespace {

word w(const void *p) { return (word)(uintptr_t)p; }

void end_task(WZ_TASKITEM *t, double mode) {
  if (t->state == WZT_RUNNING && !(t->gate && t->gate->posted)) hzkill(&t->pid, mode);
  else hz_msg12(176, (word)t->namelen, w(t->name));
}

bool listed(WZHTGCB *g, WZ_TRANSITEM *r) {
  for (WZ_TRANSITEM *x = g->trans; x; x = x->next)
    if (x == r) return true;
  return false;
}

// A transaction in state 3: asks its owner to end it and waits, without the
// semaphore; frees it when it is still listed.
void end_trans(WZHTGCB *g, WZ_TRANSITEM *r) {
  // Marked waited for: a completion by name meanwhile posts it and leaves
  // it listed for this wait, instead of freeing it under the wait.
  if (!r->waited) r->waited = 1;
  wtgpost(r->cgate, 0);
  vtsfr(&g->sem);
  if (!r->ecb.posted && !r->ecb.waiter) {
    WTECB *list[1] = {&r->ecb};
    hzasyncw(nullptr, 1, 1, list);
  }
  vtsgt(&g->sem, 0);
  if (listed(g, r)) {
    wz_unlink_trans(g, r);
    wz_free_trans(r);
  }
}

}  // namespace

extern "C" wrcode wzkill(const char *name, int32_t len, double mode) {
  if (!yp_vector()) return 0;
  WZHTGCB *g = wz_block();
  if (!g) return W_ENOMEM;
  if (!g->tasks && !g->trans) {
    hz_msg12(162);
    return 162;
  }
  wrcode rc = 0;
  vtsgt(&g->sem, 0);
  if (!name) {
    while (WZ_TASKITEM *t = g->tasks) {
      g->tasks = t->next;
      end_task(t, mode);
      wz_free_task(t);
    }
    for (bool again = true; again;) {
      again = false;
      for (WZ_TRANSITEM *r = g->trans; r; r = r->next) {
        if (r->state != WZR_REMOTE_GATE || r->waited == 2) continue;
        r->waited = 2;  // asked once
        end_trans(g, r);
        again = true;
        break;
      }
    }
    for (WZ_TRANSITEM *r = g->trans; r; r = r->next) {
      if (r->waited == 2) r->waited = 0;
      hz_msg12(175, (word)r->namelen, w(r->name));
    }
    vtsfr(&g->sem);
    return 0;
  }
  if (len < 0) len = (int32_t)strlen(name);
  if (WZ_TASKITEM *t = wz_find_task(g, name, len, false)) {
    wz_unlink_task(g, t);
    if (t->state == WZT_RUNNING && !(t->gate && t->gate->posted)) hzkill(&t->pid, mode);
    wz_free_task(t);
  } else {
    wz_update_trans(g);
    WZ_TRANSITEM *r = wz_find_trans(g, name, len, false);
    if (!r) {
      hz_msg12(163, (word)len, w(name));
    } else if (r->state == WZR_REMOTE_GATE) {
      end_trans(g, r);
    } else {
      hz_msg12(175, (word)r->namelen, w(r->name));
      rc = 175;
    }
  }
  vtsfr(&g->sem);
  return rc;
}
