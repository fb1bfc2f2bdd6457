// wztrcmpl: the named transaction has completed. Nobody waits for it: it is
// removed; else its gate is posted with 0 and it is marked completed for
// the waiter to remove. Removal needs the semaphore exclusively.
#include "wzlocal.h"

extern "C" wrcode wztrcmpl(const char *name, int32_t len) {
  WZHTGCB *g = wz_block();
  if (!g || !name) return 0;
  if (len < 0) len = (int32_t)strlen(name);
  vtsgt(&g->sem, 0);
  WZ_TRANSITEM *r = wz_find_trans(g, name, len, false);
  if (r) {
    if (!r->waited) {
      wz_unlink_trans(g, r);
      wz_free_trans(r);
    } else {
      wtgpost(&r->ecb, 0);
      r->state = WZR_COMPLETED;
    }
  }
  vtsfr(&g->sem);
  return 0;
}
