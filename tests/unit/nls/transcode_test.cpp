// Translation handles and the general transcoder over a small world: a
// global control block with a system pool, the transcoding block after
// its start-up, an owner environment whose pool checks every free, a
// module-21 vector whose UTF-8 services convert through iconv, and a
// session catalog (print-vector slots 6, 7, 9, 11) of TRANTAB entries held
// by the test.
#include <gtest/gtest.h>
#include <array>
#include <iconv.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "../checkpool.h"
#include "util.h"
#include "tasks.h"
#include "options.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// The session catalog: entry name -> its 256-byte records.
std::map<std::string, std::vector<Bytes>> g_catalog;
int g_opens = 0;
bool g_failread = false;
struct Entry { std::string name; size_t next = 0; };

wrcode cat_open(WZTX_CATREQ *req, void **entry) {
  EXPECT_EQ(req->namelen, 8);
  EXPECT_EQ(std::string(req->type, 8), "TRANTAB ");
  EXPECT_EQ(req->one, 1);
  std::string name(req->name, 8);
  g_opens++;
  if (!g_catalog.count(name)) return wrcode(0x80001001u);
  *entry = new Entry{name};
  return 0;
}
wrcode cat_read(void *entry, word *rq) {
  Entry *e = (Entry *)entry;
  auto &recs = g_catalog[e->name];
  if (g_failread || e->next >= recs.size()) return wrcode(0x80001002u);
  memcpy(qp<void>(rq[0]), recs[e->next++].data(), 256);
  return 0;
}
wrcode cat_close(void *entry) {
  delete (Entry *)entry;
  return 0;
}
wrcode scope(void) { return 0; }

// A code page's UNIC entry from its forward table: high bytes, low bytes.
void add_unic(const char *name, int32_t e) {
  Bytes hi(256), lo(256);
  for (int i = 0; i < 256; i++) hi[i] = (uint8_t)(e2u_cei[e][i] >> 8), lo[i] = (uint8_t)e2u_cei[e][i];
  g_catalog[std::string(name) + "UNIC"] = {hi, lo};
}

// UTF-8 <-> UTF-16LE through iconv, as the transcoding image does.
wrcode utf(int32_t dir, const void *in, int32_t inlen, void *out, int32_t *outlen, int32_t *hlen) {
  iconv_t cd = dir ? iconv_open("UTF-16LE", "UTF-8") : iconv_open("UTF-8", "UTF-16LE");
  char *ip = (char *)in, *op = (char *)out;
  size_t il = (size_t)inlen, ol = (size_t)*outlen;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  int err = errno;
  iconv_close(cd);
  *outlen = (int32_t)(op - (char *)out);
  if (r == (size_t)-1 && err == E2BIG) {
    hlen[0] = *outlen + (int32_t)il * 3;
    return WZETRUNC;
  }
  return r == (size_t)-1 ? WZEBDSTR : wrcode(0);
}

// The short name of an encoding, as the transcoding image answers it.
wrcode cnm(int32_t number, int32_t kind, char *name, int32_t *len) {
  const WZTX_EINFO *r = vztxerow(wztx_einfo, number);
  if (!r || kind != 1 || *len < 4) return WZENOTBL;
  memcpy(name, r->shortname.t, 4);
  *len = 4;
  return 0;
}

class Tx : public ::testing::Test {
 protected:
  word gcb[GCB_WORDS] = {};
  word vectors[QEL_MODULES] = {};
  word mod21[32] = {};
  word printv[64] = {};
  std::unique_ptr<WZTXGCB> tx{new WZTXGCB()};
  TestPool sys, envpool;
  WTREB env{};
  word *saved = nullptr;
  void SetUp() override {
    saved = v_global_gcb_anchor;
    v_global_gcb_anchor = gcb;
    gcb[GCB_SYSPOOL] = qw(&sys.p);
    gcb[GCB_TXGCB] = qw(tx.get());
    gcb[GCB_VECTORS] = qw(vectors);
    gcb[GCB_PRINTV] = qw(printv);
    vectors[WZTX_MOD] = qw(mod21);
    mod21[WZTX_S_UTF] = qw((void *)utf);
    mod21[WZTX_S_CNM] = qw((void *)cnm);
    env.pool = &envpool.p;
    wztxini();
    g_catalog.clear();
    g_opens = 0;
    g_failread = false;
  }
  void TearDown() override {
    EXPECT_TRUE(envpool.live.empty()) << "a handle or scratch area was not given back";
    v_global_gcb_anchor = saved;
  }
  void catalog() {
    printv[WZTX_PV_CATOPEN] = qw((void *)cat_open);
    printv[WZTX_PV_CATREAD] = qw((void *)cat_read);
    printv[WZTX_PV_CATCLOSE] = qw((void *)cat_close);
    printv[WZTX_PV_SCOPE] = qw((void *)scope);
  }
  WZTXHDL *open(int32_t from, int32_t to, int32_t length = 0, wrcode want = 0) {
    WZTXHDL *h = nullptr;
    EXPECT_EQ(want, wztxtri(&env, &h, from, to, 0, 0, length)) << from << "->" << to;
    return h;
  }
  // Converts through a handle: the output, the code in *rc.
  Bytes conv(WZTXHDL *h, const Bytes &in, wrcode *rc, int32_t room = -1) {
    Bytes out((size_t)(room < 0 ? in.size() * 4 + 16 : room) + 1, 0xEE);
    int32_t len = room < 0 ? (int32_t)out.size() - 1 : room;
    *rc = h->routine(h, in.data(), (int32_t)in.size(), out.data(), &len);
    EXPECT_EQ(out[out.size() - 1], 0xEE) << "written beyond the room";
    out.resize((size_t)len);
    return out;
  }
  Bytes conv(int32_t from, int32_t to, const Bytes &in, wrcode *rc, int32_t room = -1) {
    WZTXHDL *h = open(from, to);
    Bytes out = conv(h, in, rc, room);
    wztxtrt(h);
    return out;
  }
};

