// wrinit: start-up of the return-code lists: the private pool with the
// return-code block in it, the language object and the session's output
// converter, the two journal registry objects of the kernel library, and the
// pool of task states.
#include "wrint.h"

// The journal registries come from the kernel library. A library without
// the registry service answers ZN_NOSERVICE and the lists work without
// registries (a journal made later then fails to register); a registry the
// library offers but cannot make is a failure.
static wrcode wr_registry_create(zn_handle *h, const void *attrs, uint32_t bytes, zn_registry **out) {
  *out = nullptr;
  if (!h || !h->ops || !h->ops->registry_create) return ZN_NOSERVICE;
  *out = h->ops->registry_create(h, attrs, bytes);
  return *out ? W_RCOK : W_ENOMEM;
}
static wrcode wr_registry_configure(zn_registry *registry, int a, int b) {
  if (!registry || !registry->configure) return ZN_NOSERVICE;
  return registry->configure(registry, a, b);
}

// The owner of the process-wide pools: MAIN, the kernel thread's task (the
// running task while start-up runs).
static void *wr_main_task() {
  WTTGCB *tg = vt_tgcb();
  return tg && tg->maintask ? (void *)tg->maintask : (void *)1;
}

static void wr_init_undo(WMPOOL *priv, WMPOOL *states, zn_registry **reg) {
  for (int k = 1; k >= 0; k--)
    if (reg[k] && reg[k]->head.destroy) reg[k]->head.destroy(reg[k]);
  if (states) wmpoold(states);
  if (priv) wmpoold(priv);
}

extern "C" wrcode wrinit(void) {
  WMPOOL *priv = nullptr, *states = nullptr;
  zn_registry *reg[2] = {nullptr, nullptr};
  if (wmtpc(&priv, 16384, 8192, 0, wr_main_task()) || !priv) return W_ENOMEM;
  WR_GCB *g = (WR_GCB *)vmalloc_handler(priv, sizeof(WR_GCB), WM_ZERO);
  if ((uintptr_t)g <= 1) {
    wr_init_undo(priv, states, reg);
    return W_ENOMEM;
  }
  memset(g, 0, sizeof *g);
  g->pool = priv;

  zn_handle *h = qp<zn_handle>(gcb_word(GCB_ZNHANDLE));
  g->nls = h ? h->nls : nullptr;
  g->outconv = wr_session_outconv();
  if (!g->nls || !g->outconv) {
    wr_init_undo(priv, states, reg);
    return W_ENOMEM;
  }

  // The message registry, then the registration registry, configured (0, 1).
  word attrs1[6] = {0x40010000u, 0, 0, 0, 0, 0};
  word attrs2[4] = {0, 1, 1, 0x40000000u};
  wrcode rc = wr_registry_create(h, attrs1, sizeof attrs1, &reg[0]);
  if (rc == 0) rc = wr_registry_create(h, attrs2, sizeof attrs2, &reg[1]);
  if (rc == 0) rc = wr_registry_configure(reg[1], 0, 1);
  if (rc != 0 && rc != ZN_NOSERVICE) {
    wr_init_undo(priv, states, reg);
    return W_ENOMEM;
  }
  g->registry[0] = reg[0];
  g->registry[1] = reg[1];

  if (wmtpcf(&states, sizeof(WR_TASK), 50, 25, 0, wr_main_task()) || !states) {
    wr_init_undo(priv, states, reg);
    return W_ENOMEM;
  }
  g->statepool = states;
  gcb_word(GCB_WRGCB) = qw(g);
  return 0;
}
