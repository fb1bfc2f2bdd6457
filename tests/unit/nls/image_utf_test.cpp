// The transcoding image's UTF-8 to 16-bit units (module 21 slot 23,
// direction 1), its code compiled in and its vector installed by hand,
// against a plain decoder of the same rules: units of every character up
// to the first invalid one (a bad lead or continuation byte, an overlong
// form, a surrogate, beyond U+10FFFF, a sequence cut by the end), which
// answers 0x80002006; a short room takes what fits and leaves the need.
// The inputs mix ASCII and two-byte characters (which go in blocks of 64
// bytes where the processor allows) with longer characters and faults at
// every place of a block. The other way too (direction 0): 16-bit units to
// UTF-8 against a plain encoder.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "util.h"
#include "tasks.h"

extern "C" {
struct qi_info;
struct qi_info *mcn_main(word *gcb, void *pidb);
}

namespace {

typedef std::vector<uint8_t> Bytes;
typedef wrcode (*utf_fn)(int32_t, const void *, int32_t, void *, int32_t *, int32_t *);

word g_gcb[GCB_WORDS];
word g_wtbl[512];
word g_vectors[QEL_MODULES];
int export_vector(int m, word *vector, void *) {
  if (m == WZTX_MOD) g_vectors[m] = qw(vector + 3);
  return 0;
}

utf_fn image_utf() {
  static utf_fn f = [] {
    word *saved = v_global_gcb_anchor;
    v_global_gcb_anchor = g_gcb;
    g_gcb[GCB_VECTORS] = qw(g_vectors);
    g_vectors[0] = qw(g_wtbl);
    g_wtbl[71] = qw((void *)export_vector);
    struct mod_view { word w0, w1, w2; char name[8]; word flags; int (*entry)(word, word); };
    struct info_view { char marker[24]; uint32_t magic, flags; char v[6], r[18], d[28]; mod_view **mods; };
    info_view *info = (info_view *)mcn_main(g_gcb, nullptr);
    info->mods[0]->entry(0, 0);
    v_global_gcb_anchor = saved;
    return (utf_fn)(uintptr_t)qp<word>(g_vectors[WZTX_MOD])[WZTX_S_UTF];
  }();
  return f;
}

// The plain decoder: units, the code, the need of a short room.
struct Want { Bytes units; wrcode rc; int32_t need; };
Want decode(const Bytes &s, int32_t room) {
  Want r{{}, 0, 0};
  int32_t need = 0;
  bool cut = false;
  for (size_t i = 0; i < s.size();) {
    uint32_t c = s[i];
    int n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (!n || i + n > s.size()) { r.rc = WZEBDSTR; break; }
    if (n > 1) c &= 0x3Fu >> (n - 1);
    bool ok = true;
    for (int k = 1; k < n; k++) ok &= (s[i + k] & 0xC0) == 0x80, c = c << 6 | (s[i + k] & 0x3F);
    uint32_t min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (!ok || (n > 1 && c < min) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) { r.rc = WZEBDSTR; break; }
    std::vector<uint32_t> us;
    if (c >= 0x10000) us = {0xD800 | (c - 0x10000) >> 10, 0xDC00 | ((c - 0x10000) & 0x3FF)};
    else us = {c};
    need += 2 * (int32_t)us.size();
    if (!cut && need <= room)
      for (uint32_t u : us) r.units.push_back((uint8_t)u), r.units.push_back((uint8_t)(u >> 8));
    else cut = true;
    i += n;
  }
  if (cut) r.rc = WZETRUNC, r.need = need;
  return r;
}

Bytes utf8(uint32_t c) {
  if (c < 0x80) return {(uint8_t)c};
  if (c < 0x800) return {(uint8_t)(0xC0 | c >> 6), (uint8_t)(0x80 | (c & 0x3F))};
  if (c < 0x10000) return {(uint8_t)(0xE0 | c >> 12), (uint8_t)(0x80 | (c >> 6 & 0x3F)), (uint8_t)(0x80 | (c & 0x3F))};
  return {(uint8_t)(0xF0 | c >> 18), (uint8_t)(0x80 | (c >> 12 & 0x3F)), (uint8_t)(0x80 | (c >> 6 & 0x3F)),
          (uint8_t)(0x80 | (c & 0x3F))};
}

// Text of n bytes or a little more: mostly ASCII and two-byte characters,
// with some longer ones when asked.
Bytes text(size_t n, uint32_t seed, bool longer) {
  Bytes t;
  while (t.size() < n) {
    seed = seed * 1103515245u + 12345u;
    uint32_t r = seed >> 16 & 0xFF;
    uint32_t c = r < 180 ? 0x20 + r % 95 : r < 240 ? 0x80 + (seed >> 8) % 0x780 : 0;
    if (!c) c = longer ? (r & 1 ? 0x20AC : 0x1F600) : 0xE9;
    Bytes b = utf8(c);
    t.insert(t.end(), b.begin(), b.end());
  }
  return t;
}

void check(const Bytes &in, int32_t room, const std::string &what) {
  Want want = decode(in, room);
  Bytes out((size_t)room + 64, 0xEE);
  int32_t hl[3] = {0, WZTX_UTF8, WZTX_UTF16LE};
  int32_t len = room;
  wrcode rc = image_utf()(1, in.data(), (int32_t)in.size(), out.data(), &len, hl);
  ASSERT_EQ(want.rc, rc) << what;
  ASSERT_EQ(want.units, Bytes(out.begin(), out.begin() + len)) << what;
  if (rc == WZETRUNC) { ASSERT_EQ(want.need, hl[0]) << what; }
  for (size_t i = (size_t)len; i < out.size(); i++) ASSERT_EQ(out[i], 0xEE) << what << ": written beyond the units";
}

TEST(ImageUtf8, UnitsOfMixedTextAndFaultsAtEveryPlaceOfABlock) {
  struct Fault { const char *what; Bytes bytes; } faults[] = {
      {"0xFF", {0xFF}},           {"stray continuation", {0x80}}, {"lead then ASCII", {0xC3, 'A'}},
      {"overlong C0", {0xC0, 0xAF}}, {"overlong C1", {0xC1, 0xBF}}, {"surrogate", {0xED, 0xA0, 0x80}},
      {"beyond U+10FFFF", {0xF4, 0x90, 0x80, 0x80}}, {"three-byte", {0xE2, 0x82, 0xAC}}, {"three-byte led by 0xE0", {0xE0, 0xA4, 0x85}},
      {"four-byte", {0xF0, 0x9F, 0x98, 0x80}}, {"two-byte", {0xC3, 0xA9}},
  };
  for (bool longer : {false, true})
    for (size_t n : {0ul, 1ul, 64ul, 65ul, 66ul, 127ul, 128ul, 129ul, 1000ul, 5000ul}) {
      Bytes t = text(n, (uint32_t)n + longer, longer);
      std::string what = std::to_string(t.size()) + (longer ? " bytes with longer characters" : " bytes");
      for (int32_t room : {(int32_t)(2 * t.size()), (int32_t)t.size(), (int32_t)t.size() / 3})
        check(t, room, what + " into " + std::to_string(room));
    }
  Bytes base = text(300, 5, false);
  for (const Fault &f : faults)
    for (size_t at = 0; at < 140; at++) {
      Bytes t(base.begin(), base.begin() + (long)at);
      t.insert(t.end(), f.bytes.begin(), f.bytes.end());
      t.insert(t.end(), base.begin() + (long)at, base.end());
      check(t, (int32_t)(2 * t.size()), std::string(f.what) + " at " + std::to_string(at));
      Bytes cut(t.begin(), t.begin() + (long)(at + f.bytes.size() - 1));
      if (f.bytes.size() > 1) check(cut, (int32_t)(2 * cut.size()), std::string(f.what) + " cut at " + std::to_string(at));
    }
  // A two-byte character across the end of a block: its lead as byte 63 or 64.
  for (size_t lead : {62ul, 63ul, 64ul, 127ul}) {
    Bytes t(lead, 'a');
    t.push_back(0xC3), t.push_back(0xA9);
    t.insert(t.end(), 100, 'b');
    check(t, (int32_t)(2 * t.size()), "lead at " + std::to_string(lead));
  }
}

// The plain encoder of 16-bit units (low byte first): a surrogate pair is
// one character, a lone surrogate is invalid input; a short room takes
// what fits and leaves the need.
Want encode(const Bytes &s, int32_t room) {
  Want r{{}, 0, 0};
  int32_t need = 0;
  bool cut = false;
  for (size_t i = 0; i + 1 < s.size();) {
    uint32_t c = s[i] | (uint32_t)s[i + 1] << 8;
    i += 2;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size()) {
      uint32_t lo = s[i] | (uint32_t)s[i + 1] << 8;
      if (lo >= 0xDC00 && lo <= 0xDFFF) c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00), i += 2;
    }
    if (c >= 0xD800 && c <= 0xDFFF) { r.rc = WZEBDSTR; break; }
    Bytes b = utf8(c);
    need += (int32_t)b.size();
    if (!cut && need <= room) r.units.insert(r.units.end(), b.begin(), b.end());
    else cut = true;
  }
  if (cut) r.rc = WZETRUNC, r.need = need;
  return r;
}

