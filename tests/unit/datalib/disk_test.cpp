// The disk engine's member files: opens with their locks as FILELOCKS says,
// the codes of failed opens, the header written and read back through the
// engine, discarding at close.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include "dlworld.h"
#include "supervisor.h"

namespace {

// Every member lives in the fixture's temporary directory. open passes only the path and the mode
// and null for everything else. In these tests mode 2 creates a file, while mode 1 on a missing
// one fails.
struct Disk : DataLibDir {
  std::string at(const std::string &n) { return dir + "/" + n; }
  int open(void **f, const std::string &p, word mode) {
    return hc_disk_open(f, nullptr, nullptr, p.c_str(), (int32_t)p.size(), mode, nullptr);
  }
};

TEST_F(Disk, HeaderIsWrittenAndReadBackAndAHeaderOnlyFileIsAMember) {
  std::string p = at("a.qel7bdat");
  void *f = nullptr;
  ASSERT_EQ(0, open(&f, p, 2));
  ASSERT_NE(nullptr, hc_fcb(f));
  uint8_t h[VC_UHB_LEN];
  for (int i = 0; i < VC_UHB_LEN; i++) h[i] = (uint8_t)i;
  // The flush must come before the header is read back on the same handle. The ascending bytes
  // would show a shifted or truncated header, which a constant fill would hide.
  ASSERT_EQ(0, hc_disk_write_uhb(f, h, VC_UHB_LEN));
  ASSERT_EQ(0, hc_disk_flush(f));
  uint8_t back[VC_UHB_LEN] = {};
  EXPECT_EQ(0, hc_disk_read_uhb(f, back, VC_UHB_LEN));  // nothing after the header: no pages
  EXPECT_EQ(0, memcmp(h, back, sizeof h));
  ASSERT_EQ(0, hc_disk_close(f, 0));
  // Four bytes appended outside the engine give the file content after its header, and the header
  // must still read back unchanged.
  int fd = ::open(p.c_str(), O_WRONLY | O_APPEND);
  ASSERT_EQ(4, write(fd, "page", 4));
  close(fd);
  ASSERT_EQ(0, open(&f, p, 1));
  ASSERT_EQ(0, hc_disk_read_uhb(f, back, VC_UHB_LEN));
  EXPECT_EQ(0, memcmp(h, back, sizeof h));
  ASSERT_EQ(0, hc_disk_close(f, 0));
  // Through the library's row, with conversion: the same bytes come back.
  ASSERT_EQ(0, open(&f, p, 1));
  VC_PDI pdi{};
  pdi.row = hc_get_vector(HC_DISK);
  EXPECT_EQ(WCENOSDS, vc_read_uhb(&pdi, f, (WC_UHB *)back, 100, VC_HDR_CURRENT));
  ASSERT_EQ(0, hc_disk_close(f, 1));  // discarded
  struct stat st;
  // Closing with 1 removes the file even though this open was mode 1. The closes with 0 above left
  // it in place.
  EXPECT_NE(0, stat(p.c_str(), &st));
}

TEST_F(Disk, LocksFollowFilelocks) {
  std::string p = at("m.qel7bdat");
  void *out = nullptr;
  ASSERT_EQ(0, open(&out, p, 2));  // exclusive
  struct { int32_t setting; wrcode rc; } cases[] = {
      {VC_LOCK_FAIL, WCENLOCK}, {VC_LOCK_CONTINUE, 0}, {VC_LOCK_NONE, 0},
  };
  // The first handle stays open throughout, so only the setting decides each result. Each
  // successful second open is closed before the next case.
  for (auto &c : cases) {
    hc_gcb()->filelocks = c.setting;
    void *in = nullptr;
    EXPECT_EQ(c.rc, open(&in, p, 1)) << c.setting;
    EXPECT_EQ(c.rc == 0, in != nullptr);
    if (in) EXPECT_EQ(0, hc_disk_close(in, 0));
  }
  // Back to the refusing setting: under the other two the reopen below would succeed even if the
  // lock had outlived its handle.
  hc_gcb()->filelocks = VC_LOCK_FAIL;
  EXPECT_EQ(0, hc_disk_close(out, 0));
  void *again = nullptr;
  EXPECT_EQ(0, open(&again, p, 8));  // the lock went with the close
  EXPECT_EQ(0, hc_disk_close(again, 0));
}

TEST_F(Disk, FailedOpensAnswerTheirCodesAndLeaveNoFile) {
  // This regular file serves twice, as a path component that is not a directory and later as a
  // file without permissions.
  int fd = ::open(at("plain").c_str(), O_CREAT | O_WRONLY, 0600);
  close(fd);
  struct { std::string path; word mode; wrcode rc; } cases[] = {
      {at("missing.qel7bdat"), 1, WCENOMBR},
      {at("plain/under.qel7bdat"), 1, WCEBDLIB},
      {dir, 8, WCEIOERR},
      {at("nodir/x.qel7bdat"), 2, WCENOMBR},
  };
  for (auto &c : cases) {
    // The pointer starts non-null, so finding it null proves that the failed open cleared it.
    void *f = reinterpret_cast<void *>(1);
    EXPECT_EQ(c.rc, open(&f, c.path, c.mode)) << c.path;
    EXPECT_EQ(nullptr, f);
  }
  EXPECT_EQ(WCEBDPTR, hc_disk_close(nullptr, 0));
  // Root passes permission checks, so the refusal can be expected only for other users.
  if (geteuid() != 0) {
    chmod(at("plain").c_str(), 0);
    void *f = nullptr;
    EXPECT_EQ(WCENATHM, open(&f, at("plain"), 1));
  }
}

}  // namespace
