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
    u16 high = 0;
    for (int32_t i = 0; i < k; i++) {
      u16 v = u[i];
      high |= (u16)(v >> 8);
      d[i] = v < 0x100 ? (uint8_t)v : sub;
    }
    subst = high != 0;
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
// than the 256 codes is translated through a table built first.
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
  bool subst = false;
  if (k > 256) {
    uint8_t tab[256], bad[256];
    int32_t nbad = 0;
    for (int32_t c = 0; c < 256; c++) {
      int32_t o = code_of(b, unit_of(a, (uint8_t)c));
      bad[c] = o < 0;
      nbad += o < 0;
      tab[c] = o < 0 ? sub : (uint8_t)o;
    }
    if (nbad == 0) {
      for (int32_t i = 0; i < k; i++) d[i] = tab[s[i]];
    } else {
      uint8_t anybad = 0;
      for (int32_t i = 0; i < k; i++) {
        uint8_t c = s[i];
        anybad |= bad[c];
        d[i] = tab[c];
      }
      subst = anybad != 0;
    }
  } else {
    for (int32_t i = 0; i < k; i++) {
      int32_t o = code_of(b, unit_of(a, s[i]));
      if (o < 0) o = sub, subst = true;
      d[i] = (uint8_t)o;
    }
  }
  *outlen = k;
  return rc ? rc : subst ? WZWSUBST : wrcode(0);
}

}  // namespace

extern "C" wrcode vztxtr(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen) {
  if (inlen < 0) inlen = 0;
  int32_t a = h->from, b = h->to;
  if (a == b) return __wztxtr_copyit(h, in, inlen, out, outlen);
  if (sbcs_source(a) && sbcs_target(b))
    return sbcs_direct(h, a, b, (const uint8_t *)in, inlen, (uint8_t *)out, outlen);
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
