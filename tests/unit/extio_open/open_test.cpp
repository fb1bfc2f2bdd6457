// The merge of open parameters and file options (a table of the cases that
// decide formats, lengths and refusals), the device dispatch by device,
// format and buffering, the FCB layout, the byte-order marks and the copy
// of wildcard matches against the host layer's escape removal.
#include "extio.h"
#include "../../../extio/vxopen.h"
#include "../../../extio/host/hxdisk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Drives three stages of an open through tables of cases: vx_handle_hostbags settles the parameter
// block and the two bags into a VX_MERGED, hxiovec turns device, format and mode into the method
// slots of an FCB, and small helpers yield byte-order marks and handle wildcards. A BagSpec is the
// brace-initialised form of an HX_BAG, which make expands; its present flag decides whether the
// merge gets the bag or a null pointer. Table rows build their own zeroed inputs and results, so
// they can be added or reordered freely, and a failing row identifies itself through its what text
// or encoding.
struct BagSpec {
  bool present = false;
  word recfm = 0;
  int32_t lrecl = 0;
  int32_t blksize = 0;
  word flags = 0;
  word termstr = 0;
  word disp = 0;
  int32_t encoding = 0;
};

// Inputs come first and expectations last, so a refusal row can stop after rc and leave the rest
// zero. That zero is not neutral everywhere: lrecl and blksize are compared whenever rc is 0,
// which is how the S370 row demands that both come out as 0.
struct MergeCase {
  const char *what;
  bool withparm;
  // These two and plrecl reach the merge only when withparm is true; otherwise a null parameter
  // block is passed and their values are ignored.
  word omode, precfm;
  int32_t plrecl;
  BagSpec open, fref;
  int rc;
  // Expected when rc is 0 (a 0 in omode_has / recfm means "not checked").
  word recfm;
  int32_t lrecl;
  int32_t blksize;
  // Masks: every bit of omode_has must be set in the result and no bit of omode_lacks may be. A
  // zero mask passes trivially.
  word omode_has, omode_lacks;
  // A termcode of 0 skips both terminator checks, so a reserve of 0 can be demanded only beside a
  // nonzero code, as in the row that expects 5 and 0.
  int32_t termcode, termres;
};

// Clears the whole bag first, so fields that BagSpec does not carry are zero. The present flag is
// not copied, because an HX_BAG has no notion of absence; the caller passes null instead.
HX_BAG make(const BagSpec &s) {
  HX_BAG b;
  memset(&b, 0, sizeof b);
  b.recfm = s.recfm, b.lrecl = s.lrecl, b.blksize = s.blksize, b.flags = s.flags;
  b.termstr = s.termstr, b.disp = s.disp, b.encoding = s.encoding;
  return b;
}

