/* The data-representation services of QELWZX (wzxrep.h): this machine's
   representation, comparison under a mask, and conversion of a record
   through a map of items: one 32-bit word an item, the kind in the top byte
   (7 raw bytes, 6 text, 5 8-byte floats, 0x1B 4-byte integers, 0x01 4-byte
   counts), the count in the low half (bytes for raw and text, values for
   numbers); the map opens with 0x09000000 and ends with 0x0A000000.
   Numbers are byte-swapped when the two byte orders differ, texts mapped
   between ASCII and EBCDIC through the C library's converter when the two
   sets differ; raw items and whatever the map does not cover are copied.

   The conversion request (52 words): 0 map, 1 source representation,
   2 target representation, 9 kind (3), 10 input, 11 its length, 12 output,
   13 its length; word 20 is this image's mark of an open request. */
#include <iconv.h>
#include <string.h>
#include "wzxrep.h"

enum { RQ_MAP = 0, RQ_FROM = 1, RQ_TO = 2, RQ_KIND = 9, RQ_IN = 10, RQ_INLEN = 11, RQ_OUT = 12,
       RQ_OUTLEN = 13, RQ_MARK = 20 };
enum { MAP_BEGIN = 0x09000000u, MAP_END = 0x0A000000u, OPEN_MARK = 0x57525850u };
enum { WZX_FAIL = (int)0x80000805u };

static int native_order(void) {
  uint16_t one = 1;
  return *(uint8_t *)&one ? WZX_LITTLE : WZX_BIG;
}

void wzx_make_rep(uint8_t *rep, int order, int charset) {
  memset(rep, 0, WZX_REPLEN);
  rep[0] = 1;
  rep[1] = (uint8_t)order;
  rep[2] = (uint8_t)charset;
  rep[3] = 4;
  rep[4] = 1;
  rep[7] = 4;
  memcpy(rep + 9, "QELR", 4);
}

/* Not given: all zero or all blank. */
static int unset(const uint8_t *rep) {
  int zero = 1, blank = 1;
  for (int i = 0; i < WZX_REPLEN; i++) {
    if (rep[i] != 0) zero = 0;
    if (rep[i] != ' ') blank = 0;
  }
  return zero || blank;
}

static int order_of(const uint8_t *rep) { return unset(rep) ? native_order() : rep[1]; }
static int set_of(const uint8_t *rep) { return unset(rep) ? WZX_ASCII : rep[2]; }

int wzr_devq(void *rep, int arg) {
  (void)arg;
  if (rep) wzx_make_rep((uint8_t *)rep, native_order(), WZX_ASCII);
  return 0;
}

int wzr_rdif(const uint8_t *a, const uint8_t *b, const uint8_t *mask) {
  if (!a || !b) return 1;
  for (int i = 0; i < WZX_REPLEN; i++) {
    uint8_t m = mask ? mask[i] : 0xFF;
    if ((a[i] ^ b[i]) & m) return 1;
  }
  return 0;
}

int wzr_ncap(const uint8_t *rep, int a, int b) {
  (void)a;
  (void)b;
  if (!rep) return 1;
  if (unset(rep)) return 0;
  if (rep[0] != 1 || rep[4] != 1 || rep[7] != 4) return 1;
  if (rep[1] != WZX_LITTLE && rep[1] != WZX_BIG) return 1;
  if (rep[2] != WZX_ASCII && rep[2] != WZX_EBCDIC) return 1;
  return 0;
}

int wzr_inqt(const uint8_t *rep, uint32_t type, int32_t *size, int32_t *align) {
  int32_t s = type == 0x5000000u ? 8 : 4;
  int32_t al = 4;
  if (type == 0x5000000u && rep && !unset(rep) && rep[3]) al = rep[3];
  if (size) *size = s;
  if (align) *align = al;
  return 0;
}

/* The representation that a header's data is in: the current form, else the
   earlier one. Non-zero when it differs from this machine's. */
int wzr_v829(const uint8_t *early, const uint8_t *rep, int a, int b) {
  (void)a;
  (void)b;
  const uint8_t *r = rep && !unset(rep) ? rep : early;
  if (!r || unset(r)) return 0;
  return r[1] != native_order() || r[2] != WZX_ASCII;
}

int wzr_v928(const uint8_t *rep, uint8_t *early, int a, int b) {
  (void)a;
  (void)b;
  if (rep && early) memcpy(early, rep, WZX_REPLEN);
  return 0;
}

