// wrjnlc: makes a status journal for an image. Its failures are reported to
// the error journal, when one is given, as the library's out-of-memory status
// with severity 4 (a failing creation of the library reports itself).
#include "wrjnl.h"

// Builds a journal inside a pool of its own, so that destroying the pool releases the object, its
// name and its lines together. The order is pool, zeroed object, lock, name, method table,
// registration; a failure undoes what exists so far and gives null. Until registration the undo is
// done by hand, afterwards by wrjnlDestroy.
static void wrjnl_fill_methods(NEVO *j) {
  // Method m sits in slot m - 2, the offset the znl routines use too: method 7, status to journal,
  // is slot 5.
  j->method[ZN_JNL_DESTROY - 2] = (zn_jnl_fn)(void *)wrjnlDestroy;
  j->method[ZN_JNL_FLUSH - 2] = (zn_jnl_fn)(void *)wrjnlFlush;
  j->method[ZN_JNL_MSG2BUF - 2] = (zn_jnl_fn)(void *)wrjnlMessageToBuf;
  j->method[ZN_JNL_MSG2JNL - 2] = (zn_jnl_fn)(void *)wrjnlMessageToJnl;
  j->method[ZN_JNL_STS2BUF - 2] = (zn_jnl_fn)(void *)wrjnlStatusToBuf;
  j->method[ZN_JNL_STS2JNL - 2] = (zn_jnl_fn)(void *)wrjnlStatusToJnl;
  j->method[ZN_JNL_CONCAT - 2] = (zn_jnl_fn)(void *)wrjnlConcat;
  j->method[ZN_JNL_TEE - 2] = (zn_jnl_fn)(void *)wrjnlTee;
  j->method[ZN_JNL_HASDATA - 2] = (zn_jnl_fn)(void *)wrjnlHasData;
  j->method[ZN_JNL_CONFIG - 2] = (zn_jnl_fn)(void *)wrjnlConfig;
}

extern "C" NEVO *wrjnlc(NEVO *errjnl, const zn_char32 *name) {
  WR_GCB *g = wr_gcb();
  zn_handle *h = v_global_gcb_anchor ? qp<zn_handle>(gcb_word(GCB_ZNHANDLE)) : nullptr;
  if (!g || !h || !h->ops) {
    wrjnl_report(errjnl, ZN_NOSERVICE);
    return nullptr;
  }
  // Only an empty slot is filled; a dump routine already set stays.
  if (!g->dumprtn) g->dumprtn = (void *)wrjnlDumpToList;

  zn_pool_request req = {0, 0, 0};
  zn_pool *pool = h->ops->pool_create(h, &req, errjnl, "status journal pool");
  if (!pool) return nullptr;
  NEVO *j = (NEVO *)pool->alloc(pool, sizeof(NEVO), ZN_ALLOC_ZERO);
  if (!j) {
    pool->head.destroy(pool);
    wrjnl_report(errjnl, ZN_NOMEM);
    return nullptr;
  }
  memset(j, 0, sizeof *j);
  j->wr = g;
  j->zn = h;
  j->msgreg = (zn_registry *)g->registry[0];
  j->pool = pool;
  word zero[4] = {0, 0, 0, 0};
  j->lock = h->ops->lock_create_journal ? h->ops->lock_create_journal(h, zero, (zn_journal *)errjnl) : nullptr;
  if (!j->lock) {
    pool->head.destroy(pool);
    return nullptr;
  }

  memcpy(j->eye, "nevo", 4);
  if (name) {
    uint32_t n = 0;
    while (name[n] && n < 0x100000) n++;
    // Room for n characters of 4 bytes and the ending zero: a name of 5 takes 24 bytes. The count
    // stops at 0x100000, which cuts a longer name.
    j->name = (zn_char32 *)pool->alloc(pool, (n + 1) * 4, 0);
    if (!j->name) {
      // The lock goes first: its pointer is kept in j, which disappears with the pool.
      j->lock->head.destroy(j->lock);
      pool->head.destroy(pool);
      wrjnl_report(errjnl, ZN_NOMEM);
      return nullptr;
    }
    memcpy(j->name, name, n * 4);
    j->name[n] = 0;
  }
  wrjnl_fill_methods(j);
  memcpy(j->eye2, "ffff", 4);
  j->dump = wrjnlDumpToList;

  // Registration with the registry of journals.
  zn_registry *reg = (zn_registry *)g->registry[1];
  int rc = reg && reg->op8 ? reg->op8(reg, (zn_journal *)j, &j->regid) : (int)ZN_NOSERVICE;
  if (rc) {
    wrjnl_report(errjnl, ZN_NOMEM);
    // registered is still 0 here, so wrjnlDestroy leaves the registry alone and gives up just the
    // lock and the pool.
    wrjnlDestroy(j);
    return nullptr;
  }
  j->registered = 1;
  return j;
}
