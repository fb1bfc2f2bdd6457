/* QELWZTX, the stand-in transcoding image (module 21). Its names come from
   the system's copy of the encoding table in the transcoding block: slot 6
   the number of a short or long name, slot 7 the short (kind 1) or long
   (kind 2) name of a number. Slot 23 converts UTF-8 to 16-bit Unicode
   units (direction 1) and back (0) natively; slot 14 converts between two
   multi-byte encodings (or one and UTF-16LE) through iconv by the rows'
   IANA names, else their long names. UTF-EBCDIC and the compressed form (slots 21, 22) are not
   offered: 0x8000201A. Invalid input answers 0x80002006; a short output
   0x80002011 with the length needed in the handle's length field. */
#include <errno.h>
#include <iconv.h>
#include "image.h"
#include "qxtxlayout.h"

enum { RC_TRUNC = 0x80002011u, RC_NOTBL = 0x8000201Au, RC_BAD = 0x80002006u, RC_SUBST = 0x2025u };

static const unsigned char *row(int32_t e) {
  unsigned char *b = (unsigned char *)(uintptr_t)qi_gcb[QX_GCB_TXGCB];
  if (!b || e < 0 || e >= QX_NENC || *(int32_t *)(b + QX_TX_CACHESIZE) != 15) return 0;
  return b + QX_TX_EINFO + QX_ER_SIZE * e;
}

static int lower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

static int same_name(const unsigned char *t, int32_t tlen, const char *name, int32_t len) {
  if (tlen != len) return 0;
  for (int32_t i = 0; i < len; i++)
    if (lower(t[i]) != lower((unsigned char)name[i])) return 0;
  return 1;
}

static uint32_t cei(const char *name, int32_t len, int32_t *number) {
  while (len > 0 && name[len - 1] == ' ') len--;
  for (int32_t e = 1; e < QX_NENC; e++) {
    const unsigned char *r = row(e);
    if (!r) return RC_NOTBL;
    int32_t sl = 0;
    while (sl < 4 && r[QX_ER_SHORT + sl] && r[QX_ER_SHORT + sl] != ' ') sl++;
    if ((sl && same_name(r + QX_ER_SHORT, sl, name, len)) ||
        same_name(r + QX_ER_LONG, *(const int32_t *)(r + QX_ER_LONGLEN), name, len)) {
      *number = e;
      return 0;
    }
  }
  return RC_NOTBL;
}

static uint32_t cnm(int32_t number, int32_t kind, char *name, int32_t *len) {
  const unsigned char *r = row(number);
  if (!r || (kind != 1 && kind != 2)) return RC_NOTBL;
  if (kind == 1) {
    if (*len < 4) return RC_TRUNC;
    memcpy(name, r + QX_ER_SHORT, 4);
    for (int i = 0; i < 4; i++)
      if (!name[i]) name[i] = ' ';
    *len = 4;
    return 0;
  }
  int32_t n = *(const int32_t *)(r + QX_ER_LONGLEN);
  if (n > *len) n = *len;
  memcpy(name, r + QX_ER_LONG, (size_t)n);
  *len = n;
  return 0;
}

/* Where the processor has the byte permutes and compresses of 512-bit
   vectors: a block of 64 bytes that holds only ASCII and whole two-byte
   characters (lead 0xC2-0xDF, one continuation byte) becomes its units at
   once, the unit of each character taken at its first byte and the others
   squeezed out; the answer is the number of input bytes taken (64, or 63
   when the last byte leads a character the next block holds), 0 when the
   block holds anything else. s + 64 must be readable; the units go to d,
   no further than two bytes a byte taken. */
