// wzwtfor: waits for named tasks and transactions, all of them (mode 0) or
// any one (mode 1), with an optional time-out in seconds. Ended tasks and
// completed transactions among the names are removed afterwards.
#include "wzlocal.h"
#include <math.h>
#include <stdio.h>

namespace {

// A length of -1 asks for strlen; a null name with -1 stays at -1, which the callers catch with
// their len < 0 tests.
int32_t name_len(const WZ_WTNAME &n) { return n.len == -1 && n.name ? (int32_t)strlen(n.name) : n.len; }

void not_active(const char *name, int32_t len) {
  yp_logh_fn log = yp_slot<yp_logh_fn>(YP_SLOGH);
  if (!log) return;
  char buf[256];
  // Clipping at 255 leaves the last byte of buf for the terminator.
  int32_t k = len < 255 ? len : 255;
  memcpy(buf, name, (size_t)k);
  buf[k] = 0;
  log(vztxcenv(), "NOTE: The task \"%*s\" is not an active task.", k, buf);
}

}  // namespace

extern "C" wrcode wzwtfor(WTREB *env, int32_t mode, int32_t count, const WZ_WTNAME *list, double timeout) {
  WZHTGCB *g = wz_block();
  if (!g) return W_ENOMEM;
  if (!g->tasks && !g->trans) {
    wz_note("NOTE: There are no active tasks/transactions.");
    return WZWNOTSK;
  }
  if (count < 0 || (count > 0 && !list)) count = 0;
  WMPOOL *pool = env && env->pool ? env->pool : hz_main_pool();
  // Each name adds at most one gate, so count slots suffice; the extra one keeps the request above
  // zero bytes when count is 0.
  uint32_t room = (uint32_t)(count + 1) * sizeof(WTECB *);
  WTECB **gates = (WTECB **)vmalloc_handler(pool, room, 0);
  if (!gates) return W_ENOMEM;
  int n = 0;
  wrcode result = 0;
  bool none = false;  // mode any: one has ended already
  for (int32_t i = 0; i < count && !none; i++) {
    const char *nm = list[i].name;
    int32_t len = name_len(list[i]);
    if (!nm || len < 0) len = 0;
    WZ_TASKITEM *t = wz_find_task(g, nm, len, false);
    if (t) {
      // A task that isn't running, has no gate or has a posted one needs no wait. In mode 1 that
      // settles the call, so the gates gathered so far are dropped and the wait is skipped.
      if (t->state == WZT_RUNNING && t->gate && !t->gate->posted) gates[n++] = t->gate;
      else if (mode == 1) {
        n = 0;
        none = true;
      }
      continue;
    }
    WZ_TRANSITEM *r = wz_find_trans(g, nm, len, false);
    if (!r) {
      not_active(nm, len);
      result = WZWNOTSK;
      continue;
    }
    bool ended = r->state == WZR_ENDED || r->state == WZR_REMOTE_SAME || r->state == WZR_COMPLETED ||
                 r->ecb.posted;
    if (mode == 1 && ended) {
      n = 0;
      none = true;
      break;
    }
    // In mode 0 an ended state alone doesn't skip the wait: an unposted ecb is still waited for,
    // unless the state is WZR_REMOTE_SAME.
    if (r->state != WZR_REMOTE_SAME && !r->ecb.posted) {
      gates[n++] = &r->ecb;
      r->waited = 1;
    }
  }
  if (n > 0) {
    // WZWNOTSK from an unknown name survives only when nothing is left to wait for.
    result = 0;
    if (timeout <= 0) {
      hzasyncw(nullptr, mode == 1 ? 1 : n, n, gates);
    } else {
      WTECB timer;
      memset(&timer, 0, sizeof timer);
      // Rounds to the nearest millisecond, so 0.0126 s gives 13; the cap keeps the cast within
      // int32_t.
      double ms = floor(timeout * 1000.0 + 0.5);
      if (ms > 2147483647.0) ms = 2147483647.0;
      if (wttimer((int32_t)ms, 0, &timer) != 0) {
        wz_note("ERROR: Could not start a timer.");
        result = 1;
      } else {
        WTECB **w = (WTECB **)vmalloc_handler(pool, room + sizeof(WTECB *), 0);
        if (!w) {
          result = W_ENOMEM;
        } else {
          int m = n;
          for (int i = 0; i < m; i++) w[i] = gates[i];
          // Each pass wakes on one post, then packs the unposted gates and puts the timer after
          // them: with three gates, if the second posts, w becomes first, third, timer and m is 2.
          for (;;) {
            w[m] = &timer;
            hzasyncw(nullptr, 1, m + 1, w);
            // Tested first, so a time-out wins even if the last gate has posted too.
            if (timer.posted) {
              result = WZWTIMEO;
              break;
            }
            if (mode == 1) break;
            int k = 0;
            for (int i = 0; i < m; i++)
              if (!w[i]->posted) w[k++] = w[i];
            m = k;
            if (m == 0) break;
          }
          vmfree_handler(pool, w, room + sizeof(WTECB *), 0);
        }
        // The timer block lives in this stack frame, so a pending timer must not outlast it.
        if (!timer.posted) wttimer(0, 0, nullptr);
      }
    }
  }
  vmfree_handler(pool, gates, room, 0);
  for (WZ_TRANSITEM *r = g->trans; r; r = r->next) r->waited = 0;
  wz_update_trans(g);
  vtsgt(&g->sem, 0);
  // Names are looked up afresh under the lock, also after a time-out; a repeated name finds its
  // entry already gone.
  for (int32_t i = 0; i < count; i++) {
    const char *nm = list[i].name;
    int32_t len = name_len(list[i]);
    if (!nm || len < 0) continue;
    WZ_TASKITEM *t = wz_find_task(g, nm, len, false);
    if (t && t->state == WZT_ENDED) {
      wz_unlink_task(g, t);
      wz_free_task(t);
      continue;
    }
    if (t) continue;
    WZ_TRANSITEM *r = wz_find_trans(g, nm, len, false);
    if (r && r->state == WZR_COMPLETED) {
      wz_unlink_trans(g, r);
      wz_free_trans(r);
    }
  }
  vtsfr(&g->sem);
  return result;
}
