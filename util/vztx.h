// Internals of the transcoder: scratch space, the rows of the encoding
// table, the running task's environment.
#pragma once
#include <string.h>
#include "util.h"
#include "memory.h"
#include "tasks.h"

// Scratch space: on the stack up to VZTX_STACK bytes, else from a pool (the
// owner's, else the current environment's, else the system pool).
enum : int32_t { VZTX_STACK = 512 };
struct VZTX_SCRATCH {
  uint8_t *p;
  WMPOOL *pool;
  uint32_t len;
  alignas(4) uint8_t local[VZTX_STACK];
};
static inline WMPOOL *vztx_pool(WTREB *owner) {
  if (!owner) owner = vztxcenv();
  if (owner && owner->pool) return owner->pool;
  return v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
}
static inline uint8_t *vztx_scratch(VZTX_SCRATCH *s, WTREB *owner, int32_t len) {
  s->pool = nullptr;
  s->len = (uint32_t)(len > 0 ? len : 1);
  if (s->len <= VZTX_STACK) return s->p = s->local;
  s->pool = vztx_pool(owner);
  s->p = s->pool ? (uint8_t *)vmalloc_handler(s->pool, s->len, 0) : nullptr;
  return s->p;
}
static inline void vztx_release(VZTX_SCRATCH *s) {
  if (s->pool && s->p) vmfree_handler(s->pool, s->p, s->len, 0);
  s->p = nullptr;
}
// The row of an encoding in the table readers use (null outside 0-207).
static inline const WZTX_EINFO *vztx_row(int32_t e) { return vztxerow(vztx_einfo(), e); }
static inline int32_t vztx_width(int32_t e) {
  if (e < 0 || e >= WZTX_NENC) return -1;  // the rows vztxerow gives, read in place
  return vztx_einfo()[e].widthclass;
}
// n bytes through a 256-byte table, d[i] = t[s[i]], in place or over an
// overlapping output; with a second table f, nonzero when f[s[i]] is for
// some byte (vztxmap.cpp).
uint32_t vztxmap(const uint8_t *t, const uint8_t *f, const void *in, int32_t n, void *out);
// n bytes taken as units U+0000-U+00FF through a page of a reverse table, a
// zero for a byte other than 0 giving sub; nonzero when one did (vztxmapz.cpp).
uint32_t vztxmapz(const uint8_t *page, uint8_t sub, const void *in, int32_t n, void *out);
// n units into ASCII or lat1 bytes, sub above U+00FF; nonzero when one was
// replaced (vztxunlo.cpp).
// n bytes of one single-byte encoding into another through the source's
// units fwd and the target's reverse table rev, sub where it has no code;
// nonzero when a byte was substituted, bad (when given) 1 for each such
// byte (vztxpair.cpp).
uint32_t vztxpair(const uint16_t *fwd, const uint8_t *const *rev, uint8_t sub, const void *in, int32_t n,
                  void *out, uint8_t *bad);
uint32_t vztxunlo(const uint16_t *u, int32_t n, uint8_t sub, uint8_t *d);
// Whether two byte ranges overlap without being the same buffer.
static inline bool vztx_overlap(const void *a, int32_t alen, const void *b, int32_t blen) {
  const uint8_t *x = (const uint8_t *)a, *y = (const uint8_t *)b;
  if (x == y || alen <= 0 || blen <= 0) return false;
  return x < y + blen && y < x + alen;
}