#define QX_VEC __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt")))
#include <immintrin.h>
static int vec_ok(void) { return __builtin_cpu_supports("avx512vbmi2"); }
QX_VEC static int32_t two_byte_block(const unsigned char *s, unsigned char *d, int32_t *units) {
  __m512i x = _mm512_loadu_si512(s), nx = _mm512_loadu_si512(s + 1);
  __mmask64 asc = ~_mm512_movepi8_mask(x);
  __mmask64 cont = _mm512_cmpeq_epi8_mask(_mm512_and_si512(x, _mm512_set1_epi8((char)0xC0)), _mm512_set1_epi8((char)0x80));
  __mmask64 lead = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(x, _mm512_set1_epi8((char)0xC2)), _mm512_set1_epi8(0x1E));
  if ((asc | cont | lead) != ~(__mmask64)0 || cont != (lead << 1)) return 0;
  __mmask64 start = ~cont;
  int32_t took = 64;
  if (lead >> 63) start &= ~((__mmask64)1 << 63), took = 63;
  int32_t w = 0;
  for (int half = 0; half < 2; half++) {
    __m512i c = _mm512_cvtepu8_epi16(half ? _mm512_extracti64x4_epi64(x, 1) : _mm512_castsi512_si256(x));
    __m512i n = _mm512_cvtepu8_epi16(half ? _mm512_extracti64x4_epi64(nx, 1) : _mm512_castsi512_si256(nx));
    __mmask32 a = (__mmask32)(half ? asc >> 32 : asc), m = (__mmask32)(half ? start >> 32 : start);
    __m512i two = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(c, _mm512_set1_epi16(0x1F)), 6),
                                  _mm512_and_si512(n, _mm512_set1_epi16(0x3F)));
    __m512i u = _mm512_maskz_compress_epi16(m, _mm512_mask_blend_epi16(a, two, c));
    int32_t k = __builtin_popcount((unsigned)m);
    _mm512_mask_storeu_epi16(d + 2 * w, (__mmask32)(k == 32 ? ~0u : (1u << k) - 1), u);
    w += k;
  }
  *units = w;
  return took;
}

/* The other way: 32 units below U+0800 (so none a surrogate) become their
   one or two bytes at once, each unit's lead byte and its continuation
   byte side by side and the continuation squeezed out where there is none;
   the answer is the number of bytes written, -1 when a unit is U+0800 or
   above. */
QX_VEC static int32_t units_block(const unsigned char *s, unsigned char *d) {
  __m512i u = _mm512_loadu_si512(s);
  if (_mm512_cmpge_epu16_mask(u, _mm512_set1_epi16(0x800))) return -1;
  __mmask32 one = _mm512_cmplt_epu16_mask(u, _mm512_set1_epi16(0x80));
  __m512i lead = _mm512_mask_blend_epi16(one, _mm512_or_si512(_mm512_srli_epi16(u, 6), _mm512_set1_epi16(0xC0)), u);
  __m512i cont = _mm512_or_si512(_mm512_and_si512(u, _mm512_set1_epi16(0x3F)), _mm512_set1_epi16(0x80));
  __m512i pair = _mm512_or_si512(lead, _mm512_slli_epi16(cont, 8));
  /* Keep every even byte (the lead or the one byte), and the odd byte
     (the continuation) of a unit of two bytes. */
  __m512i kept = _mm512_or_si512(_mm512_maskz_set1_epi16((__mmask32)~one, (short)0xFF00), _mm512_set1_epi16(0x00FF));
  __mmask64 keep = _mm512_test_epi8_mask(kept, kept);
  int32_t n = 64 - __builtin_popcount((unsigned)one);
  __mmask32 lo = n >= 32 ? ~0u : (1u << n) - 1, hi = n >= 64 ? ~0u : n > 32 ? (1u << (n - 32)) - 1 : 0;
  _mm512_mask_storeu_epi8(d, _mm512_kunpackd((__mmask64)hi, (__mmask64)lo), _mm512_maskz_compress_epi8(keep, pair));
  return n;
}