// A negative LRECL is a soft one: -80 yields to the fileref's 132 but survives as -80 when nothing
// firmer is given. In the overflow row 0x3FFFFFFF and 0x40000000 add up to 0x7FFFFFFF, the largest
// 31-bit value, and the terminator reserve of 2 tips it over. The same sizes pass for an update,
// which is unbuffered and so does not count the block.
const MergeCase kMerge[] = {
    {"binary bag adds note/point so RECFM=N passes", true, VXO_INPUT, 0, 0,
     {true, HXR_N, 0, 0, HXB_BINARY}, {}, 0, 0x842, 256, 8192, VXO_NOTE, VXO_TEXT, 1, 2},
    {"parameter D with open bag F gives F", true, VXO_INPUT, VXR_D, 0, {true, HXR_F}, {}, 0, 0x808, 256, 8192,
     0, 0, 1, 2},
    {"open bag P alone gives DPV", true, VXO_OUTPUT, 0, 0, {true, HXR_P}, {}, 0, 0x831, 256, 8192, VXO_BUF, 0,
     1, 8},
    {"no format anywhere with a parameter block", true, VXO_INPUT, 0, 0, {}, {}, (int)0x80001013u},
    {"no parameter block gives DV", false, 0, 0, 0, {}, {}, 0, 0x821, 256, 8192, 0, 0, 1, 2},
    {"soft LRECL gives way to a firm one of the fileref", true, VXO_INPUT, VXR_V, -80, {}, {true, 0, 132},
     0, 0x820, 132, 8192},
    {"soft LRECL alone stays negative", true, VXO_INPUT, VXR_V, -80, {}, {}, 0, 0x820, -80, 8192},
    {"update without buffering bits is unbuffered", true, VXO_UPDATE, VXR_V, 0, {}, {}, 0, 0x820, 256, 8192,
     VXO_UNBUF, VXO_BUF},
    {"buffered update becomes unbuffered", true, VXO_UPDATE | VXO_BUF, VXR_V, 0, {}, {}, 0, 0x820, 256, 8192,
     VXO_UNBUF, VXO_BUF},
    {"input is buffered and shared", true, VXO_INPUT, VXR_V, 0, {}, {}, 0, 0x820, 256, 8192,
     VXO_BUF | VXO_SHARE | VXO_GRP1000, VXO_UNBUF},
    {"MOD turns output into append", true, VXO_OUTPUT, VXR_V, 0, {}, {true, 0, 0, 0, 0, 0, HXD_MOD}, 0, 0x820,
     256, 8192, VXO_APPEND, VXO_OUTPUT},
    {"MOD leaves a kept access kind", true, VXO_OUTPUT | VXO_KEEPKIND, VXR_V, 0, {},
     {true, 0, 0, 0, 0, 0, HXD_MOD}, 0, 0x820, 256, 8192, VXO_OUTPUT, VXO_APPEND},
    {"mode 0 is refused", true, 0, VXR_V, 0, {}, {}, (int)0x8000100fu},
    {"two access kinds are refused", true, VXO_INPUT | VXO_OUTPUT, VXR_V, 0, {}, {}, (int)0x8000100fu},
    {"both 0x400 and 0x800", true, VXO_INPUT, VXR_V | VXR_400 | VXR_800, 0, {}, {}, (int)0x80001013u},
    {"P without D", true, VXO_INPUT, VXR_P | VXR_V, 0, {}, {}, (int)0x80001013u},
    {"F and V together", true, VXO_INPUT, VXR_F | VXR_V, 0, {}, {}, (int)0x80001013u},
    {"binary stream without note/point", true, VXO_INPUT, VXR_N | VXR_BIN, 0, {}, {}, (int)0x80001013u},
    {"S370 format has no LRECL and no BLKSIZE", true, VXO_INPUT, HXR_S370VB, 0, {}, {}, 0, 0, 0, 0},
    {"UNBUF bag", true, VXO_OUTPUT, VXR_V, 0, {true, 0, 0, 0, HXB_UNBUF}, {}, 0, 0x820, 256, 8192, VXO_UNBUF,
     VXO_BUF},
    {"open bag BLKSIZE before the fileref's", true, VXO_OUTPUT, VXR_V, 0, {true, 0, 0, 4096},
     {true, 0, 0, 1024}, 0, 0x820, 256, 4096},
    {"fileref terminator CRLF", true, VXO_OUTPUT, VXR_V, 0, {}, {true, 0, 0, 0, 0, HXT_PC}, 0, 0x820, 256,
     8192, 0, 0, 4, 2},
    {"terminator CR of a print file", true, VXO_OUTPUT, VXR_D | VXR_P, 0, {true, 0, 0, 0, 0, HXT_MAC}, {}, 0,
     0x831, 256, 8192, 0, 0, 2, 8},
    {"UNIX and PC give terminator 5 without reserve", true, VXO_OUTPUT, VXR_V, 0,
     {true, 0, 0, 0, 0, HXT_UNIX | HXT_PC}, {}, 0, 0x820, 256, 8192, 0, 0, 5, 0},
    {"LRECL and BLKSIZE overflow 31 bits", true, VXO_OUTPUT, VXR_V, 0x3FFFFFFF, {true, 0, 0, 0x40000000}, {},
     (int)0x8000100cu},
    {"an unbuffered huge LRECL fits", true, VXO_UPDATE, VXR_V, 0x3FFFFFFF, {true, 0, 0, 0x40000000}, {}, 0,
     0x820, 0x3FFFFFFF, 0x40000000},
};

class Merge : public ::testing::TestWithParam<MergeCase> {};