Bytes all256() {
  Bytes b(256);
  for (int i = 0; i < 256; i++) b[i] = (uint8_t)i;
  return b;
}

TEST_F(Tx, CompareEncodings) {
  struct Case { int32_t a, b, want; } cases[] = {
      {28, 29, -1}, {29, 62, -1}, {62, 29, -1}, {78, 203, -1}, {204, 17, 1}, {204, 28, 1},
      {203, 204, 1}, {0, 29, 1}, {29, 0, 1}, {78, 173, -2}, {29, 30, 0}, {30, 30, 1}, {20, 25, 0},
      {97, 110, -2}, {0, 28, 1}, {30, 28, -1},
  };
  for (const Case &c : cases) EXPECT_EQ(c.want, wztxsam(c.a, c.b)) << c.a << "," << c.b;
}

// The multi-byte comparison: option DBCS (through the option registry), the
// string-services block's double-byte type (-1: no block; 6 SJIS, 20 UTF8),
// whether module 4 is loaded (its equivalence test answers true for 138
// and 157 only) and the session encoding.
class TxDbcs : public Tx {
 protected:
  YRGCB yr{};
  word anchors[21] = {};
  uint8_t strsvc[64] = {};
  word mod4[90] = {};
  static int32_t eqv(int32_t a, int32_t b) { return (a == 138 && b == 157) || (a == 157 && b == 138); }
  void SetUp() override {
    Tx::SetUp();
    gcb[GCB_YRGCB] = qw(&yr);
    ASSERT_EQ(0u, vyrinit(box_opt_table, WYR_NHOST, box_f2vtable, WYR_HOSTMAP));
    mod4[77] = qw((void *)&eqv);
  }
  void world(int dbcs, int type, bool loaded, int32_t session) {
    ASSERT_EQ(0u, wyrnset("DBCS", 4, 0, 0, 0, dbcs, nullptr));
    gcb[GCB_EXTANCH] = type < 0 ? 0 : qw(anchors);
    anchors[3] = qw(strsvc);
    strsvc[0] = (uint8_t)(type < 0 ? 0 : type);
    vectors[4] = loaded ? qw(mod4) : 0;
    tx->session = tx->session2 = tx->sessionkw = tx->external = session;
  }
};

TEST_F(TxDbcs, CompareEncodingsInAMultiByteSession) {
  struct Case { int dbcs, type; bool loaded; int32_t session, a, b, want; } cases[] = {
      // DBCS on, a Shift-JIS session without a block: 0 is the session,
      // multi-byte against wide differs, 28, 29 and 62 other than the
      // session need no conversion, 78 against a blank-0x40 encoding neither.
      {1, -1, false, 138, 0, 138, 1},   {1, -1, false, 138, 0, 0, 1},
      {1, -1, false, 138, 138, 134, 0}, {1, -1, false, 138, 25, 138, 0},
      {1, -1, false, 138, 138, 25, 0},  {1, -1, false, 138, 25, 167, 0},
      {1, -1, false, 138, 167, 24, 0},  {1, -1, false, 138, 24, 25, 0},
      {1, -1, false, 138, 27, 138, 0},  {1, -1, false, 138, 29, 62, -1},
      {1, -1, false, 138, 62, 29, -1},  {1, -1, false, 138, 29, 30, -1},
      {1, -1, false, 138, 30, 29, 0},   {1, -1, false, 138, 0, 28, 0},
      {1, -1, false, 138, 138, 29, 0},  {1, -1, false, 138, 78, 173, -1},
      {1, -1, false, 138, 173, 78, 0},  {1, -1, false, 138, 97, 110, 0},
      {1, -1, false, 138, 78, 129, -1}, {1, -1, false, 138, 129, 78, 0},
      {1, -1, false, 138, 138, 157, 0},  // no block: no equivalence test
      // Latin-1 and Windows Latin-1 into UTF-8 are converted; ASCII is not.
      {1, -1, false, 138, 29, 20, 0},   {1, -1, false, 138, 62, 20, 0},
      {1, -1, false, 138, 0, 20, 0},    {1, 6, true, 138, 28, 20, -1},
      // The rule of the single-byte world still comes first.
      {1, -1, false, 138, 28, 29, -1},  {1, -1, false, 138, 204, 138, 1},
      // A session of 28: 0 becomes 28, which needs no conversion.
      {1, -1, false, 28, 0, 29, -1},    {1, -1, false, 28, 29, 0, -1},
      // A Latin-1 session with DBCS on: the session itself is converted.
      {1, -1, false, 29, 0, 62, 0},     {1, -1, false, 29, 62, 0, -1},
      {1, -1, false, 29, 29, 30, 0},    {1, -1, false, 29, 0, 29, 1},
      // The block with type SJIS: the string services' equivalence test,
      // the session taking the place of 0, only while module 4 is loaded.
      {1, 6, true, 138, 138, 157, 1},   {1, 6, true, 138, 0, 157, 1},
      {1, 6, true, 138, 157, 0, 1},     {1, 6, true, 138, 138, 134, 0},
      {1, 6, false, 138, 138, 157, 0},  {1, 6, true, 138, 29, 30, -1},
      // A block whose type is not set has no string services of its own.
      {1, 0, true, 138, 138, 157, 0},   {1, 0, true, 138, 29, 30, -1},
      // UTF-8 string services, or a UTF-8 session without a block set:
      // the single-byte rule, Latin-1 is converted into UTF-8.
      {1, 20, true, 138, 138, 157, 0},  {1, 20, true, 138, 29, 30, 0},
      {1, 20, true, 138, 78, 173, -2},  {1, -1, false, 20, 29, 20, 0},
      {1, -1, false, 20, 29, 0, 0},     {1, -1, false, 20, 0, 20, 1},
      {1, -1, false, 20, 62, 29, -1},   {1, 0, true, 20, 29, 20, 0},
      {1, 6, true, 20, 29, 30, -1},     // SJIS string services in a UTF-8 session
      {1, 6, true, 20, 29, 20, 0},
      // DBCS off: the single-byte rule, whatever the block says.
      {0, -1, false, 138, 29, 30, 0},   {0, -1, false, 138, 0, 28, 1},
      {0, -1, false, 138, 78, 173, -2}, {0, 6, true, 138, 138, 157, 0},
      {0, 6, true, 138, 29, 30, 0},     {0, 6, true, 138, 0, 138, 1},
  };
  for (const Case &c : cases) {
    world(c.dbcs, c.type, c.loaded, c.session);
    EXPECT_EQ(c.want, wztxsam(c.a, c.b)) << "DBCS " << c.dbcs << " type " << c.type << " loaded " << c.loaded
                                         << " session " << c.session << ": " << c.a << "," << c.b;
  }
}

