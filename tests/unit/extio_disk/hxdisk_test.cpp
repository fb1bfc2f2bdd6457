// The host disk files over the memory manager's harness and the real
// stand-in kernel library (its file-system extension and converters): the
// block layout, the kernel lock modes the opens ask for, escapes, the
// answers of read, write, seek, size and truncate, the errno map, the
// host open-file list and the open trace's texts.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include "../memory/vmtest.h"
#include "extio.h"
#include "options.h"
#include "zn.h"

namespace {

std::string slurp(const std::string &p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

zn_handle *real_handle() {
  const char *d = getenv("QEL_ZN_DIR");
  static void *lib = dlopen((std::string(d ? d : "zn") + "/znmk.so").c_str(), RTLD_LAZY);
  if (!lib) return nullptr;
  static zn_handle *h = [] {
    char err[128];
    int len = 127;
    return ((zn_boot_fn)dlsym(lib, "znBoot"))(0, nullptr, err, &len);
  }();
  return h;
}

class HxDisk : public ::testing::Test {
 protected:
  std::string dir, log;
  void SetUp() override {
    char t[] = "/tmp/hxdisktestXXXXXX";
    dir = mkdtemp(t);
    log = dir + "/zn.log";
    vm_harness::boot();
    zn_handle *h = real_handle();
    ASSERT_NE(h, nullptr);
    gcb_word(GCB_ZNHANDLE) = qw(h);
    hc_lockmode_host = 2;
    setenv("ZNTEST_LOG", log.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZNTEST_LOG");
    hc_lockmode_host = 0;
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str())) {}
  }
  std::string file(const std::string &name, const char *text = nullptr) {
    std::string p = dir + "/" + name;
    if (text) std::ofstream(p) << text;
    return p;
  }
  // The kernel lock mode of the last open in the log.
  int last_mode() {
    std::string t = slurp(log);
    size_t at = t.rfind("] mode ");
    return at == std::string::npos ? -99 : atoi(t.c_str() + at + 7);
  }
  // Opens into an FCB-sized block of the test's own.
  int open_fcb(HX_FILE *b, const std::string &p, word mode, word lock) {
    memset(b, 0, sizeof *b);
    return hhx_disk_open(b, p.c_str(), (int32_t)p.size(), mode, &lock);
  }
};

TEST(HxLayout, TheHostFileBlockHasItsWordsWhereTheFcbExpectsThem) {
  EXPECT_EQ(48u, sizeof(HX_FILE));
  EXPECT_EQ(36u, offsetof(HX_FILE, position));
  EXPECT_EQ(44u, offsetof(HX_FILE, lock));
  EXPECT_EQ(56u, offsetof(HX_FCBHEAD, fileref));
  EXPECT_EQ(32u, sizeof(zn_elm_open_req));
}

// The kernel lock mode by setting, open mode and the caller's lock word.
TEST_F(HxDisk, OpensAskTheKernelLockTheirModeAndSettingGive) {
  struct Row { int setting; word mode; word lock; bool owned; int kmode; } rows[] = {
      {2, HX_MOUT, HX_LK_CREATE | HX_LK_DEV10, false, 18},          // output from the file services
      {2, HX_MOUT | HX_MSHARE, HX_LK_CREATE, false, 26},            // with the share bit
      {2, HX_MIN | HX_MSHARE, HX_LK_CREATE, false, 25},             // input always shares
      {2, HX_MIN, 0, false, 17},
      {2, HX_MAPP, 0, false, 18},
      {2, HX_MUPD, HX_LK_CREATE, false, 18},
      {2, HX_MOUT2, 0, false, 18},
      {1, HX_MOUT, HX_LK_CREATE, false, 0},                          // NONE
      {1, HX_MIN | HX_MSHARE, 0, false, 0},
      {3, HX_MOUT, 0, false, 18},                                    // CONTINUE asks as FAIL
      {2, HX_MOUT, HX_LK_EXCL, true, 2},                             // the WORK lock file
      {2, HX_MIN, HX_LK_SHARED, true, 1},
      {2, HX_MIN, 0, true, 0},                                       // the configuration reader
      {1, HX_MOUT, HX_LK_EXCL, true, 0},
  };
  int k = 0;
  for (const Row &r : rows) {
    hc_lockmode_host = (word)r.setting;
    std::string p = file("f" + std::to_string(k++), "content");
    word lock = r.lock;
    HX_FILE fcb[HX_FCB_BYTES / sizeof(HX_FILE) + 1];
    HX_FILE *b = fcb;
    int rc;
    if (r.owned) {
      rc = hx_disk_open(&b, p.c_str(), (int32_t)p.size(), r.mode, &lock);
    } else {
      memset(fcb, 0, sizeof fcb);
      rc = hhx_disk_open(b, p.c_str(), (int32_t)p.size(), r.mode, &lock);
    }
    ASSERT_EQ(0, rc) << k;
    EXPECT_EQ(r.kmode, last_mode()) << "row " << k;
    EXPECT_EQ(HX_KDISK, b->kind);
    EXPECT_EQ(r.mode, b->omode);
    EXPECT_GE(b->fd, 0);
    EXPECT_EQ(0, hx_disk_close(b));
  }
}

TEST_F(HxDisk, BackslashEscapesAreRemovedFromThePath) {
  struct Row { const char *given, *opened; } rows[] = {
      {"a\\ b", "a b"}, {"c\\\\d", "c\\d"}, {"\\e", "e"}, {"f\\\\\\g", "f\\g"}, {"h\\", "h\\"},
  };
  for (const Row &r : rows) {
    std::string want = file(r.opened, "x");
    std::string given = dir + "/" + r.given;
    HX_FILE b;
    ASSERT_EQ(0, open_fcb(&b, given, HX_MIN, 0)) << r.given;
    EXPECT_EQ(std::string(want), std::string(b.path, (size_t)b.pathlen));
    EXPECT_EQ('\0', b.path[b.pathlen]);
    EXPECT_EQ(0, hx_disk_close(&b));
  }
}

// A double-byte session whose string services class bytes as a Shift-JIS
// code page does: a lead byte (0x81-0x9F, 0xE0-0xFC) and the byte after it.
int32_t sjis_class(const char *text, int32_t pos) {
  const uint8_t *t = (const uint8_t *)text;
  for (int32_t i = 0; i < pos; i++) {
    bool lead = (t[i] >= 0x81 && t[i] <= 0x9F) || (t[i] >= 0xE0 && t[i] <= 0xFC);
    if (lead && i + 1 == pos) return 5;
    if (lead) i++;
  }
  return 1;
}

TEST_F(HxDisk, ASecondByteOfADoubleByteCharacterIsNeverAnEscape) {
  static word anchors[21];
  static uint8_t strsvc[16];
  static word module4[64];
  static word vectors[QEL_MODULES];
  strsvc[0] = 1;
  anchors[3] = qw(strsvc);
  module4[10] = (word)(uintptr_t)&sjis_class;
  vectors[4] = qw(module4);
  gcb_word(GCB_EXTANCH) = qw(anchors);
  gcb_word(GCB_VECTORS) = qw(vectors);
  struct Row { const char *given, *opened; } rows[] = {
      {"\x83\x5C" "a", "\x83\x5C" "a"},           // the 0x5C of a double-byte character stays
      {"\x83\x5C\\ b", "\x83\x5C b"},          // a backslash after it still escapes
      {"c\\\x83\x5C", "c\x83\x5C"},
  };
  for (const Row &r : rows) {
    std::string want = file(r.opened, "x");
    std::string given = dir + "/" + r.given;
    HX_FILE b;
    ASSERT_EQ(0, open_fcb(&b, given, HX_MIN, 0)) << r.opened;
    EXPECT_EQ(want, std::string(b.path, (size_t)b.pathlen));
    EXPECT_EQ(0, hx_disk_close(&b));
  }
  gcb_word(GCB_EXTANCH) = 0;
  gcb_word(GCB_VECTORS) = 0;
}

TEST_F(HxDisk, ReadsAnswerWholeShortAndEndOfFile) {
  std::string p = file("r", nullptr);
  std::string text(140, 'r');
  std::ofstream(p) << text;
  HX_FILE b;
  ASSERT_EQ(0, open_fcb(&b, p, HX_MIN, 0));
  char buf[100];
  void *into = buf;
  int32_t n = -2;
  EXPECT_EQ(0, hx_disk_read(&b, &into, 100, &n));
  EXPECT_EQ(100, n);
  EXPECT_EQ(100, b.position);
  EXPECT_EQ(HX_SSHORT, hx_disk_read(&b, &into, 100, &n));
  EXPECT_EQ(40, n);
  EXPECT_EQ(HX_SEOF, hx_disk_read(&b, &into, 100, &n));
  EXPECT_EQ(0, n);
  EXPECT_EQ(140, b.position);
  int64_t pos = -1, size = -1;
  EXPECT_EQ(0, hx_disk_lseek(&b, 10, SEEK_SET, &pos));
  EXPECT_EQ(10, pos);
  EXPECT_EQ(10, b.position);
  EXPECT_EQ(0, hx_disk_fsize(&b, &size));
  EXPECT_EQ(140, size);
  EXPECT_EQ(EINVAL, hx_disk_lseek(&b, -20, SEEK_SET, &pos));
  EXPECT_EQ(10, b.position);
  EXPECT_EQ(0, hx_disk_close(&b));
}

TEST_F(HxDisk, WritesSeeksAndTruncatesMoveTheFile) {
  std::string p = file("w");
  HX_FILE b;
  ASSERT_EQ(0, open_fcb(&b, p, HX_MOUT, HX_LK_CREATE));
  int32_t n = -1;
  EXPECT_EQ(0, hx_disk_write(&b, "hello world", 11, &n));
  EXPECT_EQ(11, n);
  EXPECT_EQ(11, b.position);
  EXPECT_EQ(0, hx_disk_flush(&b));
  EXPECT_EQ(0, hx_disk_truncate(&b, 5));
  int64_t size = 0, pos = 0;
  EXPECT_EQ(0, hx_disk_fsize(&b, &size));
  EXPECT_EQ(5, size);
  EXPECT_EQ(0, hx_disk_lseek(&b, 0, SEEK_END, &pos));
  EXPECT_EQ(5, pos);
  EXPECT_EQ(0, hx_disk_write(&b, "!", 1, &n));
  EXPECT_EQ(0, hx_disk_close(&b));
  EXPECT_EQ("hello!", slurp(p));
}

// A descriptor that takes a little at a time (a pipe whose reader is slow)
// still gets every byte of one write.
TEST_F(HxDisk, AWriteGoesOnUntilEveryByteIsWritten) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  fcntl(fds[1], F_SETPIPE_SZ, 4096);
  std::string data(300000, 'z');
  for (size_t i = 0; i < data.size(); i++) data[i] = (char)('a' + i % 26);
  std::string got;
  std::thread reader([&] {
    char buf[1000];
    ssize_t r;
    while ((r = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, (size_t)r);
  });
  HX_FILE b = {};
  b.fd = fds[1];
  int32_t n = 0;
  EXPECT_EQ(0, hx_disk_write(&b, data.data(), (int32_t)data.size(), &n));
  EXPECT_EQ((int32_t)data.size(), n);
  EXPECT_EQ((int64_t)data.size(), b.position);
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_TRUE(got == data);
  // A write that fails answers its error.
  HX_FILE bad = {};
  bad.fd = -1;
  EXPECT_EQ(EBADF, hx_disk_write(&bad, "x", 1, &n));
  EXPECT_EQ(0, n);
}

// A full device: the out-of-resources handler gets the write's retry, and
// when nothing comes of it the write answers the device's error.
TEST_F(HxDisk, AFullDeviceAnswersItsErrorAfterTheRetryHadItsChance) {
  HX_FILE b;
  ASSERT_EQ(0, open_fcb(&b, "/dev/full", HX_MUPD, 0));
  int32_t n = -1;
  EXPECT_EQ(ENOSPC, hx_disk_write(&b, "abc", 3, &n));
  EXPECT_EQ(0, n);
  EXPECT_EQ(0, b.position);
  EXPECT_EQ(0, hx_disk_close(&b));
}

TEST(HxRetry, TheRetryWritesTheRestAndSettlesOnlyWhenAllOfItIsWritten) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  HX_WRETRY ok = {fds[1], "abcdef", 6, -1};
  EXPECT_EQ(1u, hxrtcb(&ok));
  EXPECT_EQ(6, ok.result);
  char buf[8] = {};
  EXPECT_EQ(6, read(fds[0], buf, sizeof buf));
  EXPECT_STREQ("abcdef", buf);
  close(fds[0]);
  close(fds[1]);
  HX_WRETRY bad = {fds[1], "x", 1, -1};
  EXPECT_EQ(0u, hxrtcb(&bad));
  EXPECT_EQ(-1, bad.result);
  EXPECT_EQ(1, bad.length);
}

