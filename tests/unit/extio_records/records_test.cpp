// The record services on an FCB laid out by hand, its device methods fakes
// that record what reached them and answer what a case asks.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "extio.h"
#include "vxrec.h"

namespace {
// Tests the wx record services by swapping the device for fakes. The services are called on an FCB
// laid out by Fcb, reach a fake through its dev slots, and the fake notes its arguments in the
// global seen and returns seen.answer. Because the Fcb constructor resets seen, a test must build
// its FCB first and set the answer afterwards. Values of -1 left in seen show that a call was
// refused before it reached the device.
struct Seen {
  int calls = 0;
  int32_t len = -1;
  int32_t cc = -1;
  bool ccnull = true;
  VX_POSTOK tok{};
  int answer = 0;
} seen;

// Takes the length as it arrives and leaves it unchanged, so the tests see what the service asked
// for. The carriage code 2 is stored even when the answer is a failure.
int fake_read(VX_FCB *, uint8_t **rec, int32_t *len, uint8_t *cc) {
  seen.calls++;
  seen.len = *len;
  seen.ccnull = cc == nullptr;
  // Static, so the record address handed back stays valid after the return.
  static uint8_t buf[4] = {'a', 'b', 'c', 'd'};
  *rec = buf;
  if (cc) *cc = 2;
  return seen.answer;
}
int fake_write(VX_FCB *, const uint8_t *, int32_t len, int32_t cc) {
  seen.calls++;
  seen.len = len;
  seen.cc = cc;
  return seen.answer;
}
// Sets the token to offset 77 whatever the answer is, which lets a test recognise the offset again
// in fake_point.
int fake_note(VX_FCB *, VX_POSTOK *t) {
  seen.calls++;
  vxr_token_set(t, 77);
  return seen.answer;
}
int fake_point(VX_FCB *, const VX_POSTOK *t) {
  seen.calls++;
  seen.tok = *t;
  return seen.answer;
}
int fake_flush(VX_FCB *) {
  seen.calls++;
  return seen.answer;
}

// Raw, aligned and zeroed storage viewed as a VX_FCB; slots and fields not set here read as null
// or zero.
struct Fcb {
  alignas(8) unsigned char bytes[sizeof(VX_FCB)];
  VX_FCB *f() { return (VX_FCB *)bytes; }
  Fcb(word omode, word recfm, int32_t lreclb) {
    memset(bytes, 0, sizeof bytes);
    // The literal has seven characters and its terminator, which makes the full eight bytes of the
    // eye-catcher by which the services recognise a handle.
    memcpy(f()->eye, "VX_FCB\0", 8);
    f()->omode = omode;
    f()->recfm = recfm;
    f()->lreclb = lreclb;
    f()->dev.read = fake_read;
    f()->dev.write = fake_write;
    f()->dev.note = fake_note;
    f()->dev.point = fake_point;
    f()->dev.flush = fake_flush;
    seen = Seen{};
  }
};

// With an LRECL of 80 a V file turns the caller's 5 into 80, whereas a binary file passes 30
// through and accepts 80 but not 81 or -1. Refusals must leave the device uncalled.
TEST(Records, ReadChecksModeAndLength) {
  struct {
    const char *what;
    word omode, recfm;
    int32_t asked;
    int want, wantlen, calls;
  } cases[] = {
      {"input V asks LRECL whatever the caller gave", 1, VXR_V, 5, 0, 80, 1},
      {"update reads", 8, VXR_V, 0, 0, 80, 1},
      {"output refuses", 2, VXR_V, 0, (int)WXENORD, -1, 0},
      {"append refuses", 4, VXR_V, 0, (int)WXENORD, -1, 0},
      {"binary takes the caller's length", 1, VXR_N | VXR_BIN, 30, 0, 30, 1},
      {"binary exactly LRECL", 1, VXR_N, 80, 0, 80, 1},
      {"binary beyond LRECL", 1, VXR_N, 81, (int)WXEBDDLN, -1, 0},
      {"binary negative", 1, VXR_N, -1, (int)WXEBDDLN, -1, 0},
  };
  for (auto &c : cases) {
    Fcb fcb(c.omode, c.recfm, 80);
    void *rec = nullptr;
    int32_t len = c.asked;
    EXPECT_EQ(wxread(fcb.f(), &rec, &len, nullptr), c.want) << c.what;
    EXPECT_EQ(seen.calls, c.calls) << c.what;
    if (c.calls) {
      EXPECT_EQ(seen.len, c.wantlen) << c.what;
      EXPECT_FALSE(seen.ccnull) << c.what << ": a null carriage-code address reaches the device";
    }
  }
}

// Warnings, the end status and errors all come back unchanged, and the carriage code is delivered
// alongside each of them.
TEST(Records, ReadPassesDeviceStatusAndCode) {
  for (int answer : {0, 2049, 4099, 4105, (int)WXEIOERR}) {
    Fcb fcb(1, VXR_V, 80);
    seen.answer = answer;
    void *rec = nullptr;
    int32_t len = 0;
    uint8_t cc = 0;
    EXPECT_EQ(wxread(fcb.f(), &rec, &len, &cc), answer);
    EXPECT_EQ(cc, 2);
  }
}

// Several conditions can meet in one write. Length 200 with code 9 reaches the device as 80 bytes
// with code 0; both are worth a warning, but only the cut is reported, and a device failure
// replaces either. The open mode is judged before the code, so an input file answers WXENOWRT.
TEST(Records, WriteWarningsAndFailure) {
  struct {
    const char *what;
    word omode;
    int32_t len, cc;
    int device;
    int want, wantlen, wantcc;
  } cases[] = {
      {"plain", 2, 10, 1, 0, 0, 10, 1},
      {"code 6 stays", 4, 10, 6, 0, 0, 10, 6},
      {"code 7 written as 0", 2, 10, 7, 0, WXWBDCC, 10, 0},
      {"negative code written as 0", 2, 10, -1, 0, WXWBDCC, 10, 0},
      {"exactly LRECL", 8, 80, 0, 0, 0, 80, 0},
      {"LRECL + 1 cut", 2, 81, 0, 0, WXWTRUNC, 80, 0},
      {"code 9 and too long: the cut wins", 2, 200, 9, 0, WXWTRUNC, 80, 0},
      {"device failure beats the warnings", 2, 200, 9, (int)0x80000804u, (int)0x80000804u, 80, 0},
      {"device failure alone", 2, 10, 0, (int)WXEIOERR, (int)WXEIOERR, 10, 0},
      {"input refuses", 1, 10, 0, 0, (int)WXENOWRT, -1, -1},
      {"a bad code does not hide the open mode", 1, 10, 9, 0, (int)WXENOWRT, -1, -1},
  };
  // Longer than the largest length in the table, 200, so the pointer covers every length passed.
  static const char text[256] = {};
  for (auto &c : cases) {
    Fcb fcb(c.omode, VXR_V, 80);
    seen.answer = c.device;
    EXPECT_EQ(wxwrite(fcb.f(), text, c.len, c.cc), c.want) << c.what;
    EXPECT_EQ(seen.len, c.wantlen) << c.what;
    EXPECT_EQ(seen.cc, c.wantcc) << c.what;
  }
}

TEST(Records, NullAndForeignHandles) {
  VX_POSTOK t{};
  double b = 0;
  int32_t r = 0;
  char other[sizeof(VX_FCB)] = {};
  // A block of the right size with a different eye-catcher: the refusal has to come from the
  // eye-catcher, as size and alignment cannot be seen through a void pointer.
  memcpy(other + offsetof(VX_FCB, eye), "VX_XYZ\0", 8);
  for (void *h : {(void *)nullptr, (void *)other}) {
    EXPECT_EQ(wxnote(h, &t), (int)WXSBDPTR);
    EXPECT_EQ(wxpoint(h, &t), (int)WXSBDPTR);
    EXPECT_EQ(wxflush(h), (int)WXSBDPTR);
    EXPECT_EQ(wxb2pos(h, 1.0, &t), (int)WXSBDPTR);
    EXPECT_EQ(wxpos2b(h, &b, &t), (int)WXSBDPTR);
    EXPECT_EQ(wxr2pos(h, 1, &t), (int)WXSBDPTR);
    EXPECT_EQ(wxpos2r(h, &r, &t), (int)WXSBDPTR);
  }
  EXPECT_EQ(wxaminq(), (int)W_ENOSUP);
}

TEST(Records, NoteAndPointPermission) {
  VX_POSTOK t{};
  {
    Fcb fcb(1, VXR_V, 80);  // no note/point
    EXPECT_EQ(wxnote(fcb.f(), &t), (int)W_ENOSUP);
    t.tag = 'x';
    EXPECT_EQ(wxpoint(fcb.f(), &t), (int)W_ENOSUP);
    EXPECT_EQ(seen.calls, 0);
    VX_POSTOK zero{};
    // Junk in the offset shows that the zero tag alone asks for the start; such a point is let
    // through without VXO_NOTE.
    memset(zero.offset, 0x55, 8);
    EXPECT_EQ(wxpoint(fcb.f(), &zero), 0) << "a zeroed tag asks for the start";
    EXPECT_EQ(seen.calls, 1);
  }
  {
    Fcb fcb(1 | VXO_NOTE, VXR_V, 80);
    seen.answer = 0;
    ASSERT_EQ(wxnote(fcb.f(), &t), 0);
    EXPECT_EQ(t.tag, 'x');
    EXPECT_EQ(vxr_token_offset(&t), 77);
    EXPECT_EQ(wxpoint(fcb.f(), &t), 0);
    EXPECT_EQ(vxr_token_offset(&seen.tok), 77);
    seen.answer = (int)WXEIOERR;
    EXPECT_EQ(wxnote(fcb.f(), &t), (int)WXEIOERR);
    EXPECT_EQ(wxpoint(fcb.f(), &t), (int)WXEIOERR);
    EXPECT_EQ(wxflush(fcb.f()), (int)WXEIOERR);
  }
}

TEST(Records, TokenLayout) {
  VX_POSTOK t;
  // Prefilled with 0xEE so that the zeros expected in bytes 1 to 3 must have been written by
  // vxr_token_set.
  memset(&t, 0xEE, sizeof t);
  vxr_token_set(&t, 0x0102030405060708LL);
  const uint8_t *b = (const uint8_t *)&t;
  const uint8_t want[12] = {'x', 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(memcmp(b, want, 12), 0) << "tag, three unset bytes, offset low word first";
}

// Record r starts at (r - 1) * 80, so record 3 is offset 160 and back. Offset 100 is no multiple
// of 80 and is refused as a position, while INT32_MAX * 80 is a proper boundary whose record
// number, INT32_MAX + 1, no longer fits.
TEST(Records, FixedRecordConversions) {
  Fcb fcb(1, VXR_F, 80);
  VX_POSTOK t{};
  struct { int32_t rec; int want; int64_t off; } r2p[] = {
      {1, 0, 0}, {3, 0, 160}, {0, (int)WXEBDRNO, 0}, {-2, (int)WXEBDRNO, 0},
      {INT32_MAX, 0, (int64_t)(INT32_MAX - 1) * 80}};
  for (auto &c : r2p) {
    memset(&t, 0, sizeof t);
    EXPECT_EQ(wxr2pos(fcb.f(), c.rec, &t), c.want) << c.rec;
    if (!c.want) {
      EXPECT_EQ(t.tag, 'x');
      EXPECT_EQ(vxr_token_offset(&t), c.off) << "a 64-bit product for record " << c.rec;
    }
  }
  struct { int64_t off; int want; int32_t rec; } p2r[] = {
      {160, 0, 3}, {0, 0, 1}, {100, (int)WXEBDPNT, 0}, {-80, (int)WXEBDPNT, 0},
      {(int64_t)INT32_MAX * 80, (int)WXEBDRNO, 0}};
  for (auto &c : p2r) {
    vxr_token_set(&t, c.off);
    int32_t rec = -7;
    EXPECT_EQ(wxpos2r(fcb.f(), &rec, &t), c.want) << c.off;
    if (!c.want) {
      EXPECT_EQ(rec, c.rec);
    }
  }
}

// For a binary file the record number is the byte offset itself, so 1 << 33 cannot be returned in
// 32 bits. The double-valued byte positions count from 1 and drop their fraction: 1.9 becomes 1
// and gives offset 0, and offset 0 comes back as 1.0.
TEST(Records, BinaryConversions) {
  Fcb bin(1, VXR_N | VXR_BIN, 256);
  VX_POSTOK t{};
  ASSERT_EQ(wxr2pos(bin.f(), -5, &t), 0);
  EXPECT_EQ(vxr_token_offset(&t), -5) << "sign-extended";
  int32_t rec = 0;
  vxr_token_set(&t, 123456);
  ASSERT_EQ(wxpos2r(bin.f(), &rec, &t), 0);
  EXPECT_EQ(rec, 123456);
  vxr_token_set(&t, (int64_t)1 << 33);
  EXPECT_EQ(wxpos2r(bin.f(), &rec, &t), (int)WXEIOERR);

  ASSERT_EQ(wxb2pos(bin.f(), 1.9, &t), 0);
  EXPECT_EQ(vxr_token_offset(&t), 0);
  ASSERT_EQ(wxb2pos(bin.f(), 5e9 + 0.5, &t), 0);
  EXPECT_EQ(vxr_token_offset(&t), 4999999999LL);
  // Anything below 1 is refused, as are NaN and values beyond a 64-bit offset; they must be caught
  // before the conversion to an integer, which is undefined for them.
  for (double bad : {0.5, 0.0, -3.0, (double)NAN, 1e30})
    EXPECT_EQ(wxb2pos(bin.f(), bad, &t), (int)WXEBDBPS) << bad;
  double b = -1;
  vxr_token_set(&t, 0);
  ASSERT_EQ(wxpos2b(bin.f(), &b, &t), 0);
  EXPECT_EQ(b, 1.0);

  Fcb var(1, VXR_V, 80), both(1, VXR_N | VXR_F, 80), fixed(1, VXR_F, 80);
  EXPECT_EQ(wxr2pos(var.f(), 1, &t), (int)W_ENOSUP);
  EXPECT_EQ(wxr2pos(both.f(), 1, &t), (int)W_ENOSUP) << "exactly one of N and F";
  EXPECT_EQ(wxpos2r(var.f(), &rec, &t), (int)W_ENOSUP);
  EXPECT_EQ(wxb2pos(fixed.f(), 1.0, &t), (int)W_ENOSUP);
  EXPECT_EQ(wxpos2b(fixed.f(), &b, &t), (int)W_ENOSUP);
}

// The mode permits reading, writing and note/point, so the W_ENOSUP answers can come only from the
// emptied slots.
TEST(Records, SlotsAFileDoesNotOffer) {
  Fcb fcb(8 | VXO_NOTE, VXR_V, 80);
  fcb.f()->dev = VX_DEVMETHODS{};
  VX_POSTOK t{};
  void *rec = nullptr;
  int32_t len = 0;
  EXPECT_EQ(wxread(fcb.f(), &rec, &len, nullptr), (int)W_ENOSUP);
  EXPECT_EQ(wxwrite(fcb.f(), "a", 1, 0), (int)W_ENOSUP);
  EXPECT_EQ(wxnote(fcb.f(), &t), (int)W_ENOSUP);
  EXPECT_EQ(wxpoint(fcb.f(), &t), (int)W_ENOSUP);
  EXPECT_EQ(wxflush(fcb.f()), (int)W_ENOSUP);
}

// The fcb member doubles as the mark that the vector is filled. The caller gets the address of the
// vector inside the FCB, not a copy, so it is valid only as long as the FCB is.
TEST(Records, AccessMethodVector) {
  Fcb fcb(1, VXR_V, 80);
  VX_AMVEC *v = nullptr;
  EXPECT_EQ(wxamvec(fcb.f(), &v), (int)W_ENOSUP) << "not filled";
  fcb.f()->amvec.fcb = fcb.f();
  ASSERT_EQ(wxamvec(fcb.f(), &v), 0);
  EXPECT_EQ(v, &fcb.f()->amvec);
  EXPECT_EQ(v->fcb, (void *)fcb.f());
}
}  // namespace