// Before the option registry is up, option DBCS is off: a block with its
// type set alone does not make the comparison multi-byte.
TEST_F(Tx, CompareEncodingsBeforeTheOptionsAreUp) {
  word anchors[21] = {};
  uint8_t strsvc[4] = {6};
  anchors[3] = qw(strsvc);
  gcb[GCB_EXTANCH] = qw(anchors);
  tx->session = 138;
  EXPECT_EQ(-2, wztxsam(78, 173));
  EXPECT_EQ(0, wztxsam(29, 30));
  EXPECT_EQ(1, wztxsam(0, 138));
}

TEST_F(Tx, RoutineAndLengthOfAnOpen) {
  catalog();
  add_unic("lat1", 29);
  add_unic("lat2", 30);
  struct Case { int32_t from, to, length; wztx_routine routine; int32_t after; } cases[] = {
      {29, 62, 10, __wztxtr_copyit, 10},          // no conversion needed: the length stays
      {29, 29, 10, __wztxtr_copyit, 10},
      {29, 30, 10, __wztxtr_sbcs_sbcs, 10},
      {29, 20, 10, __wztxtr_catchall, 40},        // 4 x 10
      {29, 25, 10, __wztxtr_catchall, 20},
      {25, 29, 10, __wztxtr_catchall, 5},
      {25, 27, 8, __wztxtr_catchall, 16},
      {27, 25, 8, __wztxtr_catchall, 4},
      {134, 20, 10, __wztxtr_mbcs_mbcs, 40},      // EUC-JP to UTF-8: 3 bytes from 1 (half-width kana)
      {20, 138, 10, __wztxtr_mbcs_mbcs, 20},
      {29, 167, 10, __wztxtr_catchall, 103},      // ISO-2022-JP: escapes of 3 bytes around each character
      {29, 138, 0, __wztxtr_catchall, 0},
  };
  for (const Case &c : cases) {
    WZTXHDL *h = open(c.from, c.to, c.length);
    ASSERT_TRUE(h);
    EXPECT_EQ(c.routine, h->routine) << c.from << "->" << c.to;
    EXPECT_EQ(c.after, h->length) << c.from << "->" << c.to;
    wztxtrt(h);
  }
}

TEST_F(Tx, SubstitutionCharacterOfAnOpen) {
  struct Case { int32_t to, flags, subst, want; } cases[] = {
      {29, 0, 0x55, 0x1A}, {97, 0, 0x55, 0x3F}, {97, 1, 0x55, 0x40}, {29, 1, 0x55, 0x20}, {29, 2, 0x55, 0x55},
  };
  for (const Case &c : cases) {
    WZTXHDL *h = nullptr;
    ASSERT_EQ(0u, wztxtri(&env, &h, 25, c.to, c.flags, c.subst, 0));
    EXPECT_EQ(c.want, h->subst);
    wztxtrt(h);
  }
}

TEST_F(Tx, SecondOpenIsServedFromTheCache) {
  catalog();
  add_unic("lat1", 29);
  add_unic("lat2", 30);
  WZTXHDL *h = open(29, 30);
  EXPECT_EQ(h->routine, __wztxtr_sbcs_sbcs);
  EXPECT_EQ(tx->cachelookups, 1);
  EXPECT_EQ(tx->catalogloads, 0);  // no lat1lat2 entry: built from the UNIC entries
  EXPECT_EQ(tx->cachestate, 1);
  int opens = g_opens;
  WZTXHDL *h2 = open(29, 30);
  EXPECT_EQ(g_opens, opens) << "the catalog was read again";
  EXPECT_EQ(tx->cachelookups, 2);
  EXPECT_EQ(0, memcmp(h->table, h2->table, 256));
  // The UNIC-built table agrees with the general transcoder on every code
  // that lat2 holds.
  for (int c = 0; c < 256; c++) {
    int32_t code = vztx_ucode(u2e_cei[30], e2u_cei[29][c]);
    if (code >= 0) { EXPECT_EQ(code, h->table[c]) << c; }
  }
  wztxtrt(h);
  wztxtrt(h2);
}