TEST_F(HxDisk, FailedOpensAnswerTheMappedErrorAndLeaveTheBlockUnopened) {
  std::string plain = file("plain", "p");
  std::string link = dir + "/link";
  ASSERT_EQ(0, symlink(plain.c_str(), link.c_str()));
  struct Row { std::string path; word mode; word lock; int rc; } rows[] = {
      {dir + "/missing", HX_MIN, 0, 2},
      {dir + "/missing", HX_MUPD, 0, 2},        // update without 0x40 does not create
      {dir, HX_MOUT, 0, 21},
      {plain + "/x", HX_MIN, 0, 20},
      {dir + "/" + std::string(300, 'n'), HX_MIN, 0, HX_SLONG},
      {plain, HX_MIN | HX_MOUT, 0, HX_SOTHER},   // no open for this mode
      {link, HX_MOUT, HX_LK_NOFOLLOW, 40},       // a shared place refuses a final link
  };
  for (const Row &r : rows) {
    HX_FILE b;
    memset(&b, 0x55, sizeof b);
    EXPECT_EQ(r.rc, open_fcb(&b, r.path, r.mode, r.lock)) << r.path.substr(0, 60) << " " << r.mode;
    EXPECT_EQ(-1, b.fd);
    EXPECT_EQ(nullptr, b.path);
    EXPECT_EQ(nullptr, b.fileobj);
  }
  // Update with 0x40 creates the missing file.
  HX_FILE b;
  ASSERT_EQ(0, open_fcb(&b, dir + "/made", HX_MUPD, HX_LK_CREATE));
  EXPECT_EQ(0, hx_disk_close(&b));
  EXPECT_EQ(0, access((dir + "/made").c_str(), F_OK));
  // Other modes follow the final link.
  ASSERT_EQ(0, open_fcb(&b, link, HX_MOUT, 0));
  EXPECT_EQ(0, hx_disk_close(&b));
}