void check_units(const Bytes &in, int32_t room, const std::string &what) {
  Want want = encode(in, room);
  Bytes out((size_t)room + 64, 0xEE);
  int32_t hl[3] = {0, WZTX_UTF16LE, WZTX_UTF8};
  int32_t len = room;
  wrcode rc = image_utf()(0, in.data(), (int32_t)in.size(), out.data(), &len, hl);
  ASSERT_EQ(want.rc, rc) << what;
  ASSERT_EQ(want.units, Bytes(out.begin(), out.begin() + len)) << what;
  if (rc == WZETRUNC) { ASSERT_EQ(want.need, hl[0]) << what; }
  for (size_t i = (size_t)len; i < out.size(); i++) ASSERT_EQ(out[i], 0xEE) << what << ": written beyond the bytes";
}

Bytes units_of(const std::vector<uint32_t> &us) {
  Bytes b;
  for (uint32_t u : us) b.push_back((uint8_t)u), b.push_back((uint8_t)(u >> 8));
  return b;
}

TEST(ImageUtf8, BytesOfUnitsAndFaultsAtEveryPlaceOfABlock) {
  // Units below U+0800 go 32 at a time where the processor allows; a longer
  // character, a surrogate pair or a lone surrogate anywhere in a block, an
  // odd last byte, rooms that are short.
  std::vector<uint32_t> base;
  uint32_t seed = 3;
  for (int i = 0; i < 300; i++) {
    seed = seed * 1103515245u + 12345u;
    uint32_t r = seed >> 16 & 0xFF;
    base.push_back(r < 150 ? 0x20 + r % 95 : r < 230 ? 0x80 + (seed >> 8) % 0x780 : 0x7FF);
  }
  struct Fault { const char *what; std::vector<uint32_t> units; } faults[] = {
      {"U+0800", {0x800}},        {"U+20AC", {0x20AC}}, {"U+FFFF", {0xFFFF}}, {"pair", {0xD83D, 0xDE00}},
      {"lone high", {0xD83D, 'a'}}, {"lone low", {0xDE00}},  {"U+007F", {0x7F}},  {"U+0080", {0x80}},
  };
  for (size_t n : {0ul, 1ul, 31ul, 32ul, 33ul, 64ul, 100ul, 300ul}) {
    Bytes t = units_of(std::vector<uint32_t>(base.begin(), base.begin() + (long)n));
    for (int32_t room : {(int32_t)(3 * n), (int32_t)n, (int32_t)(n / 2)})
      check_units(t, room, std::to_string(n) + " units into " + std::to_string(room));
    Bytes odd = t;
    odd.push_back('z');
    check_units(odd, (int32_t)(3 * n + 3), std::to_string(n) + " units and an odd byte");
  }
  for (const Fault &f : faults)
    for (size_t at = 0; at < 70; at++) {
      std::vector<uint32_t> us(base.begin(), base.begin() + (long)at);
      us.insert(us.end(), f.units.begin(), f.units.end());
      us.insert(us.end(), base.begin() + (long)at, base.begin() + 200);
      Bytes t = units_of(us);
      check_units(t, (int32_t)(2 * t.size()), std::string(f.what) + " at " + std::to_string(at));
      check_units(t, (int32_t)(t.size() / 2), std::string(f.what) + " at " + std::to_string(at) + ", short room");
    }
}

}  // namespace