/* The two single-byte tables, made once from the converter. */
static uint8_t to_ebcdic[256], from_ebcdic[256];
static int tables_made;

static int make_tables(void) {
  if (tables_made) return tables_made > 0;
  iconv_t a2e = iconv_open("IBM037", "ISO-8859-1");
  iconv_t e2a = iconv_open("ISO-8859-1", "IBM037");
  if (a2e == (iconv_t)-1 || e2a == (iconv_t)-1) {
    if (a2e != (iconv_t)-1) iconv_close(a2e);
    if (e2a != (iconv_t)-1) iconv_close(e2a);
    tables_made = -1;
    return 0;
  }
  for (int c = 0; c < 256; c++) {
    char in = (char)c, out = '?';
    char *ip = &in, *op = &out;
    size_t il = 1, ol = 1;
    if (iconv(a2e, &ip, &il, &op, &ol) == (size_t)-1) out = 0x6F; /* EBCDIC '?' */
    to_ebcdic[c] = (uint8_t)out;
    in = (char)c;
    out = '?';
    ip = &in;
    op = &out;
    il = ol = 1;
    if (iconv(e2a, &ip, &il, &op, &ol) == (size_t)-1) out = '?';
    from_ebcdic[c] = (uint8_t)out;
  }
  iconv_close(a2e);
  iconv_close(e2a);
  tables_made = 1;
  return 1;
}

static void swap(uint8_t *p, int n) {
  for (int i = 0; i < n / 2; i++) {
    uint8_t t = p[i];
    p[i] = p[n - 1 - i];
    p[n - 1 - i] = t;
  }
}

static const uint8_t *rep_at(uint32_t w) { return (const uint8_t *)(uintptr_t)w; }

int wzr_open(uint32_t *req) {
  if (!req) return WZX_FAIL;
  const uint32_t *map = (const uint32_t *)(uintptr_t)req[RQ_MAP];
  const uint8_t *from = rep_at(req[RQ_FROM]), *to = rep_at(req[RQ_TO]);
  if (!map || map[0] != MAP_BEGIN || !from || !to || req[RQ_KIND] != 3) return WZX_FAIL;
  if (!req[RQ_IN] || !req[RQ_OUT] || req[RQ_OUTLEN] < req[RQ_INLEN]) return WZX_FAIL;
  if (wzr_ncap(from, 0, 0) || wzr_ncap(to, 0, 0)) return WZX_FAIL;
  if (set_of(from) != set_of(to) && !make_tables()) return WZX_FAIL;
  req[RQ_MARK] = OPEN_MARK;
  return 0;
}

int wzr_exec(uint32_t *req) {
  if (!req || req[RQ_MARK] != OPEN_MARK) return WZX_FAIL;
  const uint32_t *map = (const uint32_t *)(uintptr_t)req[RQ_MAP];
  const uint8_t *from = rep_at(req[RQ_FROM]), *to = rep_at(req[RQ_TO]);
  const uint8_t *in = (const uint8_t *)(uintptr_t)req[RQ_IN];
  uint8_t *out = (uint8_t *)(uintptr_t)req[RQ_OUT];
  uint32_t len = req[RQ_INLEN];
  if (in != out) memmove(out, in, len);
  int swapping = order_of(from) != order_of(to);
  const uint8_t *table = 0;
  if (set_of(from) != set_of(to)) table = set_of(to) == WZX_EBCDIC ? to_ebcdic : from_ebcdic;
  uint32_t off = 0;
  for (const uint32_t *w = map + 1; *w != MAP_END; w++) {
    uint32_t kind = *w >> 24, count = *w & 0xFFFFu, size;
    switch (kind) {
      case 7: case 6: size = count; break;
      case 5: size = count * 8; break;
      case 0x1B: case 0x01: size = count * 4; break;
      default: return WZX_FAIL;
    }
    if (size > len || off > len - size) return WZX_FAIL;
    uint8_t *p = out + off;
    if (kind == 6 && table)
      for (uint32_t i = 0; i < size; i++) p[i] = table[p[i]];
    else if (kind == 5 && swapping)
      for (uint32_t i = 0; i < count; i++) swap(p + 8 * i, 8);
    else if ((kind == 0x1B || kind == 0x01) && swapping)
      for (uint32_t i = 0; i < count; i++) swap(p + 4 * i, 4);
    off += size;
  }
  return 0;
}

int wzr_clos(uint32_t *req) {
  if (req) req[RQ_MARK] = 0;
  return 0;
}
