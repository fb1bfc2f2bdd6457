// fmt: the system's formatter. A length-counted format with 32-bit argument
// words becomes text of at most room bytes, always followed by a zero byte.
// Conversions: %% s b c d D X x n z y, each with an optional width (a number
// or '*'), an optional precision ('.' and a number or '*', or a '*' on its
// own) and an optional 'l' or 'L' that is ignored.
#include "vy.h"

namespace {

struct vy_out {
  char *p;
  int32_t pos, room;
  int32_t left() const { return room - pos; }
  bool put(const char *s, int32_t n) {
    if (n > left()) return false;
    memcpy(p + pos, s, (size_t)n);
    pos += n;
    return true;
  }
};

// Reads a decimal number at f[*i] as wzrlchr does (leading blanks and a sign
// allowed). 1 when a number was read, 0 when there is none, -1 when it
// overflows.
int vy_number(const char *f, int32_t flen, int32_t *i, int32_t *value) {
  int32_t used = 0, v = 0;
  wrcode rc = wzrlchr(f + *i, flen - *i, 1, &used, &v);
  if (rc == 0) {
    *i += used;
    *value = v;
    return 1;
  }
  return rc == WZEOFLOW ? -1 : 0;
}

const char k_hex[] = "0123456789ABCDEF";

// Digits of v in base 10 or 16, most significant first; returns the count.
int32_t vy_digits(uint32_t v, int base, char *d) {
  char t[10];
  int32_t n = 0;
  do {
    t[n++] = k_hex[v % (uint32_t)base];
    v /= (uint32_t)base;
  } while (v);
  for (int32_t k = 0; k < n; k++) d[k] = t[n - 1 - k];
  return n;
}

// Right-aligned number, blanks up to the width; the room must hold
// max(width, 10) bytes.
bool vy_number_out(vy_out &o, uint32_t v, int base, int32_t width) {
  int32_t need = width > 10 ? width : 10;
  if (o.left() < need) return false;
  char d[10];
  int32_t n = vy_digits(v, base, d);
  if (width > n) {
    memset(o.p + o.pos, ' ', (size_t)(width - n));
    o.pos += width - n;
  }
  return o.put(d, n);
}

// Exactly w hexadecimal digits, zero-filled, the low-order w digits kept.
bool vy_hexfixed(vy_out &o, uint32_t v, int32_t w) {
  if (o.left() < w) return false;
  for (int32_t k = w - 1; k >= 0; k--) {
    o.p[o.pos + k] = k_hex[v & 0xF];
    v = v >> 4;  // beyond eight digits only zeros remain
  }
  o.pos += w;
  return true;
}

bool vy_char(vy_out &o, uint8_t c) {
  if (o.left() < 5) return false;
  char t[5];
  int32_t n = 0;
  if (c >= 0x80) {
    t[n++] = 'M';
    t[n++] = '-';
    c = (uint8_t)(c - 0x80);
  }
  if (c < 0x20) {
    t[n++] = '^';
    t[n++] = (char)(c + 0x40);
  } else if (c == 0x7F) {
    t[n++] = 'D';
    t[n++] = 'E';
    t[n++] = 'L';
  } else {
    t[n++] = (char)c;
  }
  return o.put(t, n);
}

// Member name: level bits 1 library, 2 name, 4 type; levels 1, 2, 3, 6 and 7.
bool vy_member(vy_out &o, const YP_MEMNAME *m, int32_t level) {
  if (!m) return true;
  if (level != 1 && level != 2 && level != 3 && level != 6 && level != 7) return true;
  bool first = true;
  auto piece = [&](const char *s, int32_t n) {
    if (!first && !o.put(".", 1)) return false;
    first = false;
    return o.put(s, wzstrip(s, n));
  };
  int32_t nl = m->namelen;
  if (nl < 0) nl = 0;
  if (nl > (int32_t)sizeof m->name) nl = (int32_t)sizeof m->name;
  if ((level & 1) && !piece(m->lib, 8)) return false;
  if ((level & 2) && !piece(m->name, nl)) return false;
  if ((level & 4) && !piece(m->type, 8)) return false;
  return true;
}

}  // namespace