TEST_F(Tx, CatalogPairEntryIsRead) {
  catalog();
  Bytes fwd = all256(), rev = all256();
  fwd['a'] = 'b';
  g_catalog["lat1lat2"] = {fwd, rev};
  WZTXHDL *h = open(29, 30);
  EXPECT_EQ(tx->catalogloads, 1);
  EXPECT_EQ(h->table['a'], 'b');
  EXPECT_EQ(0, memcmp(tx->pair, "lat1lat2lat2lat1", 16));
  wztxtrt(h);
  // A record that cannot be read fails the open with the read's code.
  g_failread = true;
  g_catalog["lat1lat3"] = {fwd, rev};
  WZTXHDL *bad = nullptr;
  EXPECT_EQ(wrcode(0x80001002u), wztxtri(&env, &bad, 29, 31, 0, 0, 0));
  EXPECT_EQ(bad, nullptr);
}

TEST_F(Tx, WithoutSessionLayerTheGeneralTranscoderServes) {
  WZTXHDL *h = open(29, 30);
  EXPECT_EQ(h->routine, __wztxtr_catchall);
  wrcode rc;
  Bytes out = conv(h, {'A', 0xA1}, &rc);  // ¡ has no code in Latin-2
  EXPECT_EQ(out, (Bytes{'A', 0x1A}));
  EXPECT_EQ(rc, WZWSUBST);
  wztxtrt(h);
}

TEST_F(Tx, SeventeenthPairReplacesTheLeastRecentlyUsed) {
  catalog();
  const char *names[] = {"lat1", "lat2", "lat3", "lat4", "cyrl", "grek", "lat5", "lat9"};
  int32_t nums[] = {29, 30, 31, 32, 33, 35, 37, 40};
  for (int i = 0; i < 8; i++) add_unic(names[i], nums[i]);
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int i = 1; i < 8; i++) pairs.push_back({29, nums[i]}), pairs.push_back({nums[i], 29});
  pairs.push_back({30, 31});  // 15 pairs fill the cache
  for (auto &p : pairs) wztxtrt(open(p.first, p.second));
  wztxtrt(open(29, 30));  // the first pair used again: (30, 29) is now the oldest
  int before = g_opens;
  wztxtrt(open(31, 32));  // the 17th pair
  EXPECT_GT(g_opens, before);
  before = g_opens;
  wztxtrt(open(29, 30));
  EXPECT_EQ(g_opens, before) << "a recently used pair was replaced";
  wztxtrt(open(30, 29));
  EXPECT_GT(g_opens, before) << "the least recently used pair was kept";
  EXPECT_EQ(tx->cachelookups, 19);
}

TEST_F(Tx, StampWrap) {
  catalog();
  add_unic("lat1", 29);
  add_unic("lat2", 30);
  tx->cachestamp = 0xFFFFFFFEu;
  wztxtrt(open(29, 30));
  EXPECT_EQ(tx->cachestamp, 0xFFFFFFFFu);
  wztxtrt(open(29, 30));
  EXPECT_EQ(tx->cachestamp, 2u);  // the first stamp after the wrap
}

TEST_F(Tx, EdgeCasesOfTheTranscoder) {
  struct Case {
    int32_t from, to;
    Bytes in;
    int32_t room;
    wrcode rc;
    Bytes out;
    int32_t need;  // the handle's length after a short run, -1 unchecked
  } cases[] = {
      {27, 25, {0x00, 0x00, 0x01, 0x00}, -1, WZENOTBL, {}, -1},                   // U+10000
      {26, 25, {0x00, 0x01, 0x00, 0x00}, -1, WZENOTBL, {}, -1},
      {25, 29, {0x61, 0x00, 0xAC, 0x20}, -1, WZWSUBST, {0x61, 0x1A}, -1},
      {25, 62, {0x61, 0x00, 0xAC, 0x20}, -1, 0, {0x61, 0x80}, -1},
      {25, 62, {0x81, 0x00, 0x9D, 0x00, 0x80, 0x00}, -1, WZWSUBST, {0x81, 0x9D, 0x1A}, -1},
      {62, 25, {0x80, 0x81, 0x9F}, -1, 0, {0xAC, 0x20, 0x81, 0x00, 0x78, 0x01}, -1},
      {24, 25, {0x00, 0x61, 0x20, 0xAC}, 3, WZETRUNC, {0x61, 0x00, 0xAC}, 4},
      {25, 27, {0x61, 0, 0x62, 0, 0x63, 0, 0x64, 0}, 6, WZETRUNC, {0x61, 0, 0, 0}, 16},
      {25, 26, {0x61, 0, 0xAC, 0x20}, -1, 0, {0, 0, 0, 0x61, 0, 0, 0x20, 0xAC}, -1},
      {29, 28, {'a', 0xE9}, -1, 0, {'a', 0xE9}, -1},                              // copy: the same as ASCII
      {29, 97, {'A', 'a', '0', ' '}, -1, 0, {0xC1, 0x81, 0xF0, 0x40}, -1},
      {97, 29, {0xC1, 0x81, 0xF0, 0x40}, -1, 0, {'A', 'a', '0', ' '}, -1},
      {29, 97, {'a', 'b', 'c'}, 2, WZETRUNC, {0x81, 0x82}, 3},
      {201, 29, {'a'}, -1, WZENOTBL, {}, -1},                                      // no tables for IBM 425
      {29, 201, {'a'}, -1, WZENOTBL, {}, -1},
      {20, 29, {0xC3, 0xA9, 'x'}, -1, 0, {0xE9, 'x'}, -1},
      {29, 20, {0xE9, 'x'}, -1, 0, {0xC3, 0xA9, 'x'}, -1},
      {20, 29, {0xC3}, -1, WZEBDSTR, {}, -1},                                      // a cut sequence stays an error
  };
  for (const Case &c : cases) {
    WZTXHDL *h = open(c.from, c.to);
    ASSERT_TRUE(h);
    wrcode rc;
    Bytes out = conv(h, c.in, &rc, c.room);
    EXPECT_EQ(c.rc, rc) << c.from << "->" << c.to;
    EXPECT_EQ(c.out, out) << c.from << "->" << c.to;
    if (c.need >= 0) { EXPECT_EQ(c.need, h->length) << c.from << "->" << c.to; }
    wztxtrt(h);
  }
}

