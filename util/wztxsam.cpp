// wztxsam: compares two encodings: 1 the same, -1 the data need no
// conversion, -2 different numbers with the same IBM CCSID, 0 a conversion
// is needed; 0 stands for the session encoding. "Any encoding" (204) is
// tested before the ASCII and EBCDIC families, so that it is the same as
// every encoding, 28 and 203 included.
//
// The multi-byte rule applies while option DBCS is on and the string
// services are not those of UTF-8. The string-services block gives its
// double-byte type in its first byte, numbered as the DBCS types are; type
// 20 (UTF8) is the one whose encoding is 20 for every language. Where no
// block has its type set, no string-services image of its own runs and the
// string services are the session's: they are those of UTF-8 exactly when
// the session encoding is 20. So a UTF-8 session (where DBCS is on) keeps
// the ordinary rule, and Latin-1 data still compare as needing conversion
// against it. The option is read only when the string services are not
// those of UTF-8; before the option registry is up the registry answers its
// compiled default, off.
#include "vztx.h"
#include "options.h"

namespace {

enum : int { VZ_ANCHOR_STRSVC = 3 };
enum : int32_t { VZ_DBT_UTF8 = 20 };  // DBCS type of the UTF-8 string services
enum : word { VZ_OPT_DBCS = WYR_SUPV | 9 };  // option ID of DBCS

bool ascii(const WZTX_EINFO *r) { return r && (r->flags & WZTX_FASCII); }
bool ebcdic(const WZTX_EINFO *r) { return r && (r->flags & WZTX_FEBCDIC); }
bool wide(int32_t w) { return w == 1 || w == 3 || w == 4; }
bool mb(int32_t w) { return w == 3 || w == 4; }

// The double-byte type byte of the string-services block; 0 without one.
int32_t strsvc_type() {
  if (!v_global_gcb_anchor) return 0;
  const word *anchors = gcb_ptr<const word>(GCB_EXTANCH);
  const uint8_t *blk = anchors ? qp<const uint8_t>(anchors[VZ_ANCHOR_STRSVC]) : nullptr;
  return blk ? blk[0] : 0;
}

// Option DBCS, read by its option ID: most comparisons read it, and the ID
// leads to the option's record without a search by name.
bool dbcs_on() {
  int64_t on = 0;
  return wyrn6gf(VZ_OPT_DBCS, 0, &on, nullptr, nullptr) == 0 && on != 0;
}

}  // namespace

extern "C" int32_t wztxsam(int32_t a, int32_t b) {
  if (a == WZTX_ANY || b == WZTX_ANY) return 1;
  const WZTX_EINFO *ra = vztx_row(a), *rb = vztx_row(b);
  if (ebcdic(ra) && ebcdic(rb) && (a == WZTX_EANY || b == WZTX_EANY)) return -1;
  if (ascii(ra) && ascii(rb) && (a == WZTX_ASCII || b == WZTX_ASCII)) return -1;
  WZTXGCB *g = vztx_gcb();
  bool blk = g && g->cachesize == WZTX_CACHESIZE;
  int32_t session = blk ? g->session : WZTX_LAT1;
  int32_t type = strsvc_type();
  bool utf8 = type != 0 ? type == VZ_DBT_UTF8 : session == WZTX_UTF8;
  if (!utf8 && dbcs_on()) {
    if (a == 0) a = session;
    if (b == 0) b = session;
    if (a == b) return 1;
    ra = vztx_row(a), rb = vztx_row(b);
    if (type != 0 && vztx_loaded(4) && wzsxeqv(a, b)) return 1;
    int32_t wa = ra ? ra->widthclass : -1, wb = rb ? rb->widthclass : -1;
    if ((wide(wa) && mb(wb)) || (wide(wb) && mb(wa))) return 0;
    if (ascii(ra) && ascii(rb)) {
      if (a == WZTX_ASCII) return -1;
      // Latin-1 and Windows Latin-1 bytes from 0x80 are no UTF-8: into it
      // they are always converted.
      if (a != session && (a == WZTX_ASCII || ((a == WZTX_LAT1 || a == WZTX_WLT1) && b != WZTX_UTF8)))
        return -1;
    }
    if (ra && rb && ra->blank == 0x40 && rb->blank == 0x40 && a == 78) return -1;
    return 0;
  }
  if (blk) {
    int32_t known[] = {g->external, g->session2, g->sessionkw, g->session, g->compiler, WZTX_ASCII};
    for (int32_t k : known) {
      if (a == 0 && b == k) return 1;
      if (b == 0 && a == k) return 1;
    }
  } else if ((a == 0 && (b == WZTX_LAT1 || b == WZTX_ASCII)) || (b == 0 && (a == WZTX_LAT1 || a == WZTX_ASCII))) {
    return 1;
  }
  if ((a == WZTX_WLT1 && b == WZTX_LAT1) || (a == WZTX_LAT1 && b == WZTX_WLT1)) return -1;
  if ((a == WZTX_ASCII && ascii(rb)) || (b == WZTX_ASCII && ascii(ra))) return -1;
  if (a != b && ra && rb && ra->ccsid.len > 0 && ra->ccsid.len == rb->ccsid.len &&
      memcmp(ra->ccsid.t, rb->ccsid.t, (size_t)ra->ccsid.len) == 0)
    return -2;
  return a == b ? 1 : 0;
}