TEST_F(HxDisk, ALockConflictAnswers11AndNoneLetsTheOpenThrough) {
  std::string p = file("held", "held");
  HX_FILE a, b;
  ASSERT_EQ(0, open_fcb(&a, p, HX_MOUT, 0));
  EXPECT_EQ(HX_SLOCKED, open_fcb(&b, p, HX_MIN | HX_MSHARE, 0));
  EXPECT_EQ(nullptr, b.path);
  hc_lockmode_host = 1;
  ASSERT_EQ(0, open_fcb(&b, p, HX_MIN | HX_MSHARE, 0));
  EXPECT_EQ(0, last_mode());
  EXPECT_EQ(0, hx_disk_close(&b));
  EXPECT_EQ(0, hx_disk_close(&a));
}

TEST_F(HxDisk, HostOwnedBlocksLiveInTheOpenFileListUntilTheirClose) {
  HX_FILE *x = nullptr, *y = nullptr, *z = (HX_FILE *)1;
  word l1 = 0, l2 = 0, l3 = 0;
  std::string p1 = file("o1", "1"), p2 = file("o2", "2");
  ASSERT_EQ(0, hx_disk_open(&x, p1.c_str(), -1, HX_MIN, &l1));
  ASSERT_EQ(0, hx_disk_open(&y, p2.c_str(), -1, HX_MIN, &l2));
  EXPECT_EQ(HX_LK_OWNED, l1);
  EXPECT_EQ(x, y->next);
  EXPECT_EQ(y, x->prev);
  EXPECT_EQ(2, hx_disk_open(&z, (dir + "/none").c_str(), -1, HX_MIN, &l3));
  EXPECT_EQ(nullptr, z);
  EXPECT_EQ(0, hx_disk_close(y));
  EXPECT_EQ(nullptr, x->prev);
  EXPECT_EQ(0, hx_disk_close(x));
}