// Runs one row against the disk device. The status is asserted first, since the fields of the
// result are compared only for a merge that succeeded.
TEST_P(Merge, Settles) {
  const MergeCase &c = GetParam();
  HX_BAG ob = make(c.open), fb = make(c.fref);
  VX_OPARM p{};
  p.omode = c.omode, p.recfm = c.precfm, p.lrecl = c.plrecl;
  VX_MERGED m{};
  int rc = vx_handle_hostbags(c.open.present ? &ob : nullptr, c.fref.present ? &fb : nullptr,
                              c.withparm ? &p : nullptr, VXD_DISK, &m);
  // ASSERT rather than EXPECT: with an unexpected status the comparisons below would only add
  // noise.
  ASSERT_EQ(rc, c.rc) << c.what;
  if (rc != 0) return;
  if (c.recfm) EXPECT_EQ(m.recfm, c.recfm) << c.what;
  EXPECT_EQ(m.lrecl, c.lrecl) << c.what;
  EXPECT_EQ(m.blksize, c.blksize) << c.what;
  EXPECT_EQ(m.omode & c.omode_has, c.omode_has) << c.what;
  EXPECT_EQ(m.omode & c.omode_lacks, 0u) << c.what;
  if (c.termcode) {
    EXPECT_EQ(m.termcode, c.termcode) << c.what;
    EXPECT_EQ(m.termres, c.termres) << c.what;
  }
  // Exactly one of the conversion pair, always.
  EXPECT_NE((m.omode & VXO_CONV1) != 0, (m.omode & VXO_CONV2) != 0) << c.what;
}

// The prefix names the generated suite Table/Merge, so the plain TEST cases that also use the
// suite name Merge do not collide with this fixture class.
INSTANTIATE_TEST_SUITE_P(Table, Merge, ::testing::ValuesIn(kMerge));

// Covers three sources in turn: an encoding in the parameter block that is marked valid, one in
// the open bag while the block's is not marked valid, and a NOBOM disposition in a bag.
TEST(Merge, EncodingWrittenBackAndBomFlag) {
  struct {
    int32_t enc;
    bool bom;
  } rows[] = {{20, true}, {24, true}, {25, true}, {26, true}, {27, true}, {19, false}, {1, false}};
  for (auto r : rows) {
    VX_OPARM p{};
    // VXO_ENCVALID is what makes the block's encoding count; the second half of the test leaves it
    // out, and there the 20 in the block loses to the bag's 25.
    p.omode = VXO_OUTPUT | VXO_ENCVALID, p.recfm = VXR_V, p.encoding = r.enc;
    VX_MERGED m{};
    ASSERT_EQ(vx_handle_hostbags(nullptr, nullptr, &p, VXD_DISK, &m), 0);
    EXPECT_EQ(p.encoding, r.enc);
    // Both sides are reduced to bool because the table says only whether the mark is wanted, not
    // which bit carries it.
    EXPECT_EQ((m.state & VXS_BOM) != 0, r.bom) << r.enc;
  }
  // Without 0x800000 words 5 and 6 are not read; the bag's encoding wins.
  HX_BAG ob = make({true, 0, 0, 0, 0, 0, 0, 25});
  VX_OPARM p{};
  p.omode = VXO_OUTPUT, p.recfm = VXR_V, p.encoding = 20;
  VX_MERGED m{};
  ASSERT_EQ(vx_handle_hostbags(&ob, nullptr, &p, VXD_DISK, &m), 0);
  EXPECT_EQ(m.encoding, 25);
  // The settled encoding is also stored into the caller's block, replacing the 20 set above, so a
  // caller that reuses a block sees the changed value.
  EXPECT_EQ(p.encoding, 25);
  // NOBOM in a bag reaches the open mode.
  HX_BAG nb = make({true, 0, 0, 0, 0, 0, HXD_NOBOM});
  // The block and result of the previous call are reused, so p.encoding is 25 here; only the NOBOM
  // bit is looked at.
  ASSERT_EQ(vx_handle_hostbags(&nb, nullptr, &p, VXD_DISK, &m), 0);
  EXPECT_TRUE(m.omode & VXO_NOBOM);
}

