// vztxtr: the general transcoder. Stage one turns the input into 16-bit
// Unicode units (host order, low byte first) in scratch space, stage two
// writes the units in the target encoding. The UTF forms of the image
// (20, 161, 162) and the multi-byte encodings go through the transcoding
// image (module 21); single-byte encodings through the code-page tables.
//
// A short output writes what fits, leaves the length needed in the handle
// and answers WZETRUNC. A warning or an invalid-input code of stage one is
// kept when stage two itself answers 0, so that a substitution or a cut
// sequence of the source is never reported as a clean conversion.
#include "vztx.h"

namespace {

typedef uint16_t u16;

wrcode via_cvt(WZTXHDL *h, int32_t from, int32_t to, const void *in, int32_t inlen, void *out, int32_t *outlen) {
  if (!vztx_module(WZTX_MOD)) {
    *outlen = 0;
    return WZENOTBL;
  }
  WZTXHDL c = *h;
  c.from = from;
  c.to = to;
  wrcode rc = vztxcvt(&c, in, inlen, out, outlen);
  if (rc == WZETRUNC) h->length = c.length;
  return rc;
}

wrcode via_utf(wztx_utf_fn f, WZTXHDL *h, int32_t dir, const void *in, int32_t inlen, void *out, int32_t *outlen) {
  if (!vztx_module(WZTX_MOD)) {
    *outlen = 0;
    return WZENOTBL;
  }
  return f(dir, in, inlen, out, outlen, &h->length);
}

// Stage one: *n the bytes of units written into u (room 2 * inlen + 4).
wrcode to_units(WZTXHDL *h, int32_t a, const uint8_t *s, int32_t inlen, u16 *u, int32_t *n) {
  int32_t k = 0;
  switch (a) {
    case WZTX_UTF32LE:
    case WZTX_UTF32BE:
      for (int32_t i = 0; i + 4 <= inlen; i += 4) {
        uint32_t v = a == WZTX_UTF32LE ? s[i] | s[i + 1] << 8 | (uint32_t)s[i + 2] << 16 | (uint32_t)s[i + 3] << 24
                                       : s[i + 3] | s[i + 2] << 8 | (uint32_t)s[i + 1] << 16 | (uint32_t)s[i] << 24;
        if (v > 0xFFFF) {
          *n = 0;
          return WZENOTBL;
        }
        u[k++] = (u16)v;
      }
      *n = 2 * k;
      return 0;
    case WZTX_UTF16BE:
      for (int32_t i = 0; i + 2 <= inlen; i += 2) u[k++] = (u16)(s[i] << 8 | s[i + 1]);
      *n = 2 * k;
      return 0;
    case WZTX_UTF16LE:
      memcpy(u, s, (size_t)(inlen & ~1));
      *n = inlen & ~1;
      return 0;
    case WZTX_UTF8:
    case 161:
    case 162: {
      int32_t room = 2 * inlen + 4;
      wrcode rc = via_utf(vztxutf, h, 1, s, inlen, u, &room);
      *n = room;
      return rc;
    }
    case WZTX_WLT1:
      for (int32_t i = 0; i < inlen; i++) {
        uint8_t b = s[i];
        u[i] = b >= 0x80 && b <= 0x9F ? (u16)(wlt1_high[b - 0x80] << 8 | wlt1_low[b - 0x80]) : b;
      }
      *n = 2 * inlen;
      return 0;
    case WZTX_ASCII:
    case WZTX_LAT1:
      for (int32_t i = 0; i < inlen; i++) u[i] = s[i];
      *n = 2 * inlen;
      return 0;
  }
  int32_t w = vztx_width(a);
  if (w > 0) {
    int32_t room = 2 * inlen + 4;
    wrcode rc = via_cvt(h, a, WZTX_UTF16LE, s, inlen, u, &room);
    *n = room;
    return rc;
  }
  const u16 *fwd = w == 0 ? e2u_cei[a] : nullptr;
  if (!fwd) {
    *n = 0;
    return WZENOTBL;
  }
  int32_t i = 0;
  for (; i + 4 <= inlen; i += 4) {
    u16 x = fwd[s[i]], y = fwd[s[i + 1]], z = fwd[s[i + 2]], t = fwd[s[i + 3]];
    u[i] = x, u[i + 1] = y, u[i + 2] = z, u[i + 3] = t;
  }
  for (; i < inlen; i++) u[i] = fwd[s[i]];
  *n = 2 * inlen;
  return 0;
}

// The byte of unit v in encoding 62, or -1.
int32_t wlt1_code(u16 v) {
  if (v < 0x100 && (v < 0x80 || v > 0x9F)) return v;
  if (v >= 0x80 && v <= 0x9F) {
    int32_t p = v - 0x80;
    if (wlt1_high[p] == 0 && wlt1_low[p] == v) return v;
  }
  for (int32_t p = 0; p < 32; p++)
    if ((u16)(wlt1_high[p] << 8 | wlt1_low[p]) == v) return 0x80 + p;
  return -1;
}

// Stage two from nb bytes of units.
wrcode from_units(WZTXHDL *h, int32_t b, const u16 *u, int32_t nb, uint8_t *d, int32_t *outlen) {
  int32_t room = *outlen > 0 ? *outlen : 0;
  int32_t units = nb / 2;
  uint8_t sub = (uint8_t)(h->subst & 0xFF);
  wrcode rc = 0;
  switch (b) {
    case WZTX_UTF32LE:
    case WZTX_UTF32BE: {
      int32_t k = units;
      if (2 * nb > room) {
        h->length = 2 * nb;
        k = room / 4;
        rc = WZETRUNC;
      }
      for (int32_t i = 0; i < k; i++) {
        uint8_t *o = d + 4 * i;
        if (b == WZTX_UTF32LE) o[0] = (uint8_t)u[i], o[1] = (uint8_t)(u[i] >> 8), o[2] = 0, o[3] = 0;
        else o[0] = 0, o[1] = 0, o[2] = (uint8_t)(u[i] >> 8), o[3] = (uint8_t)u[i];
      }
      *outlen = 4 * k;
      return rc;
    }
    case WZTX_UTF16LE:
    case WZTX_UTF16BE: {
      int32_t k = nb;
      if (nb > room) {
        h->length = nb;
        k = room;
        rc = WZETRUNC;
      }
      if (b == WZTX_UTF16LE) memcpy(d, u, (size_t)k);
      else
        for (int32_t i = 0; i < k; i++) d[i] = (uint8_t)(i & 1 ? u[i / 2] : u[i / 2] >> 8);
      *outlen = k;
      return rc;
    }
    case WZTX_UTF8:
      return via_utf(vztxutf, h, 0, u, nb, d, outlen);
    case 161:
      return via_utf(vztxute, h, 0, u, nb, d, outlen);
    case 162:
      return via_utf(vztxucs, h, 0, u, nb, d, outlen);
  }
  int32_t w = vztx_width(b);
  if (w > 0) return via_cvt(h, WZTX_UTF16LE, b, u, nb, d, outlen);
  const uint8_t *const *rev = nullptr;
  if (b != WZTX_WLT1 && b != WZTX_ASCII && b != WZTX_LAT1) {
    rev = w == 0 ? u2e_cei[b] : nullptr;
    if (!rev) {
      *outlen = 0;
      return WZENOTBL;
    }
  }
  int32_t k = units;
  if (units > room) {
    h->length = units;
    k = room;
    rc = WZETRUNC;
  }
  bool subst = false;
  if (b == WZTX_WLT1) {
    for (int32_t i = 0; i < k; i++) {
      int32_t c = wlt1_code(u[i]);
      if (c < 0) c = sub, subst = true;
      d[i] = (uint8_t)c;
    }
  } else if (!rev) {
    subst = vztxunlo(u, k, sub, d) != 0;
  } else {
    for (int32_t i = 0; i < k; i++) {
      u16 v = u[i];
      const uint8_t *page = rev[v >> 8];
      uint8_t c = page ? page[v & 0xFF] : 0;
      if (c == 0 && v != 0) c = sub, subst = true;
      d[i] = c;
    }
  }
  *outlen = k;
  return rc ? rc : subst ? WZWSUBST : wrcode(0);
}

// Single-byte to single-byte without the units in between: each source
// byte's unit, then the target's byte of that unit, as stages one and two
// give them (the same substitutions, the same answers). An input longer
// than the 256 codes is translated through a table built first. Output
// that starts inside the input is written back to front, so that every
// input byte is read before an output byte lands on it (the units in
// scratch space keep the input whole the same way).
bool sbcs_source(int32_t a) {
  if (a == WZTX_WLT1 || a == WZTX_ASCII || a == WZTX_LAT1) return true;
  if (a == WZTX_UTF8 || a == 161 || a == 162 || (a >= WZTX_UTF16BE && a <= WZTX_UTF32LE)) return false;
  return vztx_width(a) == 0 && e2u_cei[a];
}
bool sbcs_target(int32_t b) {
  if (b == WZTX_WLT1 || b == WZTX_ASCII || b == WZTX_LAT1) return true;
  if (b == WZTX_UTF8 || b == 161 || b == 162 || (b >= WZTX_UTF16BE && b <= WZTX_UTF32LE)) return false;
  return vztx_width(b) == 0 && u2e_cei[b];
}
inline u16 unit_of(int32_t a, uint8_t c) {
  if (a == WZTX_ASCII || a == WZTX_LAT1) return c;
  if (a == WZTX_WLT1) return c >= 0x80 && c <= 0x9F ? (u16)(wlt1_high[c - 0x80] << 8 | wlt1_low[c - 0x80]) : c;
  return e2u_cei[a][c];
}
// The target's byte of unit v, or -1 when it has none.
inline int32_t code_of(int32_t b, u16 v) {
  if (b == WZTX_WLT1) return wlt1_code(v);
  if (b == WZTX_ASCII || b == WZTX_LAT1) return v < 0x100 ? v : -1;
  const uint8_t *page = u2e_cei[b][v >> 8];
  uint8_t c = page ? page[v & 0xFF] : 0;
  return c == 0 && v != 0 ? -1 : c;
}

// Whether both sides go by their code-page tables (the target by a reverse
// table); those pairs run through vztxpair or vztxmapz.
bool common_pair(int32_t a, int32_t b) {
  return a != WZTX_WLT1 && b != WZTX_WLT1 && b != WZTX_ASCII && b != WZTX_LAT1;
}
// Any pair, in either direction; bad, when given, receives 1 for each
// substituted byte.
bool pair_bytes(int32_t a, int32_t b, const uint8_t *s, int32_t n, uint8_t *d, uint8_t sub, uint8_t *bad,
                bool back) {
  if (common_pair(a, b) && a != WZTX_ASCII && a != WZTX_LAT1)
    return vztxpair(e2u_cei[a], u2e_cei[b], sub, s, n, d, bad) != 0;
  bool any = false;
  for (int32_t j = 0; j < n; j++) {
    int32_t i = back ? n - 1 - j : j;
    int32_t o = code_of(b, unit_of(a, s[i]));
    if (bad) bad[i] = o < 0;
    if (o < 0) o = sub, any = true;
    d[i] = (uint8_t)o;
  }
  return any;
}

wrcode sbcs_direct(WZTXHDL *h, int32_t a, int32_t b, const uint8_t *s, int32_t inlen, uint8_t *d, int32_t *outlen) {
  int32_t room = *outlen > 0 ? *outlen : 0;
  uint8_t sub = (uint8_t)(h->subst & 0xFF);
  wrcode rc = 0;
  int32_t k = inlen;
  if (inlen > room) {
    h->length = inlen;
    k = room;
    rc = WZETRUNC;
  }
  bool subst;
  if ((a == WZTX_ASCII || a == WZTX_LAT1) && common_pair(a, b)) {
    // Every byte is its own unit, so one page of the target's table serves.
    const uint8_t *page = u2e_cei[b][0];
    if (page) subst = vztxmapz(page, sub, s, k, d) != 0;
    else subst = pair_bytes(a, b, s, k, d, sub, nullptr, d > s && d < s + k);
  } else if (k > 256) {
    uint8_t tab[256], bad[256];
    bool nbad = pair_bytes(a, b, identity, 256, tab, sub, bad, false);
    subst = vztxmap(tab, nbad ? bad : nullptr, s, k, d) != 0;
  } else {
    subst = pair_bytes(a, b, s, k, d, sub, nullptr, d > s && d < s + k);
  }
  *outlen = k;
  return rc ? rc : subst ? WZWSUBST : wrcode(0);
}

// UTF-8 into a single-byte target in pieces of up to VZTX_PIECE input
// bytes, each piece's units converted at once, so that the units stay in
// the cache instead of twice the input's length going out and back. A
// piece ends where a character starts and the one before it is whole (an
// ASCII byte, or a lead byte with all its continuation bytes), so every
// piece decodes as it would inside the whole input; the image stops at
// invalid input, and so do the pieces. The answers are those of the whole
// input: the bytes that fit, the need (all units) in the handle on a short
// output, the substitution warning, stage one's code kept when stage two
// answers 0. Output that starts inside the input takes the whole road.
enum : int32_t { VZTX_PIECE = 8192 };
bool clean_cut(const uint8_t *s, int32_t lo, int32_t e) {
  if ((s[e] & 0xC0) == 0x80) return false;
  if (s[e - 1] < 0x80) return true;
  for (int32_t k = 1; k <= 4 && e - k >= lo; k++) {
    uint8_t c = s[e - k];
    if ((c & 0xC0) == 0x80) continue;
    int32_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    return n == k;
  }
  return false;
}
bool utf8_pieces(int32_t a, int32_t b, const uint8_t *s, int32_t inlen, const uint8_t *d) {
  return a == WZTX_UTF8 && inlen > VZTX_PIECE && (d <= s || d >= s + inlen) && sbcs_target(b);
}
wrcode utf8_sbcs(WZTXHDL *h, int32_t b, const uint8_t *s, int32_t inlen, uint8_t *d, int32_t *outlen) {
  int32_t room = *outlen > 0 ? *outlen : 0;
  VZTX_SCRATCH sc;
  int32_t cap = VZTX_PIECE;
  u16 *u = (u16 *)vztx_scratch(&sc, h->owner, 2 * cap + 4);
  if (!u) {
    *outlen = 0;
    return W_ENOMEM;
  }
  int32_t written = 0, units = 0;
  wrcode rc1 = 0;
  bool cut = false, subst = false;
  for (int32_t off = 0; off < inlen;) {
    int32_t end = off + cap < inlen ? off + cap : inlen;
    if (end < inlen) {
      int32_t e = end;
      while (e > end - 64 && !clean_cut(s, off, e)) e--;
      if (e > end - 64) end = e;
      else {
        // No clean end near: the rest in one piece.
        vztx_release(&sc);
        cap = inlen - off;
        end = inlen;
        u = (u16 *)vztx_scratch(&sc, h->owner, 2 * cap + 4);
        if (!u) {
          *outlen = 0;
          return W_ENOMEM;
        }
      }
    }
    int32_t nb = 2 * (end - off) + 4;
    wrcode r = via_utf(vztxutf, h, 1, s + off, end - off, u, &nb);
    if (r != 0 && r != WZETRUNC && r != WZWSUBST && r != WZEBDSTR) {
      vztx_release(&sc);
      *outlen = 0;
      return r;
    }
    if (!cut) {
      int32_t o = room - written;
      wrcode r2 = from_units(h, b, u, nb, d + written, &o);
      written += o;
      if (r2 == WZETRUNC) cut = true;
      else if (r2 == WZWSUBST) subst = true;
    }
    units += nb / 2;
    if (r != 0) rc1 = r;
    if (r != 0 && r != WZWSUBST) break;
    off = end;
  }
  vztx_release(&sc);
  *outlen = written;
  wrcode rc = 0;
  if (cut) {
    h->length = units;
    rc = WZETRUNC;
  } else if (subst) {
    rc = WZWSUBST;
  }
  return rc ? rc : rc1;
}

}  // namespace

