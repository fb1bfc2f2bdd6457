// National language of the stand-in kernel library: the language object,
// character converters between encoding numbers on glibc iconv, the
// measure of a text of 32-bit characters in an encoding, locale objects
// and whether two encodings need a conversion. The encodings beyond the
// fixed few are the rows of the system's encoding table (compiled in as
// data) that iconv knows by their IANA, Java, IBM or Windows names.
//
// A converter never stops at a character it cannot convert: a sequence that
// is invalid in the source encoding, or a character the target does not
// hold, becomes the target's substitution character and the conversion goes
// on; the answer ZN_CONV_SUBST tells the caller. A target that is too small
// ends the conversion after the last whole character that fits
// (ZN_CONV_ROOM).
#include "zn_private.h"
#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "util.h"

namespace {

struct encoding {
  int number;
  const char *iconv_name;
  uint8_t unit;        // bytes of one code unit: what an invalid sequence skips
  uint8_t subst_len;
  uint8_t subst[4];    // the substitution character in this encoding
};

const encoding encodings[] = {
  {ZN_ENC_UTF8, "UTF-8", 1, 3, {0xEF, 0xBF, 0xBD}},
  {ZN_ENC_UTF16BE, "UTF-16BE", 2, 2, {0xFF, 0xFD}},
  {ZN_ENC_UTF16LE, "UTF-16LE", 2, 2, {0xFD, 0xFF}},
  {ZN_ENC_UTF32BE, "UTF-32BE", 4, 4, {0x00, 0x00, 0xFF, 0xFD}},
  {ZN_ENC_CHAR32, "UTF-32LE", 4, 4, {0xFD, 0xFF, 0x00, 0x00}},
  {ZN_ENC_ASCII, "ASCII", 1, 1, {0x1A}},
  {ZN_ENC_LATIN1, "ISO-8859-1", 1, 1, {0x1A}},
  {ZN_ENC_HOST, "WINDOWS-1252", 1, 1, {0x1A}},
};

const encoding *find_fixed(int number) {
  for (const encoding &e : encodings)
    if (e.number == number) return &e;
  return nullptr;
}

// An encoding by number: a fixed one, else a row of the encoding table
// whose name iconv knows (names copied into buf, 40 bytes); false when none.
bool find_encoding(int number, encoding *out, char *buf) {
  if (const encoding *f = find_fixed(number)) {
    *out = *f;
    return true;
  }
  if (number <= 0 || number >= WZTX_NENC) return false;
  const WZTX_EINFO &r = wztx_einfo[number];
  if (r.widthclass == WZTX_WUTF16 || r.widthclass == WZTX_WUTF32 || number == WZTX_ANY || number == WZTX_EANY)
    return false;
  char names[5][40];
  int n = 0;
  auto add = [&](const char *prefix, const char *t, int32_t len) {
    if (len <= 0 || len > 31) return;
    snprintf(names[n++], 40, "%s%.*s", prefix, (int)len, t);
  };
  add("", r.iana.t, r.iana.len);
  add("", r.java.t, r.java.len);
  add("IBM", r.ccsid.t, r.ccsid.len);
  add("CP", r.ccsid.t, r.ccsid.len);
  add("CP", r.wincp.t, r.wincp.len);
  for (int i = 0; i < n; i++) {
    iconv_t cd = iconv_open("UTF-32LE", names[i]);
    if (cd == (iconv_t)-1) continue;
    iconv_close(cd);
    memcpy(buf, names[i], 40);
    out->number = number;
    out->iconv_name = buf;
    out->unit = 1;
    out->subst_len = 1;
    out->subst[0] = (uint8_t)(r.subst & 0xFF);
    if (number == WZTX_UTF8) out->subst_len = 3, out->subst[0] = 0xEF, out->subst[1] = 0xBF, out->subst[2] = 0xBD;
    return true;
  }
  return false;
}

const char CONV_TAG[4] = {'Z', 'N', 'C', 'V'};
const char NLS_TAG[4] = {'Z', 'N', 'L', 'S'};

}  // namespace

