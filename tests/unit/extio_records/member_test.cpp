// Fixed records of a member file read through the read-ahead buffer: every
// record's bytes and length, the short last record, the end, and positions
// inside and outside what the buffer holds, for record lengths that fill the
// buffer evenly, unevenly and not at all.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "extio.h"
#include "vxrec.h"

namespace {

struct Case {
  int32_t lrecl, cap, size;
};

class Member : public ::testing::TestWithParam<Case> {
 protected:
  std::string data;
  std::string path;
  VX_MCB m{};
  std::vector<uint8_t> buf;
  void SetUp() override {
    const Case &c = GetParam();
    for (int32_t i = 0; i < c.size; i++) data.push_back((char)(i * 7 + i / 251));
    path = ::testing::TempDir() + "qel_member.XXXXXX";
    int fd = mkstemp(&path[0]);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, data.data(), data.size()), (ssize_t)data.size());
    lseek(fd, 0, SEEK_SET);
    buf.resize((size_t)c.cap);
    m.fd = fd;
    m.lrecl = c.lrecl;
    m.omode = VXO_INPUT;
    m.buffer = buf.data();
    m.bufcap = c.cap;
  }
  void TearDown() override {
    close(m.fd);
    unlink(path.c_str());
  }
  // Reads one record and checks it against the file from byte off.
  void ExpectRecord(int64_t off) {
    void *rec = nullptr;
    int32_t len = -1;
    ASSERT_EQ(vxr_mcb_read(&m, &rec, &len), 0) << off;
    int32_t want = (int32_t)std::min<int64_t>(m.lrecl, (int64_t)data.size() - off);
    ASSERT_EQ(len, want) << off;
    EXPECT_EQ(std::string((char *)rec, (size_t)len), data.substr((size_t)off, (size_t)len)) << off;
  }
  void ExpectEnd() {
    void *rec = &rec;
    int32_t len = -1;
    EXPECT_EQ(vxr_mcb_read(&m, &rec, &len), (int)W_WEOF);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(rec, nullptr);
  }
  void Point(int32_t record) {
    VX_POSTOK t{};
    ASSERT_EQ(vxr_mcb_r2pos(&m, record, &t), 0);
    ASSERT_EQ(vxr_mcb_point(&m, &t), 0);
  }
};

TEST_P(Member, ReadsEveryRecordInTurnThenTheEnd) {
  for (int64_t off = 0; off < (int64_t)data.size(); off += m.lrecl) ExpectRecord(off);
  ExpectEnd();
  ExpectEnd();
}

TEST_P(Member, PositionsInsideAndOutsideTheBuffer) {
  int32_t records = ((int32_t)data.size() + m.lrecl - 1) / m.lrecl;
  // Forward within the first fill, back to the start, to the last record,
  // back to the second, past the end, then the start again.
  std::vector<int32_t> order = {2, 1, records, 2, records, 1};
  for (int32_t r : order) {
    if (r < 1 || r > records) continue;
    Point(r);
    ExpectRecord((int64_t)(r - 1) * m.lrecl);
    if (r < records) ExpectRecord((int64_t)r * m.lrecl);
  }
  Point(records + 1);
  ExpectEnd();
  VX_POSTOK start{};
  start.tag = VX_TOK_START;
  ASSERT_EQ(vxr_mcb_point(&m, &start), 0);
  if (records > 0) ExpectRecord(0);
  else ExpectEnd();
}

TEST_P(Member, AReadOfAnOutputMemberIsRefused) {
  m.omode = 0;
  void *rec = nullptr;
  int32_t len = 0;
  EXPECT_EQ(vxr_mcb_read(&m, &rec, &len), (int)WXENORD);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Member,
                         ::testing::Values(Case{512, 4096, 3584},   // the message directory: one fill
                                           Case{512, 4096, 9000},   // fills end on a record, short last
                                           Case{100, 4000, 8150},   // records across fills
                                           Case{5000, 5000, 12345}, // one record a fill
                                           Case{512, 4096, 0}));    // an empty file

}  // namespace