TEST_F(Tx, RoundTripThroughHandles) {
  // lat1 -> elat -> UTF-16LE -> UTF-8 and back, every byte.
  Bytes text = all256();
  int32_t chain[] = {29, 97, 25, 20};
  Bytes cur = text;
  wrcode rc;
  for (int i = 0; i + 1 < 4; i++) {
    cur = conv(chain[i], chain[i + 1], cur, &rc);
    ASSERT_EQ(0u, rc) << chain[i] << "->" << chain[i + 1];
  }
  EXPECT_EQ(cur.size(), 128u + 2 * 128u);
  for (int i = 3; i > 0; i--) {
    cur = conv(chain[i], chain[i - 1], cur, &rc);
    ASSERT_EQ(0u, rc) << chain[i] << "->" << chain[i - 1];
  }
  EXPECT_EQ(cur, text);
}

TEST_F(Tx, EncodingZeroOfAHandleIsTheSessionEncoding) {
  // Encoding 0 stands for the session encoding (29 here, then 97): a handle
  // opened with it converts as one opened with the session's own number.
  catalog();
  add_unic("lat1", 29);
  add_unic("lat2", 30);
  add_unic("elat", 97);
  struct Case { int32_t session, from, to; Bytes in, out; } cases[] = {
      {29, 0, 25, {0x41, 0xE9}, {0x41, 0x00, 0xE9, 0x00}},
      {29, 25, 0, {0x41, 0x00, 0xE9, 0x00}, {0x41, 0xE9}},
      {29, 0, 20, {0xE9}, {0xC3, 0xA9}},
      {29, 0, 97, {0x41}, {0xC1}},
      {97, 0, 29, {0xC1}, {0x41}},
      {97, 25, 0, {0x41, 0x00}, {0xC1}},
  };
  for (const Case &c : cases) {
    wztxsss(&env, c.session);
    ASSERT_EQ(c.session, tx->session);
    wrcode rc = 1;
    Bytes got = conv(c.from, c.to, c.in, &rc);
    EXPECT_EQ(0u, rc) << c.session << ": " << c.from << "->" << c.to;
    EXPECT_EQ(c.out, got) << c.session << ": " << c.from << "->" << c.to;
  }
}

TEST_F(Tx, SingleBytePairsGiveWhatTheUnitsGive) {
  // vztxtr takes two single-byte encodings byte by byte (a table above 256
  // bytes of input): the bytes, the code and the length needed are those of
  // the road through UTF-16 units.
  int32_t pairs[][2] = {{29, 97}, {97, 29}, {62, 30}, {30, 62}, {28, 97}, {97, 28}, {29, 28}, {62, 29}, {30, 97}};
  Bytes shortin = all256();
  shortin.resize(200);
  Bytes longin;
  for (int r = 0; r < 3; r++) {
    Bytes a = all256();
    longin.insert(longin.end(), a.rbegin(), a.rend());
  }
  for (auto &p : pairs) {
    for (const Bytes *in : {&shortin, &longin}) {
      for (int32_t room : {(int32_t)in->size(), (int32_t)in->size() / 2}) {
        WZTXHDL h{};
        h.subst = 0x3F;
        h.owner = &env;
        h.from = p[0], h.to = p[1];
        Bytes direct(in->size() + 1, 0xEE);
        int32_t dlen = room;
        wrcode drc = vztxtr(&h, in->data(), (int32_t)in->size(), direct.data(), &dlen);
        int32_t dneed = h.length;
        EXPECT_EQ(direct[(size_t)room], 0xEE) << "written beyond the room";
        direct.resize((size_t)dlen);
        // The same through the units: source to UTF-16LE, then to the target.
        h.length = 0;
        h.from = p[0], h.to = WZTX_UTF16LE;
        Bytes units(2 * in->size() + 4);
        int32_t ulen = (int32_t)units.size();
        wrcode urc = vztxtr(&h, in->data(), (int32_t)in->size(), units.data(), &ulen);
        ASSERT_EQ(0u, urc) << p[0];
        h.from = WZTX_UTF16LE, h.to = p[1];
        Bytes via(in->size() + 1, 0xEE);
        int32_t vlen = room;
        wrcode vrc = vztxtr(&h, units.data(), ulen, via.data(), &vlen);
        via.resize((size_t)vlen);
        std::string what = std::to_string(p[0]) + "->" + std::to_string(p[1]) + " of " +
                           std::to_string(in->size()) + " into " + std::to_string(room);
        EXPECT_EQ(vrc, drc) << what;
        EXPECT_EQ(via, direct) << what;
        if (drc == WZETRUNC) EXPECT_EQ(dneed, (int32_t)in->size()) << what;
      }
    }
  }
}

// Where the output goes relative to the input in the buffer tests: its own
// buffer, the input itself, or shifted by some bytes either way.
const int32_t kShifts[] = {1000000, 0, 1, 5, 63, 64, 70, -1, -9, -64, -65};
const int32_t kLengths[] = {0, 1, 7, 8, 15, 16, 17, 63, 64, 65, 127, 128, 129, 200, 255, 256, 257, 300, 1000, 4099};