struct zn_conv_impl {
  zn_converter pub;          // must stay first
  zn_conv_impl *next, *prev; // the handle's list of live converters
  const encoding *src, *dst;
  encoding srcbuf, dstbuf;   // the encodings (and their iconv names below)
  char srcname[40], dstname[40];
  iconv_t cd;                // source to target
  iconv_t decode;            // source to 32-bit characters: finds where a character ends
  bool opened;               // cd and decode are open (made on the first conversion)
  bool builtin;              // 32-bit characters and ASCII, ISO 8859-1 or Windows-1252: no iconv
  pthread_mutex_t lock;      // an iconv state serves one caller at a time
};

// Bytes of the one source character at the front of in (at least one unit),
// when it is valid in the source encoding; 0 when it is not.
static size_t char_length(zn_conv_impl *c, const char *in, size_t left) {
  if (c->src->number == ZN_ENC_CHAR32 || c->decode == (iconv_t)-1) return 0;
  uint32_t one;
  char *ip = (char *)in, *op = (char *)&one;
  size_t il = left, ol = sizeof one;
  iconv(c->decode, nullptr, nullptr, nullptr, nullptr);
  size_t r = iconv(c->decode, &ip, &il, &op, &ol);
  // A full target after one character stops with E2BIG; either way what was
  // read is exactly the first character.
  if ((r != (size_t)-1 || errno == E2BIG) && ol == 0) return left - il;
  return 0;
}