// The 31-bit size check counts bytes: the LRECL in bytes of the file's
// encoding (its widest character), the block of a buffered file, the
// terminator reserve and the byte-order mark, as the open's buffers take
// them. Each refused row fits when counted in characters.
TEST(Merge, SizeCheckCountsBytes) {
  // Worked sizes against the limit 0x7FFFFFFF: 0x20000000 characters of 4 bytes are 0x80000000,
  // one too many. 0x1FFFFFFF of them are 0x7FFFFFFC; a reserve of 2 still fits, but a mark of 3 on
  // top does not. For 0x3FFFFFFF the product is 0xFFFFFFFC, which would wrap to -4 in 32 bits and
  // slip through, so the sum must be formed in a wider type.
  struct Row {
    const char *what;
    word omode;
    int32_t lrecl, blksize, enc;
    int rc;
  } rows[] = {
      {"UTF-32 characters of 4 bytes overflow", VXO_UPDATE, 0x20000000, 0, 26, (int)0x8000100cu},
      {"the same LRECL in one byte each fits", VXO_UPDATE, 0x20000000, 0, 29, 0},
      {"UTF-8: a byte-order mark of 3 tips it over", VXO_UPDATE, 0x1FFFFFFF, 0, 20, (int)0x8000100cu},
      {"4-byte characters, no mark, reserve 2 still fit", VXO_UPDATE, 0x1FFFFFFF, 0, 5, 0},
      {"UTF-16 LRECL bytes and the block together", VXO_OUTPUT, 0x10000000, 0x40000000, 25, (int)0x8000100cu},
      {"single bytes and the same block fit", VXO_OUTPUT, 0x10000000, 0x3FFFFFF0, 62, 0},
      {"the largest LRECL in UTF-8 counted without overflow", VXO_UPDATE, 0x3FFFFFFF, 0, 20, (int)0x8000100cu},
      {"a soft LRECL counts its size", VXO_UPDATE, -0x20000000, 0, 27, (int)0x8000100cu},
  };
  for (const Row &r : rows) {
    // The encoding travels in the open bag, since the parameter block below does not set
    // VXO_ENCVALID.
    HX_BAG ob = make({true, 0, 0, r.blksize, 0, 0, 0, r.enc});
    VX_OPARM p{};
    p.omode = r.omode, p.recfm = VXR_V, p.lrecl = r.lrecl;
    VX_MERGED m{};
    EXPECT_EQ(vx_handle_hostbags(&ob, nullptr, &p, VXD_DISK, &m), r.rc) << r.what;
  }
}

// The host layer looks at the same memory through HX_FCBHEAD, so the total size, the eye-catcher
// and the fileref pointer must sit at equal offsets in both types. Moving a field in one without
// the other fails here.
TEST(Layout, FcbFieldsWhereTheHostLayerReadsThem) {
  EXPECT_EQ(sizeof(VX_FCB), HX_FCB_BYTES);
  EXPECT_EQ(offsetof(VX_FCB, eye), offsetof(HX_FCBHEAD, eye));
  EXPECT_EQ(offsetof(VX_FCB, fref), offsetof(HX_FCBHEAD, fileref));
  VX_FCB f{};
  // Compares addresses, not values: the chain pointers must be the very same storage under both
  // names, so that a link set through one is seen through the other.
  EXPECT_EQ((void *)&f.next, (void *)&f.host.next);
  EXPECT_EQ((void *)&f.prev, (void *)&f.host.prev);
  EXPECT_EQ(sizeof(VX_OPARM), 28u);
}

// Input fields are copied into a zeroed FCB, and the last three are looked at only when rc is 0.
// An unbuf_after of false means the mode bits are not checked, not that the file must stay
// buffered.
struct VecCase {
  const char *what;
  int32_t dev;
  word recfm, omode;
  int32_t blksize;
  int rc;
  vx_dread_fn read;  // expected read slot when rc is 0
  // Whether the access-method vector is filled, judged by its fcb member pointing back at the FCB.
  bool amvec;
  bool unbuf_after;
};