// A buffer with the input at in (at offset 256 + align) and room for an
// output shifted by any of kShifts; bytes around keep a mark.
struct Arena {
  Bytes buf;
  uint8_t *in, *out;
  Arena(const Bytes &text, int32_t align, int32_t shift) : buf(2 * text.size() + 1024, 0xEE) {
    in = buf.data() + 256 + align;
    if (!text.empty()) memcpy(in, text.data(), text.size());
    out = shift == 1000000 ? buf.data() + 256 + text.size() + 300 + align : in + shift;
  }
  // Every byte outside [out, out + n) but in the input is the input's or
  // the output's; outside both, the mark.
  bool untouched_outside(const Bytes &text, int32_t n) const {
    for (size_t i = 0; i < buf.size(); i++) {
      const uint8_t *p = buf.data() + i;
      if (p >= out && p < out + n) continue;
      if (p >= in && p < in + text.size()) continue;
      if (buf[i] != 0xEE) return false;
    }
    return true;
  }
};

Bytes pattern(size_t n, uint32_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; i++) seed = seed * 1103515245u + 12345u, b[i] = (uint8_t)(seed >> 16);
  return b;
}

TEST_F(Tx, TableRoutineEveryLengthAlignmentAndOverlap) {
  // The table routine against table[byte] on a copy: lengths around the
  // steps of the loops, four alignments, the output in its own buffer, in
  // place, starting inside the input or before it, and a cut at the room.
  WZTXHDL h{};
  h.routine = __wztxtr_sbcs_sbcs;
  Bytes t = pattern(256, 7);
  memcpy(h.table, t.data(), 256);
  for (int32_t n : kLengths)
    for (int32_t align = 0; align < 4; align++)
      for (int32_t shift : kShifts)
        for (int32_t room : {n, n / 2}) {
          Bytes text = pattern((size_t)n, (uint32_t)(n * 31 + align));
          Arena ar(text, align, shift);
          int32_t len = room;
          h.length = 0;
          wrcode rc = h.routine(&h, ar.in, n, ar.out, &len);
          std::string what = std::to_string(n) + " at " + std::to_string(align) + " shifted " +
                             std::to_string(shift) + " into " + std::to_string(room);
          ASSERT_EQ(room < n ? WZETRUNC : wrcode(0), rc) << what;
          ASSERT_EQ(len, room < n ? room : n) << what;
          if (room < n) { ASSERT_EQ(h.length, n) << what; }
          Bytes want(text.begin(), text.begin() + len);
          for (uint8_t &c : want) c = t[c];
          ASSERT_EQ(want, Bytes(ar.out, ar.out + len)) << what;
          ASSERT_TRUE(ar.untouched_outside(text, len)) << what;
        }
}

TEST_F(Tx, SingleBytePairsOverAnyOverlap) {
  // vztxtr's single-byte roads (one page of the target for ASCII and lat1
  // sources, a table above 256 bytes, byte by byte below) give what the
  // road through units gives from a copy of the input, wherever the output
  // lies; the output starting inside the input included.
  // The target whose reverse table has the most pages, and a source whose
  // units fall in many of them.
  int32_t most = 0, pages = 0;
  for (int32_t e = 28; e < 204; e++) {
    if (!u2e_cei[e] || vztxerow(wztx_einfo, e)->widthclass != 0) continue;
    int32_t k = 0;
    for (int32_t hi = 0; hi < 256; hi++) k += u2e_cei[e][hi] != nullptr;
    if (k > pages) most = e, pages = k;
  }
  ASSERT_GT(pages, 3);
  std::vector<std::array<int32_t, 2>> pairs = {{29, 97}, {28, 97}, {29, 30}, {30, 62}, {62, 30}, {30, 97},
                                               {97, 29}, {29, 28}, {30, 60}, {60, 30}, {97, 30}, {most, 30},
                                               {30, most}, {most, 97}, {97, most}, {29, most}, {60, 97}};
  for (auto &p : pairs)
    for (int32_t n : kLengths)
      for (int32_t shift : kShifts)
        for (int32_t room : {n, n - 1}) {
          if (room < 0) continue;
          Bytes text = pattern((size_t)n, (uint32_t)(n * 7 + p[0]));
          WZTXHDL h{};
          h.subst = 0x3F;
          h.owner = &env;
          h.from = p[0], h.to = WZTX_UTF16LE;
          Bytes units(2 * text.size() + 4);
          int32_t ulen = (int32_t)units.size();
          ASSERT_EQ(0u, vztxtr(&h, text.data(), n, units.data(), &ulen));
          h.from = WZTX_UTF16LE, h.to = p[1];
          Bytes want((size_t)n + 1);
          int32_t wlen = room;
          wrcode wrc = vztxtr(&h, units.data(), ulen, want.data(), &wlen);
          want.resize((size_t)wlen);
          Arena ar(text, 1, shift);
          h.from = p[0], h.length = 0;
          int32_t len = room;
          wrcode rc = vztxtr(&h, ar.in, n, ar.out, &len);
          std::string what = std::to_string(p[0]) + "->" + std::to_string(p[1]) + " of " + std::to_string(n) +
                             " shifted " + std::to_string(shift) + " into " + std::to_string(room);
          ASSERT_EQ(wrc, rc) << what;
          ASSERT_EQ(want, Bytes(ar.out, ar.out + len)) << what;
          if (rc == WZETRUNC) { ASSERT_EQ(h.length, n) << what; }
          ASSERT_TRUE(ar.untouched_outside(text, len)) << what;
        }
}

