// The member header: written and read back through an engine row whose
// header operations keep the bytes in memory, in this machine's
// representation, byte-swapped and in EBCDIC; the older layout; the name
// tables.
#include <string>
#include "dlworld.h"
#include "wzxrep.h"

namespace {

// One buffer stands in for the medium. A test fills a header, vc_write_uhb passes its stored form
// to mem_write, and vc_read_uhb fetches it back through mem_read, so a test can inspect or alter
// the bytes between the two calls. Neither callback checks the length, so callers must not pass
// more than VC_UHB_LEN. SetUp clears the buffer, since it outlives each test.
uint8_t disk[VC_UHB_LEN];
int reads = 0, writes = 0;
int mem_write(void *, const void *h, int32_t len) {
  writes++;
  memcpy(disk, h, (size_t)len);
  return 0;
}
int mem_read(void *, void *h, int32_t len) {
  reads++;
  memcpy(h, disk, (size_t)len);
  return 0;
}

struct Header : DataLib {
  VC_PDI pdi{};
  HC_ROW row{};
  void SetUp() override {
    DataLib::SetUp();
    row.write_uhb = mem_write;
    row.read_uhb = mem_read;
    pdi.row = &row;
    memset(disk, 0, sizeof disk);
  }
  // A header as member open makes it, in this machine's representation.
  static void fill(WC_UHB &h) {
    // Zeroing first matters because the texts below are copied without a terminator, and fields
    // not set here must have known bytes for the comparisons.
    memset(&h, 0, sizeof h);
    memcpy(h.guid, hc_guids[0][0], 16);
    wzr_devq(h.rep, 0);
    memcpy(h.magic, "QEL FILE", 8);
    // Blanks go in before the name, so "SALES" is followed by 27 of them.
    memset(h.name, ' ', 32);
    memcpy(h.name, "SALES", 5);
    memset(h.label, ' ', 32);
    memcpy(h.type, "DATA    ", 8);
    // The value is exact in a double and its eight bytes do not read the same backwards, so a
    // missed or doubled swap shows.
    double created = 2.0e9 + 0.25, tz = -3600;
    memcpy(h.created, &created, 8);
    memcpy(h.modified, &created, 8);
    memcpy(h.tzone, &tz, 8);
    memcpy(h.tzone2, &tz, 8);
    h.hdrsize = 8192;
    h.pagesize = 4096;
    h.pagecount = 7;
    memcpy(h.hostname, "LINUX", 5);
    // Sixteen different bytes, so a reordering of this raw field would be noticed.
    const uint8_t pw[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    memcpy(h.pwkey, pw, 16);
    h.hdra[0] = 0x11223344;
    h.hdrb[1] = -2;
  }
  // Builds the number from single bytes, whatever the order of this machine: 00 00 20 00 gives
  // 8192. The shifts are done unsigned so that a high first byte does not shift into the sign bit.
  static int32_t be32(const uint8_t *p) {
    return (int32_t)((uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]);
  }
};

TEST_F(Header, NativeHeaderIsWrittenAsItIsAndKeepsItsCreationBytes) {
  WC_UHB h;
  fill(h);
  ASSERT_EQ(0, vc_write_uhb(&pdi, nullptr, &h, VC_UHB_LEN, VC_HDR_CURRENT));
  // The write also updates the caller's header, so h is compared here after the call, not only the
  // medium.
  EXPECT_EQ(0, memcmp(h.rawcreated, h.created, 8));  // 328 equals 164
  EXPECT_EQ(0, memcmp(h.rep0, h.rep, 24));            // the earlier form filled
  WC_UHB back;
  // Starting from zeros means that a match below can only come from the read.
  memset(&back, 0, sizeof back);
  ASSERT_EQ(0, vc_read_uhb(&pdi, nullptr, &back, VC_UHB_LEN, VC_HDR_CURRENT));
  EXPECT_EQ(4096, back.pagesize);
  EXPECT_EQ(7, back.pagecount);
  EXPECT_EQ(0, memcmp(back.created, h.created, 8));
  EXPECT_EQ(0, memcmp(back.rawcreated, h.created, 8));
}

TEST_F(Header, ForeignByteOrderIsConvertedBothWaysWhileRawFieldsStay) {
  WC_UHB h;
  fill(h);
  // Only the representation changes; the numbers in h stay native, and the write converts them on
  // their way out.
  wzx_make_rep(h.rep, WZX_BIG, WZX_ASCII);
  ASSERT_EQ(0, vc_write_uhb(&pdi, nullptr, &h, VC_UHB_LEN, VC_HDR_CURRENT));
  // On the medium: numbers big-endian, texts and raw fields as they were.
  EXPECT_EQ(8192, be32(disk + 196));
  EXPECT_EQ(4096, be32(disk + 200));
  EXPECT_EQ(7, be32(disk + 204));
  EXPECT_EQ(0x11223344, be32(disk + 304));
  EXPECT_EQ(0, memcmp(disk + 84, "QEL FILE", 8));
  EXPECT_EQ(0, memcmp(disk + 12, hc_guids[0][0], 16));
  EXPECT_EQ(0, memcmp(disk + 288, h.pwkey, 16));
  uint8_t swapped[8];
  // Reversing the native bytes gives the big-endian form only on a little-endian machine, which
  // this test takes for granted.
  for (int i = 0; i < 8; i++) swapped[i] = h.created[7 - i];
  EXPECT_EQ(0, memcmp(disk + 164, swapped, 8));
  EXPECT_EQ(0, memcmp(h.rawcreated, swapped, 8));  // the datetime as stored
  WC_UHB back;
  memset(&back, 0, sizeof back);
  ASSERT_EQ(0, vc_read_uhb(&pdi, nullptr, &back, VC_UHB_LEN, VC_HDR_CURRENT));
  EXPECT_EQ(8192, back.hdrsize);
  EXPECT_EQ(4096, back.pagesize);
  EXPECT_EQ(7, back.pagecount);
  EXPECT_EQ(-2, back.hdrb[1]);
  EXPECT_EQ(0, memcmp(back.created, h.created, 8));
  EXPECT_EQ(0, memcmp(back.tzone, h.tzone, 8));
  EXPECT_EQ(0, memcmp(back.pwkey, h.pwkey, 16));
  EXPECT_EQ(0, memcmp(back.guid, h.guid, 16));
  // The converted datetime is native again, while the raw copy keeps the order of the medium.
  EXPECT_EQ(0, memcmp(back.rawcreated, swapped, 8));
  EXPECT_EQ(0, memcmp(back.rep, h.rep, 20));  // the member keeps its representation
}

TEST_F(Header, EbcdicHeaderIsReadWithItsTextsInAscii) {
  WC_UHB h;
  fill(h);
  // The byte order stays little-endian, so on such a machine only the texts differ between memory
  // and medium.
  wzx_make_rep(h.rep, WZX_LITTLE, WZX_EBCDIC);
  ASSERT_EQ(0, vc_write_uhb(&pdi, nullptr, &h, VC_UHB_LEN, VC_HDR_CURRENT));
  const uint8_t ebcdic_magic[8] = {0xD8, 0xC5, 0xD3, 0x40, 0xC6, 0xC9, 0xD3, 0xC5};
  EXPECT_EQ(0, memcmp(disk + 84, ebcdic_magic, 8));
  // The name starts at 92 and "SALES" takes five bytes, so byte 97 is the first padding blank:
  // 0x40 in EBCDIC, 0x20 in ASCII.
  EXPECT_EQ(0x40, disk + 92 + 5 < disk + 512 ? disk[92 + 5] : 0);  // the name's blank
  WC_UHB back;
  memset(&back, 0, sizeof back);
  ASSERT_EQ(0, vc_read_uhb(&pdi, nullptr, &back, VC_UHB_LEN, VC_HDR_CURRENT));
  EXPECT_EQ(0, memcmp(back.magic, "QEL FILE", 8));
  EXPECT_EQ(0, memcmp(back.name, h.name, 32));
  EXPECT_EQ(0, memcmp(back.type, "DATA    ", 8));
  EXPECT_EQ(4096, back.pagesize);
}

TEST_F(Header, OlderLayoutIsMovedAndAWindowsHostsPasswordWordsAreReversed) {
  for (const char *host : {"WINDOWS", "LINUX"}) {
    // Without this the second round would leave the tail of the first host name behind: "LINUX"
    // over "WINDOWS" reads "LINUXWS".
    memset(disk, 0, sizeof disk);
    const uint8_t guid[16] = {0xAA, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Fields lie lower than in the current layout: the identifier at 2 instead of 12, the magic at
    // 74 instead of 84, the sizes at 188 instead of 196.
    memcpy(disk + 2, guid, 16);
    memcpy(disk + 74, "QEL FILE", 8);
    memcpy(disk + 82, "OLDMEM", 6);
    memcpy(disk + 146, "DATA    ", 8);
    int32_t sizes[3] = {8192, 2048, 3};
    memcpy(disk + 188, sizes, 12);
    memcpy(disk + 216, host, strlen(host));
    const uint8_t pw[4] = {1, 2, 3, 4};
    memcpy(disk + 284, pw, 4);  // the read password word
    WC_UHB back;
    memset(&back, 0, sizeof back);
    ASSERT_EQ(0, vc_read_uhb(&pdi, nullptr, &back, VC_UHB_LEN, VC_HDR_CURRENT)) << host;
    EXPECT_EQ(0, memcmp(back.magic, "QEL FILE", 8));
    EXPECT_EQ(0, memcmp(back.guid, guid, 16));
    EXPECT_EQ(0, memcmp(back.name, "OLDMEM", 6));
    EXPECT_EQ(2048, back.pagesize);
    EXPECT_EQ(3, back.pagecount);
    const uint8_t reversed[4] = {4, 3, 2, 1};
    EXPECT_EQ(0, memcmp(back.pwread, host[0] == 'W' ? reversed : pw, 4)) << host;
    uint8_t zero[24] = {};
    EXPECT_EQ(0, memcmp(back.rep0, zero, 24));
  }
}

TEST_F(Header, UnusableHeadersAndMissingOperationsAreRefused) {
  WC_UHB h;
  fill(h);
  ASSERT_EQ(0, vc_write_uhb(&pdi, nullptr, &h, VC_UHB_LEN, VC_HDR_CURRENT));
  // Each row spoils one byte of a good stored header; rows with code 0 show values that the read
  // still accepts.
  struct { int at; uint8_t value; wrcode rc; } cases[] = {
      {9, 1, WCEBDREP}, {11, 7, WCEBDREP}, {8, 1, 0}, {10, 1, 0}, {52 + 1, 9, WCENOSDS},
  };
  for (auto &c : cases) {
    uint8_t save = disk[c.at];
    disk[c.at] = c.value;
    WC_UHB back;
    memset(&back, 0, sizeof back);
    EXPECT_EQ(c.rc, vc_read_uhb(&pdi, nullptr, &back, VC_UHB_LEN, VC_HDR_CURRENT)) << c.at;
    // The byte is put back so that the next row tests its own change alone.
    disk[c.at] = save;
  }
  HC_ROW empty{};
  VC_PDI bare{};
  bare.row = &empty;
  WC_UHB back;
  EXPECT_EQ(WCEBDLIB, vc_read_uhb(&bare, nullptr, &back, VC_UHB_LEN, VC_HDR_CURRENT));
  EXPECT_EQ(WCEBDLIB, vc_write_uhb(&bare, nullptr, &h, VC_UHB_LEN, VC_HDR_CURRENT));
  EXPECT_EQ(WCEBDLIB, vc_read_uhb(nullptr, nullptr, &back, VC_UHB_LEN, VC_HDR_CURRENT));
  // A version-6 header passes unchanged.
  memset(disk, 0x33, 144);
  EXPECT_EQ(0, vc_read_uhb(&pdi, nullptr, &back, 144, VC_HDR_V6));
  EXPECT_EQ(0x33, ((uint8_t *)&back)[100]);
}

TEST_F(Header, FileNamesAndExtensionsNameTheirEngine) {
  struct { const char *name; int wcfile, exact; } cases[] = {
      {"sales.qel7bdat", 0, -1}, {"SALES.QEL7BDAT", 0, -1}, {"x.qsd02", 1, -1},
      {"x.qel7sutl", 2, -1},     {"a.b.qoq02", 3, -1},      {"noextension", -1, -1},
      {"text.txt", -1, -1},      {"name qel7bcat", 0, -1},  {"trailing.", -1, -1},
  };
  for (auto &c : cases)
    EXPECT_EQ(c.wcfile, vc_is_it_a_wcfile(c.name, (int32_t)strlen(c.name))) << c.name;
  struct { const char *ext; int engine; const char *type; } exts[] = {
      {"qel7bdat", 0, "DATA    "}, {"QEL7BDAT", -1, nullptr}, {"qnm02", 1, "DMDB    "},
      {"qel7sods", 2, "QELODS  "}, {"qqn02", 3, "DMDB    "},   {"qel7bda", -1, nullptr},
  };
  // Unlike the file names above, extensions are matched by case: "QEL7BDAT" finds no engine here,
  // though "SALES.QEL7BDAT" gives 0. A shortened "qel7bda" is no match either.
  for (auto &e : exts) {
    int32_t n = (int32_t)strlen(e.ext);
    EXPECT_EQ(e.engine, vc_extension_to_engine(e.ext, n)) << e.ext;
    // Both results are eight blank-padded characters without a terminator, hence memcmp.
    char type[8], engine[8];
    int rc = vc_ext_to_type_engine(e.ext, n, type, engine);
    EXPECT_EQ(e.type ? 0 : -1, rc) << e.ext;
    if (e.type) {
      EXPECT_EQ(0, memcmp(type, e.type, 8)) << e.ext;
      EXPECT_EQ(0, memcmp(engine, hc_engines[e.engine].name, 8)) << e.ext;
    }
  }
  EXPECT_EQ(0, vc_memtype_to_idx("DATA    "));
  EXPECT_EQ(14, vc_memtype_to_idx("QELODS  "));
  EXPECT_EQ(-1, vc_memtype_to_idx("data    "));
  // The identifiers: engine 0 DATA reads c2ea8160-b314-11cf-bd92-080009c7318c.
  const uint8_t data0[16] = {0xc2, 0xea, 0x81, 0x60, 0xb3, 0x14, 0x11, 0xcf,
                             0xbd, 0x92, 0x08, 0x00, 0x09, 0xc7, 0x31, 0x8c};
  EXPECT_EQ(0, memcmp(hc_guids[0][0], data0, 16));
  // Index 14 is the one found for "QELODS  " above, and the fourth byte carries it: 0x70 + 14 is
  // 0x7E.
  EXPECT_EQ(0x70 + 14, hc_guids[2][14][3]);
  uint8_t zero[16] = {};
  EXPECT_EQ(0, memcmp(hc_guids[1][3], zero, 16));
}

}  // namespace
