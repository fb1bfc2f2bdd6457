// vyrinit: starts the option registry: the supervisor's callback slots, the
// option table descriptor, the option services in the print vector, and the
// compiled defaults.
#include "vyrint.h"

extern "C" const char *const vyr_defaults[3] = {
    "-STIMER ON -TERMINAL",
    "-NOBOOTSTRAP -NODMSBATCH -NOMSGCASE -MSGOPEN -XCMD",
    "",
};

namespace {
// Never returns null: a missing or exhausted system pool ends in vyr_fail, which does not return,
// so vyrinit can store through the result unchecked.
void *sysalloc(uint32_t len) {
  WMPOOL *p = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  void *a = p ? vmalloc_handler(p, len, WM_ZERO) : nullptr;
  if (!a) vyr_fail(nullptr, VYR_MNOMEM, VYR_EXIT_NOMEM);
  return a;
}
}  // namespace

extern "C" wrcode vyrinit(const WYR_OPTION *host, word nhost, const word *hostmap, word nmap) {
  YRGCB *g = yr_gcb();
  if (!g) return W_ENOMEM;
  g->host = host;
  g->nhost = nhost;
  g->supv = pkt_opt_table;
  g->nsupv = WYR_NSUPV;
  g->supvslots = (WYR_CBSLOT **)sysalloc(WYR_NSUPV * sizeof(WYR_CBSLOT *));
  for (int32_t i = 0; i < WYR_NSUPVCB; i++) {
    const WYR_CBROW &r = pkt_cb_routines[i];
    WYR_CBSLOT *s = (WYR_CBSLOT *)sysalloc(sizeof(WYR_CBSLOT));
    s->parse = r.parse;
    s->validate = r.validate;
    s->notify = r.notify;
    s->fourth = r.fourth;
    // r.index is the option's row in the supervisor table; a compile-time check beside the
    // callback rows keeps it below WYR_NSUPV, the size of this array.
    g->supvslots[r.index] = s;
  }
  WYR_DESC *d = (WYR_DESC *)sysalloc(sizeof(WYR_DESC));
  d->host = host;
  d->nhost = nhost;
  d->hostslots = g->hostslots;
  d->w409 = 409;
  d->supv = pkt_opt_table;
  d->nsupv = WYR_NSUPV;
  d->supvslots = g->supvslots;
  d->w610 = 610;
  d->core = cortable;
  d->ncore = WYR_NCORE;
  d->hostmap = hostmap;
  d->supvmap = pkt_f2vtable;
  d->cormap = cor_f2vtable;
  d->nhostmap = nmap;
  d->nsupvmap = WYR_SUPVMAP;
  d->ncormap = WYR_CORMAP;
  // Must be set before the default strings are parsed below, because vyr_desc returns null until
  // then.
  g->desc = d;
  if (word *v = yp_vector()) {
    v[YP_SOPTSET] = qw((void *)&wyrcset);
    v[YP_SOPTN6ST] = qw((void *)&wyrn6st);
    v[YP_SOPTCGEF] = qw((void *)&wyrcgef);
    v[YP_SOPTN6GF] = qw((void *)&wyrn6gf);
  }
  wrcode rc = 0;
  for (const char *def : vyr_defaults) {
    // The parser gets a writable copy. The longest default has 50 characters, 51 bytes with its
    // NUL; a default of 64 characters or more would overrun the buffer.
    char text[64];
    int32_t n = (int32_t)strlen(def);
    memcpy(text, def, (size_t)n + 1);
    rc = vyr_parse_string(text, n, WYR_SDEFAULT, nullptr);
  }
  return rc;
}