/* UTF-8 to 16-bit units, or back; *hlen receives the need of a short run. */
static uint32_t utf(int32_t dir, const void *in, int32_t inlen, void *out, int32_t *outlen, int32_t *hlen) {
  int32_t from = hlen[1], to = hlen[2];
  int32_t room = *outlen > 0 ? *outlen : 0;
  const unsigned char *s = (const unsigned char *)in;
  unsigned char *d = (unsigned char *)out;
  int32_t w = 0, need = 0;
  uint32_t rc = 0;
  if (dir == 1) {
    if (from != 20) return *outlen = 0, RC_NOTBL;
    /* Room for a unit of every input byte: blocks of ASCII and two-byte
       characters at once where the processor allows, runs of ASCII without
       checks; after a block that holds more, 16 bytes the general way. */
    int fast = room >= 2 * inlen;
    int vec = fast && inlen >= 65 && vec_ok();
    int32_t retry = 0;
    for (int32_t i = 0; i < inlen;) {
      uint32_t c = s[i];
      if (vec && i >= retry && i + 65 <= inlen) {
        int32_t units;
        int32_t took = two_byte_block(s + i, d + w, &units);
        if (took) {
          w += 2 * units, need += 2 * units, i += took;
          continue;
        }
        retry = i + 16;
      }
      if (c < 0x80 && fast) {
        int32_t k = i;
        unsigned char *o = d + w;
        for (; k + 4 <= inlen; k += 4, o += 8) {  /* four ASCII bytes at a time */
          uint32_t x;
          memcpy(&x, s + k, 4);
          if (x & 0x80808080u) break;
          uint32_t lo = (x & 0xFFu) | (x & 0xFF00u) << 8, hi = (x >> 16 & 0xFFu) | (x >> 16 & 0xFF00u) << 8;
          memcpy(o, &lo, 4);
          memcpy(o + 4, &hi, 4);
        }
        for (; k < inlen && s[k] < 0x80; k++, o += 2) o[0] = s[k], o[1] = 0;
        w += 2 * (k - i), need += 2 * (k - i), i = k;
        continue;
      }
      int n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
      if (!n || i + n > inlen) { rc = RC_BAD; break; }
      uint32_t min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
      if (n > 1) c &= 0x3F >> (n - 1);
      int ok = 1;
      for (int k = 1; k < n; k++) {
        if ((s[i + k] & 0xC0) != 0x80) ok = 0;
        c = c << 6 | (s[i + k] & 0x3F);
      }
      if (!ok || (n > 1 && c < min) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) { rc = RC_BAD; break; }
      int units = c >= 0x10000 ? 2 : 1;
      need += 2 * units;
      if (need <= room && rc != RC_TRUNC) {
        if (units == 1) d[w] = (unsigned char)c, d[w + 1] = (unsigned char)(c >> 8);
        else {
          uint32_t v = c - 0x10000, hi = 0xD800 | v >> 10, lo = 0xDC00 | (v & 0x3FF);
          d[w] = (unsigned char)hi, d[w + 1] = (unsigned char)(hi >> 8);
          d[w + 2] = (unsigned char)lo, d[w + 3] = (unsigned char)(lo >> 8);
        }
        w += 2 * units;
      } else rc = RC_TRUNC;
      i += n;
    }
  } else {
    if (to != 20) return *outlen = 0, RC_NOTBL;
    /* Room for three bytes a unit: runs of ASCII go without checks. */
    int fast = room / 3 >= inlen / 2;
    int vec = fast && inlen >= 64 && vec_ok();
    int32_t retry = 0;
    for (int32_t i = 0; i + 1 < inlen;) {
      if (vec && i >= retry && i + 64 <= inlen) {
        int32_t n = units_block(s + i, d + w);
        if (n >= 0) {
          w += n, need += n, i += 64;
          continue;
        }
        retry = i + 32;
      }
      if (fast && s[i] < 0x80 && s[i + 1] == 0) {
        int32_t k = i;
        while (k + 1 < inlen && s[k] < 0x80 && s[k + 1] == 0) d[w++] = s[k], k += 2;
        need += (k - i) / 2, i = k;
        continue;
      }
      uint32_t c = s[i] | (uint32_t)s[i + 1] << 8;
      i += 2;
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < inlen) {
        uint32_t lo = s[i] | (uint32_t)s[i + 1] << 8;
        if (lo >= 0xDC00 && lo <= 0xDFFF) c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00), i += 2;
      }
      if (c >= 0xD800 && c <= 0xDFFF) { rc = RC_BAD; break; }
      int n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
      need += n;
      if (need <= room && rc != RC_TRUNC) {
        if (n == 1) d[w] = (unsigned char)c;
        else if (n == 2) d[w] = 0xC0 | c >> 6, d[w + 1] = 0x80 | (c & 0x3F);
        else if (n == 3) d[w] = 0xE0 | c >> 12, d[w + 1] = 0x80 | (c >> 6 & 0x3F), d[w + 2] = 0x80 | (c & 0x3F);
        else
          d[w] = 0xF0 | c >> 18, d[w + 1] = 0x80 | (c >> 12 & 0x3F), d[w + 2] = 0x80 | (c >> 6 & 0x3F),
          d[w + 3] = 0x80 | (c & 0x3F);
        w += n;
      } else rc = RC_TRUNC;
    }
  }
  *outlen = w;
  if (rc == RC_TRUNC) *hlen = need;
  return rc;
}