// The rows also pin the order of decisions. Device 42 with P and F gives the format error
// 0x80001013 and not the device error 0x8000100b, so the format is judged first. D, P and V
// together pick vx_read_prmod, so P outranks V. A BLKSIZE of 0 takes the direct disk read even
// though the buffered bit is set.
const VecCase kVec[] = {
    {"buffered V", VXD_DISK, VXR_V | VXR_800, VXO_INPUT | VXO_BUF, 8192, 0, vx_read_var, true, false},
    {"buffered print", VXD_DISK, VXR_D | VXR_P | VXR_V, VXO_OUTPUT | VXO_BUF, 8192, 0, vx_read_prmod, true,
     false},
    {"buffered fixed", VXD_DISK, VXR_F, VXO_INPUT | VXO_BUF, 8192, 0, vx_read_fixed, true, false},
    {"buffered binary", VXD_DISK, VXR_N, VXO_INPUT | VXO_BUF, 8192, 0, vx_read_bin, true, false},
    {"BLKSIZE 0 is unbuffered", VXD_DISK, VXR_V, VXO_INPUT | VXO_BUF, 0, 0, vx_disk_read, false, false},
    {"unbuffered bit", VXD_DISK, VXR_V, VXO_UPDATE | VXO_UNBUF, 8192, 0, vx_disk_read, false, true},
    {"dummy", VXD_DUMMY, VXR_V, VXO_INPUT | VXO_BUF, 8192, 0, vx_dummy_read, false, false},
    {"pipe made unbuffered", VXD_PIPE, VXR_V, VXO_INPUT | VXO_BUF, 8192, 0, vx_pipe_read, false, true},
    {"terminal V", VXD_TERMINAL, VXR_V, VXO_INPUT | VXO_BUF, 8192, 0, vx_terminal_read, false, true},
    {"terminal F refused", VXD_TERMINAL, VXR_F, VXO_INPUT, 8192, (int)0x80001013u},
    {"P with F refused before the device", 42, VXR_P | VXR_F, VXO_INPUT, 8192, (int)0x80001013u},
    {"device 0", 0, VXR_V, VXO_INPUT, 8192, (int)0x8000100bu},
    {"device 6", 6, VXR_V, VXO_INPUT, 8192, (int)0x8000100bu},
    {"device 11", 11, VXR_V, VXO_INPUT, 8192, (int)0x8000100bu},
    {"IBM format on a dummy", VXD_DUMMY, HXR_S370VB, VXO_INPUT, 0, (int)0x8000080bu},
    {"IBM format on a pipe", VXD_PIPE, HXR_S370VB, VXO_INPUT, 0, 0, vx_s370_read, false, true},
    {"IBM format on buffered disk keeps its vector", VXD_DISK, HXR_S370V, VXO_INPUT | VXO_BUF, 8192, 0,
     vx_s370_read, true, true},
};

class Vec : public ::testing::TestWithParam<VecCase> {};

