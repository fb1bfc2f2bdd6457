// wztrans: registers a transaction under a name (a generated one when none
// is given) in the name space of the asynchronous tasks.
#include "wzlocal.h"
#include <stdio.h>

static int32_t serial;  // generated names: "transaction0", ...

static const char REMOTE[] = "QEL/TETHER Process";

// Builds the entry first, settles any name clash, and links the entry only once its name and kind
// are copied, so a failure has just the new entry to free.
extern "C" wrcode wztrans(char *name, int32_t room, const char *kind, int32_t kindlen, WTECB **gate,
                          WTECB **cgate) {
  WZHTGCB *g = wz_block();
  if (!g) return W_ENOMEM;
  wz_update_trans(g);
  WMPOOL *pool = hz_main_pool();
  WZ_TRANSITEM *r = (WZ_TRANSITEM *)vmalloc_handler(pool, sizeof(WZ_TRANSITEM), 0);
  WTECB *cg = r ? (WTECB *)vmalloc_handler(pool, sizeof(WTECB), 0) : nullptr;
  // cg is also null when r could not be allocated, so this one test covers both blocks.
  if (!cg) {
    if (r) vmfree_handler(pool, r, sizeof *r, 0);
    return W_ENOMEM;
  }
  memset(r, 0, sizeof *r);
  memset(cg, 0, sizeof *cg);
  r->cgate = cg;
  if (!kind || kindlen <= 0) kind = "Transaction", kindlen = 11;
  r->kind = hz_strdup(pool, kind, kindlen);
  r->kindlen = kindlen;
  int32_t nlen = 0;
  if (name && room > 0) {
    // The name ends at a zero byte or at room; a field of blanks gives length 0 and gets a
    // generated name.
    nlen = (int32_t)strnlen(name, (size_t)room);
    while (nlen > 0 && name[nlen - 1] == ' ') nlen--;
  }
  if (nlen > 0) {
    vtsgt(&g->sem, 0);
    wrcode used = 0;
    if (wz_find_task(g, name, nlen, true)) used = WZEINUSE;
    WZ_TRANSITEM *old = used ? nullptr : wz_find_trans(g, name, nlen, true);
    if (old) {
      // A posted gate counts as ended, which frees the name for reuse; a WZR_REMOTE_SAME entry is
      // replaced whether posted or not.
      if (old->state != WZR_REMOTE_SAME && old->ecb.posted) old->state = WZR_ENDED;
      if (old->state == WZR_ENDED || old->state == WZR_REMOTE_SAME) {
        wz_unlink_trans(g, old);
        wz_free_trans(old);
      } else {
        used = WZEINUSE;
      }
    }
    vtsfr(&g->sem);
    if (used) {
      r->name = nullptr;
      wz_free_trans(r);
      return used;
    }
    r->name = hz_strdup(pool, name, nlen);
    r->namelen = nlen;
  } else {
    char gen[24];
    int n = snprintf(gen, sizeof gen, "transaction%d", (int)serial++);
    r->name = hz_strdup(pool, gen, n);
    r->namelen = n;
    if (name && room > 0) {
      // For "transaction0" n is 12, so room 13 holds it whole with its zero; a smaller room gets
      // it cut.
      int32_t k = n < room - 1 ? n : room - 1;
      memcpy(name, gen, (size_t)k);
      name[k] = 0;
    }
  }
  if (!r->name || !r->kind) {
    wz_free_trans(r);
    return W_ENOMEM;
  }
  if (wz_exact(r->kind, r->kindlen, REMOTE, (int32_t)sizeof REMOTE - 1))
    r->state = gate && (void *)gate == (void *)cgate ? WZR_REMOTE_SAME : cgate ? WZR_REMOTE_GATE : WZR_REMOTE;
  else
    r->state = WZR_REGISTERED;
  r->next = g->trans;
  g->trans = r;
  if (gate) *gate = &r->ecb;
  // Stored last: when both pointers are the same variable, the caller receives cgate, not the
  // entry's own ecb.
  if (cgate) *cgate = r->cgate;
  return 0;
}
