// vvthmsg: internal text num (component 17) of the message library, a
// leading '.' dropped, zero terminated; "MSGERROR " when the text cannot be
// read.
//
// Texts once read are kept in the task manager's message cache, the TGCB's
// cache block {room of the text area (2,048), the cache, bytes used}: the
// cache holds one slot per text number (the text's offset + 1 in the text
// area, 0 while not cached) followed by the text area. A text that no longer
// fits is returned from a static buffer without caching, as is every text
// when the cache cannot be had.
#include <string.h>
#include "../vtlocal.h"

namespace {

enum : word { SLOTS = 256 };

struct MsgCache {
  word slot[SLOTS];
  char text[1];  // room bytes
};

MsgCache *cache_of(WTTGCB *tg) {
  if (!tg || !tg->msgcache[0]) return nullptr;
  if (tg->msgcache[1]) return qp<MsgCache>(tg->msgcache[1]);
  WMPOOL *p = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  void *c = p ? p->alloc(p, SLOTS * 4 + tg->msgcache[0], WM_ZERO) : nullptr;
  if (!c) return nullptr;
  tg->msgcache[1] = qw(c);
  tg->msgcache[2] = 0;
  return (MsgCache *)c;
}

}  // namespace

const char *vt_msgcache_get(int num) {
  MsgCache *c = num >= 0 && (word)num < SLOTS ? cache_of(vt_tgcb()) : nullptr;
  return c && c->slot[num] ? c->text + c->slot[num] - 1 : nullptr;
}

const char *vt_msgcache_put(int num, const char *text) {
  WTTGCB *tg = vt_tgcb();
  MsgCache *c = num >= 0 && (word)num < SLOTS ? cache_of(tg) : nullptr;
  size_t n = strlen(text) + 1;
  if (!c || tg->msgcache[2] + n > tg->msgcache[0]) return text;
  char *at = c->text + tg->msgcache[2];
  memcpy(at, text, n);
  c->slot[num] = tg->msgcache[2] + 1;
  tg->msgcache[2] += (word)n;
  return at;
}

extern "C" const char *vvthmsg(int num) {
  if (const char *cached = vt_msgcache_get(num)) return cached;
  static char buf[256];
  char *p = buf;
  int32_t len = (int32_t)sizeof buf - 1;
  if (wkrread(17, num, &p, &len, nullptr) != 0 || len <= 0 || p != buf) return "MSGERROR ";
  buf[len] = 0;
  return vt_msgcache_put(num, buf[0] == '.' ? buf + 1 : buf);
}