extern "C" wrcode vztxtr(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen) {
  if (inlen < 0) inlen = 0;
  int32_t a = h->from, b = h->to;
  if (a == b) return __wztxtr_copyit(h, in, inlen, out, outlen);
  if (sbcs_source(a) && sbcs_target(b))
    return sbcs_direct(h, a, b, (const uint8_t *)in, inlen, (uint8_t *)out, outlen);
  if (utf8_pieces(a, b, (const uint8_t *)in, inlen, (const uint8_t *)out))
    return utf8_sbcs(h, b, (const uint8_t *)in, inlen, (uint8_t *)out, outlen);
  VZTX_SCRATCH s;
  u16 *u = (u16 *)vztx_scratch(&s, h->owner, 2 * inlen + 4);
  if (!u) {
    *outlen = 0;
    return W_ENOMEM;
  }
  int32_t nb = 0;
  wrcode rc1 = to_units(h, a, (const uint8_t *)in, inlen, u, &nb);
  wrcode rc = rc1;
  if (rc1 == 0 || rc1 == WZETRUNC || rc1 == WZWSUBST || rc1 == WZEBDSTR) {
    rc = from_units(h, b, u, nb, (uint8_t *)out, outlen);
    if (rc == 0) rc = rc1;
  } else {
    *outlen = 0;
  }
  vztx_release(&s);
  return rc;
}
