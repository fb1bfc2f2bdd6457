// wystmt: runs a debugging statement. The first token (print-vector slot 1,
// the session layer's token service) names the statement; the tokens up to
// the first ";" or the end of the input become the handler's word list
// (zero-terminated copies from the current run environment's pool, quoted
// tokens without their quotes), and with flag 1 its text, each token after
// the blanks that stood before it. A statement whose handler wants no words
// is still read to its end, so that the caller goes on after it.
#include "options.h"
#include "memory.h"
#include "util.h"

namespace {

struct collect {
  WMPOOL *pool;
  char **words = nullptr;
  int32_t count = 0, room = 0;
  char *text = nullptr;
  int32_t tlen = 0, troom = 0;

  void *take(uint32_t n) { return pool ? pool->alloc(pool, n, 0) : nullptr; }
  void give(void *p, uint32_t n) {
    if (pool && p) pool->free(pool, p, n, 0);
  }
  bool add_word(const YS_TOKEN *t) {
    if (count == room) {
      int32_t nroom = room + 32;
      char **n = (char **)take((uint32_t)nroom * sizeof(char *));
      if (!n) return false;
      if (count) memcpy(n, words, (size_t)count * sizeof(char *));
      give(words, (uint32_t)room * sizeof(char *));
      words = n;
      room = nroom;
    }
    char *c = (char *)take((uint32_t)t->len + 1);
    if (!c) return false;
    memcpy(c, t->text, t->len);
    c[t->len] = 0;
    if (t->kind == YS_TQUOTED) {
      int32_t n = wzstrpq(c, t->len);
      if (n >= 0 && n <= t->len) c[n] = 0;
    }
    // The copy keeps its allocated length in the room behind the list.
    words[count++] = c;
    return true;
  }
  bool add_text(const YS_TOKEN *t) {
    int32_t need = (int32_t)t->blanks + t->len;
    if (tlen + need + 1 > troom) {
      int32_t grow = need + 1 > 128 ? need + 1 : 128;
      int32_t nroom = troom + grow;
      char *n = (char *)take((uint32_t)nroom);
      if (!n) return false;
      if (tlen) memcpy(n, text, (size_t)tlen);
      give(text, (uint32_t)troom);
      text = n;
      troom = nroom;
    }
    memset(text + tlen, ' ', t->blanks);
    memcpy(text + tlen + t->blanks, t->text, t->len);
    tlen += need;
    text[tlen] = 0;
    return true;
  }
  void release(const int32_t *lens) {
    for (int32_t i = 0; i < count; i++) give(words[i], (uint32_t)lens[i] + 1);
    give(words, (uint32_t)room * sizeof(char *));
    give(text, (uint32_t)troom);
  }
};

bool ends(const YS_TOKEN *t) {
  return !t || t->kind == YS_TEND || (t->len >= 1 && t->text && t->text[0] == ';');
}

}  // namespace

extern "C" wrcode wystmt(void *tokctx) {
  ys_next_fn next = yp_slot<ys_next_fn>(YP_STKNEXT);
  if (!next) return WYESTMTR;
  YS_TOKEN *first = next(tokctx);
  if (ends(first)) return WYESTMTR;
  const YS_STMT *s = nullptr;
  for (const YS_STMT &e : vystmt_handlers)
    if (wzstcom(first->text, first->len, e.name, (int32_t)e.namelen) == 0) {
      s = &e;
      break;
    }
  if (!s) return WYESTMTR;

  collect c;
  c.pool = gcb_ptr<WMPOOL>(GCB_REBPOOL);
  if (!c.pool) c.pool = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  // The lengths of the copies, to give each back with its size; the list
  // and this array grow together.
  int32_t lens_local[32];
  int32_t *lens = lens_local;
  int32_t lroom = 32;
  wrcode rc = 0;
  bool words = !(s->flags & YS_FNOWORDS), text = (s->flags & YS_FTEXT) != 0;
  for (YS_TOKEN *t = first; !ends(t); t = next(tokctx)) {
    if (words) {
      if (c.count == lroom) {
        int32_t *n = (int32_t *)c.take((uint32_t)(lroom + 32) * 4);
        if (!n) {
          rc = W_ENOMEM;
          break;
        }
        memcpy(n, lens, (size_t)lroom * 4);
        if (lens != lens_local) c.give(lens, (uint32_t)lroom * 4);
        lens = n;
        lroom += 32;
      }
      int32_t before = c.count;
      if (!c.add_word(t)) {
        rc = W_ENOMEM;
        break;
      }
      lens[before] = t->len;
    }
    if (text && !c.add_text(t)) {
      rc = W_ENOMEM;
      break;
    }
  }
  if (rc == 0) rc = s->handler(words ? c.count : 0, words ? c.words : nullptr, c.text, c.tlen);
  c.release(lens);
  if (lens != lens_local) c.give(lens, (uint32_t)lroom * 4);
  return rc;
}
