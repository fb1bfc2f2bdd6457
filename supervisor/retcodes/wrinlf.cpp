// wrinlf: makes a frame in a run environment's pool, with its spare entries,
// at the head of the environment's frame chain.
#include "wrint.h"

extern "C" wrcode wrinlf(WRFL **out, int32_t capacity, WTREB *reb) {
  *out = nullptr;
  if (!reb) {  // no environment named: the running task's current one
    WTTCB *t = wr_self();
    reb = t ? wr_task_reb(t) : nullptr;
    if (!reb) return W_ENOMEM;
  }
  WMPOOL *pool = wr_reb_pool(reb);
  if (!pool) return W_ENOMEM;
  WRFL *f = (WRFL *)vmalloc_handler(pool, sizeof(WRFL), WM_ZERO);
  if ((uintptr_t)f <= 1) return W_ENOMEM;
  memset(f, 0, sizeof *f);
  f->capacity = capacity < 3 ? 3 : capacity;
  for (int32_t k = 0; k < f->capacity; k++) {
    WR_ENTRY *e = wr_alloc_entry(pool);
    if (!e) {
      while (WR_ENTRY *s = f->spares) {
        f->spares = s->next;
        wr_free_entry(pool, s);
      }
      vmfree_handler(pool, f, sizeof(WRFL), 0);
      return W_ENOMEM;
    }
    e->next = f->spares;
    f->spares = e;
  }
  qel_eye_set(f->eye, "WRFL", 4);
  f->reb = reb;
  f->pool = pool;
  wr_hold2_up();
  f->next = qp<WRFL>(wr_reb_frames(reb));
  wr_reb_frames(reb) = qw(f);
  wr_hold2_down();
  *out = f;
  return 0;
}