// Fills a fresh FCB from one row and checks the slots by comparing function addresses; no device
// method is called, so no file has to exist.
TEST_P(Vec, Fills) {
  const VecCase &c = GetParam();
  VX_FCB f{};
  f.devid = c.dev, f.recfm = c.recfm, f.omode = c.omode, f.blksize = c.blksize;
  ASSERT_EQ(hxiovec(&f), c.rc) << c.what;
  if (c.rc) return;
  EXPECT_EQ(f.dev.read, c.read) << c.what;
  EXPECT_EQ(f.amvec.fcb == &f, c.amvec) << c.what;
  // Both bits are checked because later code may test either one; setting VXO_UNBUF while VXO_BUF
  // stays on would leave the mode contradictory.
  if (c.unbuf_after) {
    EXPECT_TRUE(f.omode & VXO_UNBUF) << c.what;
    EXPECT_FALSE(f.omode & VXO_BUF) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Vec, ::testing::ValuesIn(kVec));

// Without VXO_NOTE the note slot still holds a callable function, which answers 0x8000080b, while
// the point slot is the real vx_point in either case.
TEST(Vec, NoteNeedsPermissionButPointStays) {
  VX_FCB f{};
  f.devid = VXD_DISK, f.recfm = VXR_V, f.omode = VXO_INPUT | VXO_BUF, f.blksize = 8192;
  ASSERT_EQ(hxiovec(&f), 0);
  VX_POSTOK t{};
  EXPECT_EQ(f.dev.note(&f, &t), (int)0x8000080bu);
  EXPECT_EQ(f.dev.point, vx_point);
  f.omode |= VXO_NOTE;
  // The slots are chosen when hxiovec runs, so changing the mode bit alone has no effect on them
  // until the vector is filled again.
  ASSERT_EQ(hxiovec(&f), 0);
  EXPECT_EQ(f.dev.note, vx_note);
  EXPECT_EQ(f.hostm.read, vx_host_read);
}

// Filling the vector for a printer succeeds; the refusal comes from each slot when it is called.
// The slots must therefore be non-null, or these calls would crash.
TEST(Vec, PrinterAnswersUnsupportedEverywhere) {
  VX_FCB f{};
  f.devid = VXD_PRINTER, f.recfm = VXR_V, f.omode = VXO_OUTPUT;
  ASSERT_EQ(hxiovec(&f), 0);
  uint8_t *r = nullptr;
  int32_t n = 0;
  uint8_t cc = 0;
  EXPECT_EQ(f.dev.open(&f, "x", 1), (int)0x8000080bu);
  EXPECT_EQ(f.dev.read(&f, &r, &n, &cc), (int)0x8000080bu);
  EXPECT_EQ(f.dev.write(&f, (const uint8_t *)"a", 1, 0), (int)0x8000080bu);
  EXPECT_EQ(f.dev.close(&f), (int)0x8000080bu);
}

TEST(Dummy, ReadsAsEmptyAndSwallowsWrites) {
  VX_FCB f{};
  f.devid = VXD_DUMMY, f.recfm = VXR_V, f.omode = VXO_UPDATE;
  ASSERT_EQ(hxiovec(&f), 0);
  EXPECT_EQ(f.dev.open(&f, "", 0), 0);
  EXPECT_EQ(f.dev.write(&f, (const uint8_t *)"abc", 3, 0), 0);
  // The record pointer and length start with a non-null address and 80, so the checks below prove
  // that the read clears them and does not merely leave them alone.
  uint8_t *r = (uint8_t *)&f;
  int32_t n = 80;
  uint8_t cc = 0;
  EXPECT_EQ(f.dev.read(&f, &r, &n, &cc), 2049);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(f.dev.flush(&f), 0);
  EXPECT_EQ(f.dev.close(&f), 0);
}

// Encoding 19 has a mark only with the dbcs flag, and then the same bytes as 25. The marks of 25
// and 27 share their first two bytes, so the length is what tells them apart.
TEST(Bom, Table) {
  struct {
    int32_t enc;
    bool dbcs;
    int rc;
    const char *bytes;
    // The length is given explicitly because two marks contain zero bytes, at which strlen would
    // stop; for the same reason the comparison uses memcmp.
    int32_t len;
  } rows[] = {
      {19, true, 0, "\xFF\xFE", 2},       {19, false, (int)0x8000101au, "", 0}, {20, false, 0, "\xEF\xBB\xBF", 3},
      {24, false, 0, "\xFE\xFF", 2},      {25, false, 0, "\xFF\xFE", 2},
      {26, false, 0, "\x00\x00\xFE\xFF", 4}, {27, false, 0, "\xFF\xFE\x00\x00", 4},
      {1, false, (int)0x8000101au, "", 0},
  };
  for (auto r : rows) {
    uint8_t b[4] = {};
    int32_t n = 0;
    ASSERT_EQ(vx_bom_for(r.enc, r.dbcs, b, &n), r.rc) << r.enc;
    if (r.rc) continue;
    EXPECT_EQ(n, r.len);
    EXPECT_EQ(memcmp(b, r.bytes, (size_t)n), 0) << r.enc;
  }
}

// In the source each backslash is written twice. The text data\*.txt has its star escaped and is
// plain, while in data\\*.txt the first backslash escapes the second and the star is live again.
// In x\\\? the pair is used up first and the third backslash escapes the question mark.
TEST(Wild, DetectsUnescapedPatternsOnly) {
  struct {
    const char *text;
    bool wild;
  } rows[] = {{"data*.txt", true}, {"data\\*.txt", false}, {"data\\\\*.txt", true}, {"a?b", true},
              {"a[12]", true},     {"plain/path", false},  {"x\\\\\\?", false},     {"", false}};
  for (auto r : rows) EXPECT_EQ(vx_has_wildcard(r.text, (int32_t)strlen(r.text), nullptr), r.wild) << r.text;
}

// The names go through both directions because the copy is later read by the host layer, which
// strips escapes; a backslash copied singly would be lost there. The names include single, double
// and trailing backslashes as well as live pattern characters.
TEST(Wild, MatchCopyComesBackThroughTheHostEscapeRemoval) {
  const char *names[] = {"/d/plain.txt", "/d/back\\slash.txt", "/d/two\\\\.txt", "/d/end\\", "/d/a*b?.txt"};
  for (const char *n : names) {
    int32_t len = (int32_t)strlen(n);
    // Twice the length is the worst case, a name made of backslashes alone, plus one byte for a
    // terminator.
    std::string copy(2 * len + 1, '\0');
    int32_t cl = vx_wild_copy(n, len, copy.data(), nullptr);
    std::string back(cl + 1, '\0');
    int32_t bl = hxd_unescape(copy.data(), cl, back.data());
    // Built from the returned length, so a wrong count shows up as well as wrong bytes.
    EXPECT_EQ(std::string(back.data(), bl), std::string(n)) << n;
  }
}

}  // namespace