TEST_F(HxDisk, TheStandardStreamOpenWithoutAFileReferenceFails) {
  HX_FCBHEAD b;
  memset(&b, 0, sizeof b);
  EXPECT_EQ(HX_SOTHER, open_fcb(&b.host, "", HX_MSTD | HX_MOUT, 0));
  EXPECT_EQ(HX_SOTHER, open_fcb(&b.host, "", HX_MSTD | HX_MIN, 0));
}

// A standard stream borrows the descriptor of its file reference's host bag:
// no lock, no file object, and the direction the bag allows.
TEST_F(HxDisk, TheStandardStreamOpenBorrowsTheBagsDescriptorInItsDirection) {
  struct Row { word bagflags; bool bag; word mode; int rc; } rows[] = {
      {HXB_STDSTREAM | HXB_UNBUF | HXB_INONLY, true, HX_MSTD | HX_MIN, 0},
      {HXB_STDSTREAM | HXB_UNBUF | HXB_INONLY, true, HX_MSTD | HX_MOUT, HX_SSTDDIR},
      {HXB_STDSTREAM | HXB_UNBUF | HXB_OUTONLY, true, HX_MSTD | HX_MOUT, 0},
      {HXB_STDSTREAM | HXB_UNBUF | HXB_OUTONLY, true, HX_MSTD | HX_MAPP, 0},
      {HXB_STDSTREAM | HXB_UNBUF | HXB_OUTONLY, true, HX_MSTD | HX_MIN, HX_SSTDDIR},
      {HXB_STDSTREAM, true, HX_MSTD | HX_MIN, 0},  // FILDESnn: either way
      {HXB_STDSTREAM, true, HX_MSTD | HX_MOUT, 0},
      {0, false, HX_MSTD | HX_MOUT, HX_SOTHER},    // a file reference without a bag
  };
  for (const Row &r : rows) {
    HX_BAG bag;
    memset(&bag, 0, sizeof bag);
    bag.fd = 7;
    bag.flags = r.bagflags;
    VX_FILEREF f;
    memset(&f, 0, sizeof f);
    memcpy(f.name, "STDOUT  ", 8);
    f.bag = r.bag ? &bag : nullptr;
    HX_FCBHEAD b;
    memset(&b, 0, sizeof b);
    b.fileref = &f;
    word lock = HX_LK_EXCL | HX_LK_ASKED | HX_LK_CREATE;
    int rc = hhx_disk_open(&b.host, "x", 1, r.mode, &lock);
    EXPECT_EQ(r.rc, rc) << std::hex << r.bagflags << " " << r.mode;
    if (rc) {
      EXPECT_EQ(nullptr, b.host.path);
      continue;
    }
    EXPECT_EQ(7, b.host.fd);
    EXPECT_EQ(nullptr, b.host.fileobj);
    EXPECT_EQ(HX_KDISK, b.host.kind);
    EXPECT_EQ(HX_LK_CREATE, b.host.lock);
    EXPECT_EQ(0, hx_disk_close(&b.host));  // the borrowed descriptor stays open
  }
}