TEST_F(Tx, Utf8IntoSingleByteInPiecesGivesTheWholeAnswer) {
  // A long UTF-8 input into a single-byte target goes in pieces; the bytes,
  // the code and the need are those of the road through units of the whole
  // input: invalid bytes and cut sequences near the ends of pieces, three-
  // and four-byte characters the target lacks, rooms that cut, no ASCII for
  // a long stretch, in place and with the output before the input.
  auto utf8 = [](const std::vector<uint32_t> &cps) {
    Bytes o;
    for (uint32_t c : cps) {
      if (c < 0x80) o.push_back((uint8_t)c);
      else if (c < 0x800) o.push_back((uint8_t)(0xC0 | c >> 6)), o.push_back((uint8_t)(0x80 | (c & 0x3F)));
      else if (c < 0x10000)
        o.push_back((uint8_t)(0xE0 | c >> 12)), o.push_back((uint8_t)(0x80 | (c >> 6 & 0x3F))),
            o.push_back((uint8_t)(0x80 | (c & 0x3F)));
      else
        o.push_back((uint8_t)(0xF0 | c >> 18)), o.push_back((uint8_t)(0x80 | (c >> 12 & 0x3F))),
            o.push_back((uint8_t)(0x80 | (c >> 6 & 0x3F))), o.push_back((uint8_t)(0x80 | (c & 0x3F)));
    }
    return o;
  };
  std::vector<uint32_t> mixed;
  uint32_t seed = 99;
  for (int i = 0; i < 20000; i++) {
    seed = seed * 1103515245u + 12345u;
    uint32_t r = seed >> 16 & 0xFF;
    mixed.push_back(r < 200 ? 0x20 + r % 95 : r < 240 ? 0xA0 + r % 96 : r < 250 ? 0x20AC : 0x1F600);
  }
  Bytes text = utf8(mixed);
  Bytes latin = utf8(std::vector<uint32_t>(9000, 0xE9));  // no ASCII at all
  latin.push_back('z');
  struct Input { std::string what; Bytes in; };
  std::vector<Input> inputs = {{"mixed", text}, {"no ASCII", latin}, {"ASCII", Bytes(10000, 'q')}};
  ASSERT_GT(text.size(), 3 * 8192u);
  for (int32_t at : {8100, 8180, 8191, 8192, 8193, 8200, 16383, 16384, 16390}) {
    Bytes bad = text;
    bad[(size_t)at] = 0xFF;
    inputs.push_back({"0xFF at " + std::to_string(at), bad});
    Bytes cut(text.begin(), text.begin() + at);
    cut.push_back(0xE2), cut.push_back(0x82);
    inputs.push_back({"cut at " + std::to_string(at), cut});
    Bytes lone = text;
    lone[(size_t)at] = 0xC3, lone[(size_t)at + 1] = 'A';
    inputs.push_back({"lead without continuation at " + std::to_string(at), lone});
  }
  for (const Input &inp : inputs) {
    int32_t n = (int32_t)inp.in.size();
    WZTXHDL h{};
    h.subst = 0x3F;
    h.owner = &env;
    h.from = WZTX_UTF8, h.to = WZTX_UTF16LE;
    Bytes units(2 * inp.in.size() + 4);
    int32_t ulen = (int32_t)units.size();
    wrcode urc = vztxtr(&h, inp.in.data(), n, units.data(), &ulen);
    ASSERT_TRUE(urc == 0 || urc == WZEBDSTR) << inp.what;
    int32_t nunits = ulen / 2;
    for (int32_t room : {n, nunits, nunits - 1, 8000, 8192, 100}) {
      for (int32_t to : {29, 97, 62}) {
        h.from = WZTX_UTF16LE, h.to = to, h.length = 0;
        Bytes want((size_t)n + 1);
        int32_t wlen = room;
        wrcode wrc = vztxtr(&h, units.data(), ulen, want.data(), &wlen);
        if (wrc == 0) wrc = urc;
        int32_t wneed = h.length;
        want.resize((size_t)wlen);
        for (int32_t shift : {1000000, 0, -3, 1}) {
          Arena ar(inp.in, 0, shift);
          h.from = WZTX_UTF8, h.length = 0;
          int32_t len = room;
          wrcode rc = vztxtr(&h, ar.in, n, ar.out, &len);
          std::string what = inp.what + " to " + std::to_string(to) + " into " + std::to_string(room) +
                             " shifted " + std::to_string(shift);
          ASSERT_EQ(wrc, rc) << what;
          ASSERT_EQ(want, Bytes(ar.out, ar.out + len)) << what;
          if (rc == WZETRUNC) { ASSERT_EQ(wneed, h.length) << what; }
          ASSERT_TRUE(ar.untouched_outside(inp.in, len)) << what;
        }
      }
    }
  }
}

TEST_F(Tx, CopyRoutineOverlapsAndSameBuffer) {
  WZTXHDL *h = open(29, 62);
  Bytes buf = {'a', 'b', 'c', 'd', 'e', 'f'};
  int32_t len = 6;
  EXPECT_EQ(0u, h->routine(h, buf.data(), 4, buf.data(), &len));
  EXPECT_EQ(len, 4);
  len = 5;
  EXPECT_EQ(0u, h->routine(h, buf.data(), 4, buf.data() + 1, &len));
  EXPECT_EQ(buf, (Bytes{'a', 'a', 'b', 'c', 'd', 'f'}));
  wztxtrt(h);
}

TEST_F(Tx, OneShotConversion) {
  Bytes buf = {'x', 'y'};
  int32_t len = 2, need = -1;
  EXPECT_EQ(0u, wztxcod(buf.data(), 2, 29, buf.data(), &len, 29, &need));
  EXPECT_EQ(len, 2);
  uint8_t out[2];
  len = 2;
  EXPECT_EQ(WZETRUNC, wztxcod("\x61\x00\x62\x00\x63\x00", 6, 25, out, &len, 29, &need));
  EXPECT_EQ(len, 2);
  EXPECT_EQ(need, 3);
  uint8_t e[4];
  len = 4;
  EXPECT_EQ(0u, wztxcod("Aa0 ", 4, 29, e, &len, 97, nullptr));
  EXPECT_EQ(0, memcmp(e, "\xC1\x81\xF0\x40", 4));
}

