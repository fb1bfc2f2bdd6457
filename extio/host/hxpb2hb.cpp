// hxpb2hb: reads a host bag that an earlier release stored in another
// layout. Releases 7 and 8 stored the 340-byte bag of today; release 6
// stored a record of words, either after a "UNIX    " header that locates it
// through two 16-bit offsets, or flat. Stored bytes come from outside: only
// the bytes given are read (missing ones read as 0), and the header's
// offsets must point inside them, else the bag is refused.
#include "extio.h"
#include "util.h"

namespace {

// The stored bytes, read as little-endian words; 0 beyond the end.
struct stored_bytes {
  const uint8_t *p;
  int32_t len;
  uint32_t byte(int32_t at) const { return at >= 0 && at < len ? p[at] : 0u; }
  uint32_t u32(int32_t at) const {
    return byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24;
  }
  int32_t s16(int32_t at) const { return (int16_t)(uint16_t)(byte(at) | byte(at + 1) << 8); }
};

bool tag_has(const char *tag, const char *s) {
  size_t n = strlen(s);
  for (size_t i = 0; i + n <= 8; i++)
    if (memcmp(tag + i, s, n) == 0) return true;
  return false;
}

int32_t session_encoding() {
  WZTXGCB *t = vztx_gcb();
  return t ? t->session : 0;
}

// Release 7 and 8: the bag of today, its owner words not read.
void from_release8(const stored_bytes &s, HX_BAG *b) {
  uint8_t raw[HX_BAGLEN];
  for (int32_t i = 0; i < HX_BAGLEN; i++) raw[i] = (uint8_t)s.byte(i);
  memcpy(b, raw, offsetof(HX_BAG, pool));
  memcpy(&b->blksize, raw + offsetof(HX_BAG, blksize), offsetof(HX_BAG, encoding) + 4 - offsetof(HX_BAG, blksize));
  memcpy(&b->spare, raw + offsetof(HX_BAG, spare), HX_BAGLEN - offsetof(HX_BAG, spare));
  b->pflags |= HXP_GLOBAL;
}

// Release 6 with its header: -1 when an offset points outside the bytes.
int from_release6_header(const stored_bytes &s, HX_BAG *b) {
  int32_t a = s.s16(8);
  if (a < 0 || a + 12 > s.len) return -1;
  int32_t boff = s.s16(a + 10);
  int32_t rec = boff - a + 12;
  if (rec < 0 || rec + 13 * 4 > s.len) return -1;
  auto w = [&](int i) { return s.u32(rec + 4 * i); };
  b->blksize = (int32_t)w(0);
  b->lrecl = (int32_t)w(1);
  b->recfm = w(2);
  b->disp = w(3) == 1 ? HXD_MOD : HXD_OLD;
  b->pflags = w(6) | HXP_GLOBAL;
  b->termstr = w(7) ? HXT_PC : HXT_UNIX;
  b->flags = 0x1021;
  b->spare = 0;
  return 0;
}

void from_release6_flat(const stored_bytes &s, HX_BAG *b) {
  b->blksize = (int32_t)s.u32(0);
  b->lrecl = (int32_t)s.u32(4);
  b->recfm = s.u32(8);
  b->flags = s.u32(16);
  b->disp = s.u32(20) ? HXD_MOD : s.u32(24) ? HXD_OLD : s.u32(28) ? HXD_NEW : HXD_OLD;
  b->pflags = s.u32(32) | HXP_GLOBAL;
  b->termstr = s.u32(40) ? HXT_PC : HXT_UNIX;
  b->spare = s.u32(48);
}

}  // namespace

extern "C" int hxpb2hb(word, void *reb, const void *stored, int32_t len, HX_BAG *out, const char *tag) {
  if (!out || !tag || len < 0 || (!stored && len > 0)) return -1;
  stored_bytes s{(const uint8_t *)stored, len};
  HX_BAG b;
  memset(&b, 0, sizeof b);
  if (memcmp(tag, "7.01    ", 8) == 0 || memcmp(tag, "8.00    ", 8) == 0 || tag_has(tag, "7.") ||
      tag_has(tag, "8.")) {
    from_release8(s, &b);
  } else if (memcmp(tag, "6.11    ", 8) == 0 || tag_has(tag, "6.11") || tag_has(tag, "6.12")) {
    if (len >= 8 && memcmp(stored, "UNIX    ", 8) == 0) {
      if (from_release6_header(s, &b) != 0) return -1;
    } else {
      from_release6_flat(s, &b);
    }
    b.encoding = session_encoding();
  } else {
    return -1;
  }
  vx_clamp_hostbag(&b);
  b.reb = vx_bag_reb(reb);
  memcpy(out, &b, sizeof b);
  return 0;
}