static uint32_t ute(int32_t dir, const void *in, int32_t inlen, void *out, int32_t *outlen, int32_t *hlen) {
  *outlen = 0;
  return RC_NOTBL;
}

/* The names iconv may know an encoding by: the row's IANA name, else (and
   when iconv does not know that one) its long name, which for the Asian
   encodings that have no IANA name is the common one ("shift-jis",
   "euc-tw", "ibm-939"). Kind 0 is the first name, 1 the second. */
static const char *iconv_name(int32_t e, int kind, char *buf) {
  if (e == 25) return kind == 0 ? "UTF-16LE" : 0;
  if (e == 24) return kind == 0 ? "UTF-16BE" : 0;
  const unsigned char *r = row(e);
  if (!r) return 0;
  int at = kind == 0 ? QX_ER_IANA : QX_ER_LONG, lenat = kind == 0 ? QX_ER_IANALEN : QX_ER_LONGLEN;
  int32_t n = *(const int32_t *)(r + lenat);
  if (n <= 0 || n > 31) return 0;
  memcpy(buf, r + at, (size_t)n);
  buf[n] = 0;
  return buf;
}

/* A converter between the two encodings under the first names iconv knows. */
static iconv_t open_converter(int32_t from, int32_t to) {
  char fb[32], tb[32];
  for (int i = 0; i < 2; i++) {
    const char *fn = iconv_name(from, i, fb);
    if (!fn) continue;
    for (int j = 0; j < 2; j++) {
      const char *tn = iconv_name(to, j, tb);
      if (!tn) continue;
      iconv_t cd = iconv_open(tn, fn);
      if (cd != (iconv_t)-1) return cd;
    }
  }
  return (iconv_t)-1;
}

/* The length of the source character at p that iconv refused: the fewest
   bytes (up to four) that convert alone into one character, else 1 (an
   invalid byte). A character the target cannot hold is replaced whole, not
   byte by byte. The probe converts the source into 32-bit characters; it
   starts from the initial shift state, so a refused character inside a
   shifted run counts as one byte. */
static size_t char_len(int32_t from, iconv_t *probe, const char *p, size_t left) {
  if (*probe == (iconv_t)-1) *probe = open_converter(from, 27);
  if (*probe == (iconv_t)-1) return 1;
  for (size_t n = 1; n <= 4 && n <= left; n++) {
    char buf[16], *ip = (char *)p, *op = buf;
    size_t il = n, ol = sizeof buf;
    iconv(*probe, 0, 0, 0, 0);
    size_t r = iconv(*probe, &ip, &il, &op, &ol);
    if (r != (size_t)-1 && il == 0 && op - buf == 4) return n;
    if (r == (size_t)-1 && errno == EILSEQ) return 1;
  }
  return 1;
}