TEST_F(Tx, SessionTableConversions) {
  // A session of IBM 1047: the ASCII-to-session table is not the identity.
  for (int i = 0; i < 256; i++) tx->ascii2session[i] = ascii2ebcdic[i];
  uint8_t out[8];
  int32_t len = 8;
  wztxcm2s("Aa", 2, out, &len);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(0, memcmp(out, "\xC1\x81", 2));
  len = 1;
  wztxcm2s("Aa", 2, out, &len);
  EXPECT_EQ(len, 1) << "no byte beyond the room";
  len = 8;
  wztxcp2s("Aa", 2, out, &len);
  EXPECT_EQ(0, memcmp(out, "Aa", 2)) << "the COMPILER-to-SESSION table is the identity";
  struct Case { int32_t from; Bytes in; int32_t room; wrcode rc; Bytes out; } cases[] = {
      {25, {0x61, 0x00, 0xE9, 0x00}, 8, 0, {0x61, 0xE9}},            // UTF-16LE to the session (29)
      {24, {0x00, 0x61, 0x20, 0xAC}, 8, WZWSUBST, {0x61, 0x1A}},
      {29, {0x61, 0xE9}, 8, 0, {0x61, 0xE9}},                         // the same as ASCII: copied
      {97, {0xC1, 0x81, 0xF0}, 2, WZETRUNC, {0xC1, 0x81}},            // any other: copied as far as it fits
  };
  for (const Case &c : cases) {
    Bytes o((size_t)c.room);
    int32_t n = c.room;
    EXPECT_EQ(c.rc, wztxm2cp(c.from, c.in.data(), (int32_t)c.in.size(), o.data(), &n)) << c.from;
    o.resize((size_t)n);
    EXPECT_EQ(c.out, o) << c.from;
  }
}

TEST_F(Tx, SessionTables) {
  VZ_TABLES area;
  VZ_GCB vz{};
  gcb[GCB_VZGCB] = qw(&vz);
  vzsetab(&area);
  const uint8_t *t = nullptr;
  EXPECT_EQ(WZENONUM, wztxget(5, &t));
  EXPECT_EQ(WZENONUM, wztxreg(5, nullptr));
  EXPECT_EQ(WZENONUM, wztxget(-1, &t));
  uint8_t mine[256];
  for (int i = 0; i < 256; i++) mine[i] = (uint8_t)(255 - i);
  EXPECT_EQ(0u, wztxreg(VZT_UPPER, mine));
  EXPECT_EQ(0u, wztxget(VZT_UPPER, &t));
  EXPECT_EQ(0, memcmp(t, mine, 256));
  EXPECT_EQ(0u, wztxreg(VZT_UPPER, nullptr));
  EXPECT_EQ(0, memcmp(t, vz_upshift, 256));
}

TEST_F(Tx, LiteralTranslatedCopy) {
  const char *text = "abc";
  EXPECT_EQ(text, wztxlit(text, 0)) << "the identity gives the text itself";
  // A session whose ASCII-to-session table is not the identity.
  for (int i = 0; i < 256; i++) tx->ascii2session[i] = ascii2ebcdic[i];
  WTTCB task{};
  task.curreb = &env;
  gcb[GCB_WTSELF] = qw(&task);
  const char *copy = wztxlit(text, 0);
  gcb[GCB_WTSELF] = 0;
  ASSERT_NE(copy, text);
  EXPECT_STREQ(copy, "\x81\x82\x83");
  EXPECT_STREQ(text, "abc");
  envpool.p.free(&envpool.p, (void *)copy, 4, 0);
}

}  // namespace

// The stand-in transcoding image reads the block and handles at these places.
#include "../../../platform/images/qxtxlayout.h"
TEST(ImageLayout, TranscodingImageReadsTheSystemsLayout) {
  EXPECT_EQ((size_t)QX_TX_EINFO, offsetof(WZTXGCB, einfo));
  EXPECT_EQ((size_t)QX_TX_CACHESIZE, offsetof(WZTXGCB, cachesize));
  EXPECT_EQ((size_t)QX_TX_LOADS, offsetof(WZTXGCB, catalogloads));
  EXPECT_EQ((size_t)QX_TX_LOOKUPS, offsetof(WZTXGCB, cachelookups));
  EXPECT_EQ((size_t)QX_TX_EURO, offsetof(WZTXGCB, euro));
  EXPECT_EQ((size_t)QX_ER_SIZE, sizeof(WZTX_EINFO));
  EXPECT_EQ((size_t)QX_ER_WIDTH, offsetof(WZTX_EINFO, widthclass));
  EXPECT_EQ((size_t)QX_ER_SUBST, offsetof(WZTX_EINFO, subst));
  EXPECT_EQ((size_t)QX_ER_SHORT, offsetof(WZTX_EINFO, shortname));
  EXPECT_EQ((size_t)QX_ER_LONG, offsetof(WZTX_EINFO, longname));
  EXPECT_EQ((size_t)QX_ER_LONGLEN, offsetof(WZTX_EINFO, longname.len));
  EXPECT_EQ((size_t)QX_ER_IANA, offsetof(WZTX_EINFO, iana));
  EXPECT_EQ((size_t)QX_ER_IANALEN, offsetof(WZTX_EINFO, iana.len));
  EXPECT_EQ(offsetof(qx_hdl, length), offsetof(WZTXHDL, length));
  EXPECT_EQ(offsetof(qx_hdl, to), offsetof(WZTXHDL, to));
  EXPECT_EQ((int)QX_GCB_TXGCB, (int)GCB_TXGCB);
}