extern "C" int32_t fmt(char *out, int32_t room, const char *f, int32_t flen, const word *args) {
  return vy_fmtcut(out, room, f, flen, args, -1);
}

int32_t vy_fmtcut(char *out, int32_t room, const char *f, int32_t flen, const word *args,
                  int32_t cut) {
  if (!out || room < 0) return -1;
  vy_out o{out, 0, room};
  bool ok = true;
  int32_t i = 0;
  if (!f) flen = 0;
  while (ok && i < flen) {
    if (o.left() == 0) {
      ok = false;
      break;
    }
    if (f[i] != '%') {
      o.p[o.pos++] = f[i++];
      continue;
    }
    if (++i >= flen) break;
    // Width.
    bool wgiven = false;
    int32_t width = 0;
    if (f[i] == '*') {
      width = (int32_t)*args++;
      wgiven = true;
      i++;
    } else {
      int r = vy_number(f, flen, &i, &width);
      if (r < 0) {
        ok = false;
        break;
      }
      wgiven = r > 0;
    }
    if (i >= flen) break;
    // Precision.
    bool pgiven = false;
    int32_t prec = 0;
    if (f[i] == '.') {
      if (++i >= flen) break;
      if (f[i] == '*') {
        prec = (int32_t)*args++;
        pgiven = true;
        i++;
      } else {
        int r = vy_number(f, flen, &i, &prec);
        if (r < 0) {
          ok = false;
          break;
        }
        pgiven = r > 0;
      }
    } else if (f[i] == '*') {
      prec = (int32_t)*args++;
      pgiven = true;
      i++;
    }
    if (i >= flen) break;
    if (f[i] == 'l' || f[i] == 'L')
      if (++i >= flen) break;
    char conv = f[i++];
    // A negative width or precision counts as not given, except as the level of z.
    int32_t level = wgiven ? width : 0;
    if (wgiven && width < 0) wgiven = false;
    if (pgiven && prec < 0) pgiven = false;
    switch (conv) {
      case '%':
        ok = o.put("%", 1);
        break;
      case 's': case 'S': {
        const char *s = (const char *)(uintptr_t)*args++;
        int32_t srclen = wgiven ? width : wzstlen(s);
        int32_t field = pgiven ? prec : srclen;
        if (cut >= 0 && field > cut) field = cut;
        if (field > o.left()) {
          ok = false;
          break;
        }
        vzmp(s, srclen, o.p + o.pos, field);
        o.pos += field;
        break;
      }
      case 'b': case 'B': {
        const char *s = (const char *)(uintptr_t)*args++;
        if (!s) break;
        int32_t n = wzstrip(s, wgiven ? width : wzstlen(s));
        if (cut >= 0 && n > cut) n = cut;
        ok = o.put(s, n);
        break;
      }
      case 'c': case 'C':
        ok = vy_char(o, (uint8_t)*args++);
        break;
      case 'd':
        ok = vy_number_out(o, *args++, 10, wgiven ? width : 0);
        break;
      case 'D':
        ok = vy_number_out(o, *args++, 16, wgiven ? width : 0);
        break;
      case 'x': case 'X':
        ok = wgiven ? vy_hexfixed(o, *args, width) : vy_number_out(o, *args, 16, 0);
        args++;
        break;
      case 'n': case 'N':
        ok = o.put("%n", 2);
        break;
      case 'z': case 'Z': {
        const char *t = (level == 0 || level == 1) ? "ERROR: " : level == 2 ? "WARNING: " : "NOTE: ";
        ok = o.put(t, wzstlen(t));
        break;
      }
      case 'y': case 'Y':
        ok = vy_member(o, (const YP_MEMNAME *)(uintptr_t)*args++, wgiven ? width : 7);
        break;
      default:
        break;  // an unknown conversion writes nothing and takes no argument
    }
  }
  if (ok && o.pos >= room) ok = false;  // a text that fills the room exactly does not fit
  o.p[o.pos] = 0;
  return ok ? o.pos : -1;
}