/* A multi-byte conversion through iconv: a character the target cannot
   hold, or an invalid sequence, becomes the substitution character (0x2025);
   a sequence cut by the end of the input is invalid input. */
static uint32_t cvt(struct qx_hdl *h, const void *in, int32_t inlen, void *out, int32_t *outlen) {
  int32_t room = *outlen > 0 ? *outlen : 0;
  *outlen = 0;
  iconv_t cd = open_converter(h->from, h->to), probe = (iconv_t)-1;
  if (cd == (iconv_t)-1) return RC_NOTBL;
  char *ip = (char *)in, *op = (char *)out;
  size_t il = (size_t)(inlen > 0 ? inlen : 0), ol = (size_t)room;
  uint32_t rc = 0;
  unsigned char sub[2];
  size_t sublen = 1;
  if (h->to == 25) sub[0] = 0xFD, sub[1] = 0xFF, sublen = 2;
  else if (h->to == 24) sub[0] = 0xFF, sub[1] = 0xFD, sublen = 2;
  else sub[0] = (unsigned char)h->subst;
  while (il > 0) {
    if (iconv(cd, &ip, &il, &op, &ol) != (size_t)-1) break;
    if (errno == E2BIG) { rc = RC_TRUNC; break; }
    if (errno == EINVAL) { rc = RC_BAD; break; }
    if (ol < sublen) { rc = RC_TRUNC; break; }
    memcpy(op, sub, sublen);
    size_t skip = char_len(h->from, &probe, ip, il);
    op += sublen, ol -= sublen, ip += skip, il -= skip;
    rc = RC_SUBST;
  }
  if (rc != RC_TRUNC) {
    size_t fl = ol;
    if (iconv(cd, 0, 0, &op, &ol) == (size_t)-1 && errno == E2BIG) rc = RC_TRUNC;
    (void)fl;
  }
  *outlen = (int32_t)(op - (char *)out);
  if (rc == RC_TRUNC) {
    /* The need: what is written plus the rest converted into scratch. */
    size_t total = (size_t)*outlen;
    char scratch[1024];
    while (il > 0) {
      char *sp = scratch;
      size_t sl = sizeof scratch;
      size_t r = iconv(cd, &ip, &il, &sp, &sl);
      total += sizeof scratch - sl;
      if (r != (size_t)-1) break;
      if (errno == E2BIG) continue;
      if (errno == EINVAL) break;
      size_t skip = char_len(h->from, &probe, ip, il);
      ip += skip, il -= skip, total += sublen;
    }
    char *sp = scratch;
    size_t sl = sizeof scratch;
    iconv(cd, 0, 0, &sp, &sl);
    total += sizeof scratch - sl;
    h->length = (int32_t)total;
  }
  iconv_close(cd);
  if (probe != (iconv_t)-1) iconv_close(probe);
  return rc;
}

static int wztx_end(void) { return 0; }

static word vector[3 + 24];

static int wztx_entry(word a, word b) {
  if (a || b) return 0;
  word *v = vector + 3;
  v[1] = (word)(uintptr_t)wztx_end;
  v[6] = (word)(uintptr_t)cei;
  v[7] = (word)(uintptr_t)cnm;
  v[14] = (word)(uintptr_t)cvt;
  v[21] = (word)(uintptr_t)ute;
  v[22] = (word)(uintptr_t)ute;
  v[23] = (word)(uintptr_t)utf;
  return qi_export(21, vector);
}

static struct qi_mod mod = {0, 0, 0, {'q', 'e', 'l', 'w', 'z', 't', 'x', ' '}, 0, wztx_entry, 1, 0, 0, 0};
static struct qi_mod *mods[] = {&mod, 0};
QI_INFO(info, QI_MAGIC, QI_MODLIST, mods);
QI_MAIN(info)
