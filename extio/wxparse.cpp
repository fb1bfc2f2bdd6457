// wxparse: one option word of a file assignment or open into a host bag.
// The word is the current token of the session layer's token context; the
// keyword is looked up in hxbagoptions, then vxbagoptions, and its handler
// reads the value tokens after it. A refusal by the first table goes on in
// the second (a keyword may mean something to both); a refusal by the
// second ends the call. The caller consumes *count tokens afterwards.
#include "extio.h"
#include "memory.h"
#include "options.h"

namespace {

enum : int32_t { KEYMAX = 32 };

char upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

// The token equals the 8-byte stop word, blank padded, in either case.
bool is_stop(const YS_TOKEN *t, const char *stop) {
  if (!stop || t->len > 8 || t->kind == YS_TEND) return false;
  for (int i = 0; i < 8; i++) {
    char c = i < t->len ? upper(t->text[i]) : ' ';
    if (c != upper(stop[i])) return false;
  }
  return true;
}

const YB_RECORD *search(const char *key, int32_t n, const YB_RECORD *tab, int32_t rows, wrcode *rc) {
  const YB_RECORD *r = nullptr;
  *rc = vabagopt_search(key, n, tab, rows * (int32_t)sizeof(YB_RECORD), (int32_t)sizeof(YB_RECORD),
                        nullptr, 0, 0, &r);
  return *rc == 0 ? r : nullptr;
}

wrcode call(const YB_RECORD *r, YS_TOKEN *t, void *ctx, void *reb, HX_BAG *bag, int32_t *count) {
  if (!r->handler) return W_ENOSUP;
  wrcode rc = r->handler(t, ctx, r, qw(reb), bag->pool, count, bag);
  if (rc != 0 && r->owner) {
    yb_handler_fn second = qp<wrcode(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *,
                                      void *)>(r->owner);
    rc = second(t, ctx, r, qw(reb), bag->pool, count, bag);
  }
  return rc;
}

}  // namespace

extern "C" int wxparse(word, void *reb, const char *stop, word kind, void *ctx, int32_t *count,
                       HX_BAG **bagp) {
  if (!ctx || !count || !bagp) return 0;
  ys_after_fn after = yp_slot<ys_after_fn>(YP_STKAFTER);
  YS_TOKEN *t = after ? after(ctx, nullptr, 0) : nullptr;
  if (!t || t->kind == YS_TEND) {
    *count = 0;
    return 0;
  }
  if (is_stop(t, stop)) {
    *count = 1;
    return 0;
  }

  // The keyword, upper case; one that cannot be a keyword is unknown.
  char key[KEYMAX];
  int32_t n = t->kind == YS_TNAME && t->len <= KEYMAX ? t->len : 0;
  for (int32_t i = 0; i < n; i++) key[i] = upper(t->text[i]);
  wrcode rc = 0;
  const YB_RECORD *r = n ? search(key, n, hxbagoptions, HX_NBAGOPTS, &rc) : nullptr;
  bool second = false;
  if (!r && n && rc == YB_UNKNOWN) {
    r = search(key, n, vxbagoptions, VX_NBAGOPTS, &rc);
    second = true;
  }
  if (n && rc != 0 && rc != YB_UNKNOWN) {
    *count = 0;
    return (int)WXEIOERR;
  }
  if (!r) {
    t->mark = 1;
    *count = 0;
    return (int)WXEBOPNM;
  }

  // The bag, when the caller has none yet, by kind.
  bool made = false;
  if (!*bagp) {
    word k = kind & HXP_KIND;
    WMPOOL *pool;
    void *owner = nullptr;
    if (k == 4 || k == 8 || ((k == 1 || k == 2) && (kind & HXP_GLOBAL))) {
      pool = vx_global_pool();
    } else if (k == 1 || k == 2) {
      owner = vx_bag_reb(reb);
      pool = vx_reb_pool(owner);
    } else {
      *count = 0;
      return (int)WXEIOERR;
    }
    if (!(*bagp = vx_new_hostbag(pool, owner))) {
      *count = 0;
      return (int)W_ENOMEM;
    }
    made = true;
  }
  HX_BAG *bag = *bagp;
  bag->pflags = kind;
  *count = 0;

  wrcode answer = call(r, t, ctx, reb, bag, count);
  if (answer == YB_BADVALUE && !second) {
    // The first table refused the value: the keyword may still be one of
    // the second table's.
    *count = 0;
    const YB_RECORD *r2 = search(key, n, vxbagoptions, VX_NBAGOPTS, &rc);
    if (r2) {
      answer = call(r2, t, ctx, reb, bag, count);
    } else {
      t->mark = 1;
      answer = WXEBOPVL;
    }
  }
  if (answer == YB_BADVALUE) answer = WXEBOPVL;
  if (answer >= 0) return (int)answer;

  *count = 0;
  if (made) {
    vx_free_hostbag(bag);
    *bagp = nullptr;
  }
  if (answer != WXEBOPNM && answer != WXEBOPVL && answer != WXEIOERR && answer != W_ENOSUP)
    answer = WXEBOPVL;
  return (int)answer;
}