// The three fixed single-byte encodings against 32-bit characters are
// converted here, as iconv converts them, so that the path and name
// converters every file open uses load no converter module.
static const uint16_t cp1252_high[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

static bool single_byte(int number) {
  return number == ZN_ENC_ASCII || number == ZN_ENC_LATIN1 || number == ZN_ENC_HOST;
}

// The character of byte b, or -1 when the encoding has none there.
static int32_t sb_decode(int number, uint8_t b) {
  if (b < 0x80) return b;
  if (number == ZN_ENC_ASCII) return -1;
  if (number == ZN_ENC_HOST && b < 0xA0) return cp1252_high[b - 0x80] ? cp1252_high[b - 0x80] : -1;
  return b;
}

// The byte of character v, or -1.
static int32_t sb_encode(int number, uint32_t v) {
  if (v < 0x80) return (int32_t)v;
  if (number == ZN_ENC_ASCII) return -1;
  if (number == ZN_ENC_LATIN1) return v < 0x100 ? (int32_t)v : -1;
  if (v >= 0xA0 && v < 0x100) return (int32_t)v;
  for (int i = 0; i < 32; i++)
    if (cp1252_high[i] && cp1252_high[i] == v) return 0x80 + i;
  return -1;
}

static int builtin_run(zn_conv_impl *c, const uint8_t *ip, size_t il, uint8_t *op, size_t ol, size_t *consumed,
                       size_t *produced, int *subst) {
  const uint8_t *i0 = ip, *o0 = op;
  int rc = 0;
  if (c->src->number == ZN_ENC_CHAR32) {
    while (il > 0) {
      if (ol < 1) { rc = (int)ZN_CONV_ROOM; break; }
      int32_t code = -1;
      size_t skip = il < 4 ? il : 4;  // a cut character at the end goes whole
      if (il >= 4) code = sb_encode(c->dst->number, (uint32_t)ip[0] | (uint32_t)ip[1] << 8 |
                                                        (uint32_t)ip[2] << 16 | (uint32_t)ip[3] << 24);
      if (code < 0) *op++ = c->dst->subst[0], *subst = 1;
      else *op++ = (uint8_t)code;
      ol--;
      ip += skip;
      il -= skip;
    }
  } else {
    while (il > 0) {
      if (ol < 4) { rc = (int)ZN_CONV_ROOM; break; }
      int32_t v = sb_decode(c->src->number, *ip);
      if (v < 0) memcpy(op, c->dst->subst, 4), *subst = 1;
      else op[0] = (uint8_t)v, op[1] = (uint8_t)(v >> 8), op[2] = 0, op[3] = 0;
      op += 4, ol -= 4;
      ip++, il--;
    }
  }
  *consumed = (size_t)(ip - i0);
  *produced = (size_t)(op - o0);
  return rc;
}

// Opens the converter's iconv states. Between two of the fixed encodings,
// which every glibc carries, this waits for the first conversion, so that a
// process that never converts loads no converter module; a converter of a
// table row was opened when it was made (whether iconv knows the row decides
// whether it can be made at all). False when iconv refuses.
static bool conv_open(zn_conv_impl *c) {
  if (c->opened) return true;
  c->cd = iconv_open(c->dst->iconv_name, c->src->iconv_name);
  c->decode = c->src->number == ZN_ENC_CHAR32 ? (iconv_t)-1 : iconv_open("UTF-32LE", c->src->iconv_name);
  if (c->cd == (iconv_t)-1 || (c->src->number != ZN_ENC_CHAR32 && c->decode == (iconv_t)-1)) {
    if (c->cd != (iconv_t)-1) iconv_close(c->cd);
    if (c->decode != (iconv_t)-1) iconv_close(c->decode);
    c->cd = c->decode = (iconv_t)-1;
    return false;
  }
  c->opened = true;
  return true;
}

// Converts as much as fits: *consumed and *produced say how far it got,
// *subst is set when a substitution was made. 0 when all the input was
// converted, ZN_CONV_ROOM when the target filled first.
static int conv_run(zn_conv_impl *c, const char *src, size_t src_bytes, char *dst, size_t room,
                    size_t *consumed, size_t *produced, int *subst) {
  char *ip = (char *)src, *op = dst;
  size_t il = src_bytes, ol = room;
  int rc = 0;
  if (c->builtin)
    return builtin_run(c, (const uint8_t *)src, src_bytes, (uint8_t *)dst, room, consumed, produced, subst);
  if (!conv_open(c)) {
    *consumed = *produced = 0;
    return (int)ZN_NOSERVICE;
  }
  iconv(c->cd, nullptr, nullptr, nullptr, nullptr);
  while (il > 0) {
    if (iconv(c->cd, &ip, &il, &op, &ol) != (size_t)-1) break;
    if (errno == E2BIG) { rc = (int)ZN_CONV_ROOM; break; }
    if (errno != EILSEQ && errno != EINVAL) { rc = (int)ZN_BADARG; break; }
    // A character the target does not hold is skipped whole; an invalid
    // sequence one code unit at a time; a cut sequence at the end entirely.
    size_t skip;
    if (errno == EINVAL) skip = il;
    else {
      skip = char_length(c, ip, il);
      if (skip == 0) skip = c->src->unit <= il ? c->src->unit : il;
    }
    if (ol < c->dst->subst_len) { rc = (int)ZN_CONV_ROOM; break; }
    memcpy(op, c->dst->subst, c->dst->subst_len);
    op += c->dst->subst_len;
    ol -= c->dst->subst_len;
    ip += skip;
    il -= skip;
    *subst = 1;
  }
  *consumed = src_bytes - il;
  *produced = room - ol;
  return rc;
}

static int conv_convert(zn_converter *cc, const void *src, uint32_t src_bytes, void *dst,
                        uint32_t dst_room, uint32_t *written, int flags) {
  zn_conv_impl *c = (zn_conv_impl *)cc;
  if (written) *written = 0;
  if (!c || memcmp(c->pub.head.tag, CONV_TAG, 4)) return (int)ZN_BADARG;
  if ((!src && src_bytes) || (!dst && dst_room)) return (int)ZN_BADARG;
  (void)flags;
  size_t consumed = 0, produced = 0;
  int subst = 0;
  pthread_mutex_lock(&c->lock);
  int rc = conv_run(c, (const char *)src, src_bytes, (char *)dst, dst_room, &consumed, &produced, &subst);
  pthread_mutex_unlock(&c->lock);
  if (written) *written = (uint32_t)produced;
  if (rc) return rc;
  return subst ? (int)ZN_CONV_SUBST : 0;
}

static void conv_free(zn_conv_impl *c) {
  zn_handle_impl *h = zn_impl(c->pub.head.handle);
  pthread_mutex_lock(&h->lock);
  if (c->prev) c->prev->next = c->next;
  else h->convs = c->next;
  if (c->next) c->next->prev = c->prev;
  pthread_mutex_unlock(&h->lock);
  if (c->cd != (iconv_t)-1) iconv_close(c->cd);
  if (c->decode != (iconv_t)-1) iconv_close(c->decode);
  pthread_mutex_destroy(&c->lock);
  memset(c->pub.head.tag, 0, 4);
  free(c);
}

static int conv_destroy(void *obj) {
  zn_conv_impl *c = (zn_conv_impl *)obj;
  if (!c || memcmp(c->pub.head.tag, CONV_TAG, 4)) return (int)ZN_BADARG;
  conv_free(c);
  return 0;
}

zn_converter *zn_converter_create(zn_handle *hh, int from, int to) {
  if (!hh || zn_hook_fail("converter_create")) return nullptr;
  zn_conv_impl *c = (zn_conv_impl *)calloc(1, sizeof(zn_conv_impl));
  if (!c) return nullptr;
  if (!find_encoding(from, &c->srcbuf, c->srcname) || !find_encoding(to, &c->dstbuf, c->dstname)) {
    free(c);
    return nullptr;
  }
  c->src = &c->srcbuf;
  c->dst = &c->dstbuf;
  c->cd = c->decode = (iconv_t)-1;
  c->builtin = (from == ZN_ENC_CHAR32 && single_byte(to)) || (to == ZN_ENC_CHAR32 && single_byte(from));
  if (!(find_fixed(from) && find_fixed(to)) && !conv_open(c)) {
    free(c);
    return nullptr;
  }
  memcpy(c->pub.head.tag, CONV_TAG, 4);
  c->pub.head.handle = hh;
  c->pub.head.destroy = conv_destroy;
  c->pub.convert = conv_convert;
  c->pub.from = from;
  c->pub.to = to;
  pthread_mutex_init(&c->lock, nullptr);
  zn_handle_impl *h = zn_impl(hh);
  pthread_mutex_lock(&h->lock);
  c->next = h->convs;
  if (h->convs) h->convs->prev = c;
  h->convs = c;
  pthread_mutex_unlock(&h->lock);
  return &c->pub;
}

// Kind 27: the text is zero-terminated 32-bit characters; the answer is the
// bytes its conversion into the encoding writes, without a terminator.
int zn_nls_measure(zn_handle *hh, int kind, int enc, const void *text) {
  if (!hh || !text) return (int)ZN_BADARG;
  if (zn_hook_fail("nls_measure")) return (int)ZN_BADARG;
  if (kind != ZN_ENC_CHAR32) return (int)ZN_NOSERVICE;
  const zn_char32 *t = (const zn_char32 *)text;
  size_t n = 0;
  while (t[n]) n++;
  zn_converter *cc = zn_converter_create(hh, ZN_ENC_CHAR32, enc);
  if (!cc) return (int)ZN_NOSERVICE;
  zn_conv_impl *c = (zn_conv_impl *)cc;
  const char *in = (const char *)t;
  size_t left = n * 4, total = 0;
  char scratch[1024];
  int rc = 0;
  while (left > 0) {
    size_t consumed = 0, produced = 0;
    int subst = 0;
    rc = conv_run(c, in, left, scratch, sizeof scratch, &consumed, &produced, &subst);
    total += produced;
    if (rc && consumed == 0) break;  // not even one character fits: cannot happen with this scratch
    in += consumed;
    left -= consumed;
    rc = 0;
  }
  conv_free(c);
  if (rc || total > 0x7FFFFFFFu) return (int)ZN_BADARG;
  return (int)total;
}

// Locale objects: a short name of two lower-case letters, "_" and two
// upper-case letters ("en_US" always); released through their head.
namespace {
const char LOC_TAG[4] = {'Z', 'N', 'L', 'O'};
struct zn_locale {
  zn_object head;
  zn_char32 name[5];
};
int locale_destroy(void *obj) {
  zn_locale *l = (zn_locale *)obj;
  if (!l || memcmp(l->head.tag, LOC_TAG, 4)) return (int)ZN_BADARG;
  memset(l->head.tag, 0, 4);
  free(l);
  return 0;
}
}  // namespace

zn_object *zn_locale_create(zn_handle *hh, const zn_char32 *name, int len) {
  if (!hh || !name || zn_hook_fail("locale_create")) return nullptr;
  if (len < 0)
    for (len = 0; name[len]; len++) {}
  char n[6] = {0};
  for (int i = 0; i < len && i < 5; i++) n[i] = name[i] < 0x80 ? (char)name[i] : '?';
  bool ok = len == 5 && n[0] >= 'a' && n[0] <= 'z' && n[1] >= 'a' && n[1] <= 'z' && n[2] == '_' &&
            n[3] >= 'A' && n[3] <= 'Z' && n[4] >= 'A' && n[4] <= 'Z';
  zn_log("locale_create %s%s", n, ok ? "" : " (unknown)");
  if (!ok) return nullptr;
  zn_locale *l = (zn_locale *)calloc(1, sizeof(zn_locale));
  if (!l) return nullptr;
  memcpy(l->head.tag, LOC_TAG, 4);
  l->head.handle = hh;
  l->head.destroy = locale_destroy;
  memcpy(l->name, name, sizeof l->name);
  return &l->head;
}

int zn_locale_name(zn_object *o, zn_char32 out[6]) {
  zn_locale *l = (zn_locale *)o;
  if (!l || memcmp(l->head.tag, LOC_TAG, 4)) return (int)ZN_BADARG;
  memcpy(out, l->name, sizeof l->name);
  out[5] = 0;
  return 0;
}

// Whether text of one encoding must be converted to be read as another: 0
// for the same encoding, or ASCII read as an encoding of which ASCII is a
// part; 1 otherwise; ZN_NOSERVICE for an encoding the library does not know.
int zn_nls_needs_conversion(zn_handle *hh, int from, int to) {
  if (!hh || zn_hook_fail("nls_needs_conversion")) return (int)ZN_BADARG;
  encoding a, b;
  char an[40], bn[40];
  if (!find_encoding(from, &a, an) || !find_encoding(to, &b, bn)) return (int)ZN_NOSERVICE;
  if (from == to) return 0;
  if (from == ZN_ENC_ASCII && to > 0 && to < WZTX_NENC && (wztx_einfo[to].flags & WZTX_FASCII)) return 0;
  return 1;
}

// The language object belongs to the handle: its release does nothing.
static int nls_destroy(void *obj) {
  zn_object *n = (zn_object *)obj;
  if (!n || memcmp(n->tag, NLS_TAG, 4)) return (int)ZN_BADARG;
  return (int)ZN_NOOP;
}

void zn_nls_init(zn_handle_impl *h) {
  memcpy(h->nls.tag, NLS_TAG, 4);
  h->nls.handle = &h->pub;
  h->nls.destroy = nls_destroy;
  h->pub.nls = &h->nls;
}

void zn_nls_term(zn_handle_impl *h) {
  while (h->convs) conv_free(h->convs);
  h->pub.nls = nullptr;
}
