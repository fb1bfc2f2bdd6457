// wxpb2hb: a host bag from its stored form. A release tag that holds "9."
// or is blank marks the current layout, whose bytes are taken as they are;
// any other tag goes to the host layer's reader of older layouts. Stored
// bytes come from outside: at most 340 are taken (a shorter bag is
// zero-filled), the owner words are set here and never taken from the
// stored bytes, and the printer texts are cut to their limits with their
// terminating NULs, so that no later reader runs past a field.
#include "extio.h"
#include "memory.h"

namespace {

bool current_layout(const char *tag) {
  bool blank = true;
  for (int i = 0; i < 8; i++) {
    if (tag[i] != ' ') blank = false;
    if (i < 7 && tag[i] == '9' && tag[i + 1] == '.') return true;
  }
  return blank;
}

}  // namespace

// Cuts DEST and OPT to their limits, NUL-terminated and zero-filled, and
// sets their lengths from what is left.
extern "C" void vx_clamp_hostbag(HX_BAG *b) {
  size_t d = strnlen(b->dest, HX_DESTMAX);
  memset(b->dest + d, 0, sizeof b->dest - d);
  b->destlen = (int32_t)d;
  size_t o = strnlen(b->opt, HX_OPTMAX);
  memset(b->opt + o, 0, sizeof b->opt - o);
  b->optlen = (int32_t)o;
}

extern "C" int wxpb2hb(word conv, void *reb, const void *stored, int32_t len, HX_BAG **out,
                       const char *tag) {
  if (out) *out = nullptr;
  if (!out || !tag || len < 0 || (!stored && len > 0)) return (int)WXSBDPTR;
  reb = vx_bag_reb(reb);
  HX_BAG b;
  memset(&b, 0, sizeof b);
  WMPOOL *pool = vx_reb_pool(reb);
  void *owner = reb;
  if (current_layout(tag)) {
    memcpy(&b, stored, (size_t)(len < HX_BAGLEN ? len : HX_BAGLEN));
    WMPOOL *g = vx_global_pool();
    if (g && b.pool == g) {
      pool = g;
      owner = nullptr;
    }
  } else {
    int rc = hxpb2hb(conv, reb, stored, len, &b, tag);
    if (rc != 0) return rc;
  }
  vx_clamp_hostbag(&b);
  b.pool = nullptr;
  b.reb = nullptr;
  HX_BAG *c = vx_new_hostbag(pool, owner);
  if (!c) return (int)W_ENOMEM;
  memcpy(c, &b, sizeof b);
  c->pool = pool;
  c->reb = owner;
  *out = c;
  return 0;
}