// The console writer of the trace test formats as the system's does: "%*s"
// takes a length and a text.
std::string traced;
int32_t trace_console(const char *f, ...) {
  std::string c(f);
  for (size_t at; (at = c.find("%*s")) != std::string::npos;) c.replace(at, 3, "%.*s");
  char buf[512];
  va_list ap;
  va_start(ap, f);
  int n = vsnprintf(buf, sizeof buf, c.c_str(), ap);
  va_end(ap);
  traced += buf;
  return n;
}

TEST_F(HxDisk, TheOpenTraceWritesTheLineOfEachError) {
  struct Row { int err; const char *line; } rows[] = {
      {0, "** Opened /a/b"},
      {2, "   errno=2, File doesn't exist?"},
      {13, "   errno=13, You don't have permission to open the file."},
      {19, "   errno=19, The device doesn't exist."},
      {20, "   errno=20, There is a bad directory in the path."},
      {22, "   errno=22, Invalid argument in the open() call?"},
      {23, "   errno=23, There are too many open files."},
      {24, "   errno=24, There are too many open files."},
      {26, "   errno=26, Another process has exclusive use of the file."},
      {-1, "   Bad open flags."},
      {5, "   errno=5.  You'll have to look this one up."},
  };
  word *pv = gcb_ptr<word>(GCB_PRINTV);
  pv[YP_SCONS] = (word)(uintptr_t)&trace_console;
  for (const Row &r : rows) {
    traced.clear();
    hx_ioprtopens("/a/b/c", 4, r.err);
    if (r.err) {
      EXPECT_NE(std::string::npos, traced.find("** Failed to open /a/b\n")) << traced;
    }
    EXPECT_NE(std::string::npos, traced.find(std::string(r.line) + "\n")) << r.err << ": " << traced;
  }
}

}  // namespace
