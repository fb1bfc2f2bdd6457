// The disk engine's pages: where a page lies in the member file, runs moved
// with one call and no seek when the descriptor already stands there, the
// codes of short and failed transfers, disk-full writes (EFBIG through
// RLIMIT_FSIZE) in output and update mode and of the header, truncation and
// the member check.
// lseek, read and the out-of-resources road are wrapped at link time so the
// calls on the member file are counted and the retry can be steered.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "dlworld.h"
#include "supervisor.h"

extern "C" {
off_t __real_lseek64(int fd, off_t off, int whence);
ssize_t __real_read(int fd, void *buf, size_t n);
uint32_t __real_varthnc(uint32_t kind, uint32_t mask, va_retry_fn retry, void *arg);
}

namespace {
int watched = -1;  // the descriptor whose calls are counted
int seeks = 0, reads = 0;
// The out-of-resources road: 0 lets it run as built; 1 frees the space
// (lifts the file-size limit) and retries once; the file size seen by the
// road is kept to show the cut made before the retry.
int road = 0;
int road_calls = 0;
off_t size_at_road = -1;
}  // namespace

extern "C" {
off_t __wrap_lseek64(int fd, off_t off, int whence) {
  if (fd == watched) seeks++;
  return __real_lseek64(fd, off, whence);
}
ssize_t __wrap_read(int fd, void *buf, size_t n) {
  if (fd == watched) reads++;
  return __real_read(fd, buf, n);
}
uint32_t __wrap_varthnc(uint32_t kind, uint32_t mask, va_retry_fn retry, void *arg) {
  road_calls++;
  struct stat st;
  size_at_road = fstat(watched, &st) == 0 ? st.st_size : -1;
  if (road == 1 && kind == VA_RKDISK) {
    struct rlimit r = {RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &r);
    return retry(arg);
  }
  return __real_varthnc(kind, mask, retry, arg);
}
}

namespace {

struct Pages : DataLibDir {
  std::string path, opath;
  VC_PDI pdi{};
  WC_UHB hdr{};
  WCPF m{};
  void *f = nullptr;
  struct rlimit saved_limit {};
  void SetUp() override {
    DataLibDir::SetUp();
    path = dir + "/m.qel7bdat";
    opath = path + ".lck";
    hc_gcb()->filelocks = VC_LOCK_NONE;
    memcpy(pdi.eye, "VC_PDI", 7);
    pdi.row = hc_get_vector(HC_DISK);
    pdi.engine = 0;
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    signal(SIGXFSZ, SIG_IGN);
    road = 0;
    road_calls = 0;
  }
  void TearDown() override {
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    if (f) hc_disk_close(f, 0);
    watched = -1;
    DataLibDir::TearDown();
  }
  // A member block of the given page size and header size over the file,
  // opened in mode (1 input, 2 output into the output path, 8 update).
  void open(word mode, int32_t pagesize, int32_t hdrsize, int32_t pagecount) {
    if (f) ASSERT_EQ(0, hc_disk_close(f, 0));
    f = nullptr;
    memset(&m, 0, sizeof m);
    memset(&hdr, 0, sizeof hdr);
    memcpy(hdr.rep, vc_gcb()->native, 24);
    hdr.hdrsize = hdrsize;
    hdr.pagesize = pagesize;
    hdr.pagecount = pagecount;
    memcpy(m.eye, "WCPF", 4);
    memset(m.identity, ' ', 64);
    m.pagesize = pagesize;
    m.header = &hdr;
    m.mode = mode;
    m.library = &pdi;
    m.mpath = (char *)path.c_str();
    m.mpathlen = (int32_t)path.size();
    if (mode == 2) {
      m.opath = (char *)opath.c_str();
      m.opathlen = (int32_t)opath.size();
    }
    m.epos = 7;  // whatever it was: the open forgets it
    const std::string &p = mode == 2 ? opath : path;
    ASSERT_EQ(0, hc_disk_open(&f, &m, nullptr, p.c_str(), (int32_t)p.size(), mode, nullptr));
    EXPECT_EQ(-1, m.epos);
    watched = hc_fcb(f)->fd;
  }
  static char pattern(int32_t page, int64_t i) { return (char)(page * 37 + i * 11 + 1); }
  std::vector<char> pages(int32_t first, int32_t count, int32_t ps) {
    std::vector<char> v((size_t)count * ps);
    for (int32_t k = 0; k < count; k++)
      for (int64_t i = 0; i < ps; i++) v[(size_t)k * ps + i] = pattern(first + k, i);
    return v;
  }
  // A member file of n pages of the pattern after a header area of hdrsize.
  void make_file(const std::string &p, int32_t ps, int32_t hdrsize, int32_t n) {
    int fd = ::open(p.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    std::vector<char> head((size_t)hdrsize, 'H');
    ASSERT_EQ((ssize_t)hdrsize, write(fd, head.data(), head.size()));
    if (n > 0) {
      std::vector<char> v = pages(1, n, ps);
      ASSERT_EQ((ssize_t)v.size(), write(fd, v.data(), v.size()));
    }
    close(fd);
  }
  off_t size(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? st.st_size : -1;
  }
  bool holds(const std::string &p, int64_t at, int32_t first, int32_t count, int32_t ps) {
    std::vector<char> want = pages(first, count, ps), got(want.size());
    int fd = ::open(p.c_str(), O_RDONLY);
    ssize_t n = pread(fd, got.data(), got.size(), at);
    close(fd);
    return n == (ssize_t)got.size() && got == want;
  }
  // A chain of buffer blocks for pages first.. first+count-1.
  std::vector<WCBC> chain(int32_t first, int32_t count, word state) {
    std::vector<WCBC> c((size_t)count);
    for (int32_t k = 0; k < count; k++) {
      memcpy(c[k].eye, "WCBC", 4);
      c[k].page = first + k;
      c[k].state = state;
      c[k].chain = k + 1 < count ? &c[k + 1] : nullptr;
    }
    return c;
  }
  int read_run(int32_t first, int32_t count, std::vector<char> &into, WCBC *blocks = nullptr) {
    into.assign((size_t)count * m.pagesize, 0);
    char *d = into.data();
    return hc_disk_read_page(f, nullptr, blocks, &d, first, count, 0);
  }
};

// Page p begins at the header's own header size plus p - 1 pages, for
// reads and for writes.
TEST_F(Pages, OffsetsComeFromTheHeadersOwnSize) {
  struct Case {
    int32_t hdrsize, pagesize, page;
    int64_t at;
  } cases[] = {
      {8192, 4096, 1, 8192}, {8192, 4096, 3, 16384}, {1024, 1024, 2, 2048},
      {512, 2048, 4, 512 + 3 * 2048}, {16384, 8192, 2, 24576},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.hdrsize << "/" << c.pagesize << " page " << c.page);
    make_file(path, c.pagesize, c.hdrsize, 5);
    open(8, c.pagesize, c.hdrsize, 5);
    std::vector<char> got;
    ASSERT_EQ(0, read_run(c.page, 1, got));
    EXPECT_TRUE(got == pages(c.page, 1, c.pagesize));
    std::vector<char> v = pages(c.page + 10, 1, c.pagesize);
    ASSERT_EQ(0, hc_disk_write(f, nullptr, v.data(), c.page, 1));
    EXPECT_TRUE(holds(path, c.at, c.page + 10, 1, c.pagesize));
  }
}

// Pages 3 and 4 right after 1 and 2 are one read and no seek; header I/O,
// a read past the end and an open all make the next transfer seek again.
TEST_F(Pages, RunsAreOneCallAndSeekOnlyWhenNotPositioned) {
  make_file(path, 4096, 8192, 6);
  open(1, 4096, 8192, 6);
  std::vector<char> got;
  std::vector<WCBC> b12 = chain(1, 2, WCBC_INIO), b34 = chain(3, 2, WCBC_INIO);
  struct Step {
    const char *what;
    int32_t first, count;
    WCBC *blocks;
    int rc, seeks, reads;
  } steps[] = {
      {"pages 1-2 after the open", 1, 2, b12.data(), 0, 1, 1},
      {"pages 3-4 right after", 3, 2, b34.data(), 0, 0, 1},
      {"page 5 right after", 5, 1, nullptr, 0, 0, 1},
      {"page 2 backwards", 2, 1, nullptr, 0, 1, 1},
      {"pages 6-7 past the end", 6, 2, nullptr, (int)W_EEOF, 1, 2},
      {"page 1 after the short read", 1, 1, nullptr, 0, 1, 1},
  };
  int32_t io = 0;
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    seeks = reads = 0;
    EXPECT_EQ(s.rc, read_run(s.first, s.count, got, s.blocks));
    EXPECT_EQ(s.seeks, seeks);
    EXPECT_EQ(s.reads, reads);
    EXPECT_EQ(++io, m.iocount);
    if (s.rc == 0) {
      EXPECT_EQ(s.first + s.count, m.epos);
      EXPECT_TRUE(got == pages(s.first, s.count, 4096));
    } else {
      EXPECT_EQ(-1, m.epos);
    }
  }
  for (WCBC &b : b12) EXPECT_EQ(0u, b.state & WCBC_INIO);
  for (WCBC &b : b34) EXPECT_EQ(0u, b.state & WCBC_INIO);
  // The header moves the descriptor: the next page seeks.
  char h[VC_UHB_LEN];
  ASSERT_EQ(0, hc_disk_read_uhb(f, h, VC_UHB_LEN));
  EXPECT_EQ(-1, m.epos);
  seeks = 0;
  ASSERT_EQ(0, read_run(2, 1, got));
  EXPECT_EQ(1, seeks);
  // A read that meets the end leaves every block of the chain without I/O
  // in progress.
  std::vector<WCBC> b56 = chain(6, 3, WCBC_INIO);
  EXPECT_EQ((int)W_EEOF, read_run(6, 3, got, b56.data()));
  for (WCBC &b : b56) EXPECT_EQ(0u, b.state & WCBC_INIO);
  // Writes follow the position too: pages 3-4 after a write of 1-2.
  open(8, 4096, 8192, 6);
  std::vector<char> v = pages(1, 4, 4096);
  seeks = 0;
  ASSERT_EQ(0, hc_disk_write(f, nullptr, v.data(), 1, 2));
  ASSERT_EQ(0, hc_disk_write(f, nullptr, v.data() + 2 * 4096, 3, 2));
  EXPECT_EQ(1, seeks);
  EXPECT_TRUE(holds(path, 8192, 1, 4, 4096));
}

// A run of more than 16 MB is read in pieces of exactly 16 MB; the rest is
// one more call.
TEST_F(Pages, LongRunsAreReadInSixteenMegabytePieces) {
  const int32_t ps = 1 << 20;
  make_file(path, ps, 8192, 17);
  open(1, ps, 8192, 17);
  std::vector<char> got;
  reads = 0;
  ASSERT_EQ(0, read_run(1, 17, got));
  EXPECT_EQ(2, reads);
  EXPECT_TRUE(got == pages(1, 17, ps));
  reads = 0;
  ASSERT_EQ(0, read_run(1, 16, got));
  EXPECT_EQ(1, reads);
}

// Reads keep the member's highest page and extent while its header counts
// no pages, and mark the pages of an enciphered member.
TEST_F(Pages, ReadsOfAMemberBeingWrittenAndOfAnEncipheredOne) {
  make_file(path, 1024, 8192, 4);
  open(8, 1024, 8192, 0);
  std::vector<WCBC> b = chain(2, 3, 0);
  std::vector<char> got;
  ASSERT_EQ(0, read_run(2, 3, got, b.data()));
  EXPECT_EQ(4, m.highest);
  EXPECT_EQ(4, m.extent);
  for (WCBC &c : b) EXPECT_EQ(0u, c.pageflags & WCBC_ENCIPHERED);
  memcpy(hdr.cipher, "YZBENC01", 8);
  hdr.pagecount = 4;
  m.highest = 0;
  ASSERT_EQ(0, read_run(2, 3, got, b.data()));
  EXPECT_EQ(0, m.highest);
  for (WCBC &c : b) EXPECT_EQ(WCBC_ENCIPHERED, c.pageflags & WCBC_ENCIPHERED);
}

// A two-page write at page 5 that meets the file-size limit half-way
// through page 5. An output file is cut back to the end of page 4 before
// the retry and keeps its whole pages; a member file opened for update is
// never cut or deleted, and the retry writes at page 5's own offset. A
// failed run at page 1 deletes only an output file.
TEST_F(Pages, DiskFullWritesByMode) {
  const int32_t ps = 4096, hs = 8192;
  struct Case {
    const char *what;
    word mode;
    int32_t first;  // the run: first and first + 1
    int road;       // 1: the road frees space and retries
    int rc;
    off_t at_road;  // file size when the road is taken
    off_t after;    // file size at the end (-1: the file is gone)
    int32_t count;  // the header's page count afterwards
    bool failed;    // file flag 0x20, and the run's pages no longer modified
    bool unusable;  // status 0x2000 and file flag 0x40
  } cases[] = {
      {"output, full", 2, 5, 0, (int)WCENOSPC, hs + 4 * ps, hs + 4 * ps, 4, true, false},
      {"output, space freed", 2, 5, 1, 0, hs + 4 * ps, hs + 6 * ps, 6, false, false},
      {"output, page 1", 2, 1, 0, (int)WCENOSPC, hs, -1, 0, true, true},
      {"update, full", 8, 5, 0, (int)WCENOSPC, hs + 8 * ps, hs + 8 * ps, 8, true, false},
      {"update, space freed", 8, 5, 1, 0, hs + 8 * ps, hs + 8 * ps, 8, false, false},
      {"update, page 1", 8, 1, 0, (int)WCENOSPC, hs + 8 * ps, hs + 8 * ps, 8, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    make_file(path, ps, hs, 8);
    bool output = c.mode == 2;
    int32_t have = output ? c.first - 1 : 8;
    open(c.mode, ps, hs, output ? c.first + 1 : 8);
    if (output && have > 0) {
      std::vector<char> v = pages(1, have, ps);
      ASSERT_EQ(0, hc_disk_write(f, nullptr, v.data(), 1, have));
    }
    // The limit falls in the middle of the run's first page.
    struct rlimit lim = {(rlim_t)(hs + (int64_t)(c.first - 1) * ps + ps / 2), saved_limit.rlim_max};
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &lim));
    road = c.road;
    road_calls = 0;
    std::vector<char> v = pages(100 + c.first, 2, ps);
    std::vector<WCBC> b = chain(c.first, 2, WCBC_MODIFIED);
    EXPECT_EQ(c.rc, hc_disk_write(f, b.data(), v.data(), c.first, 2));
    road = 0;
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    EXPECT_EQ(1, road_calls);
    EXPECT_EQ(c.at_road, size_at_road);
    const std::string &file = output ? opath : path;
    EXPECT_EQ(c.after, size(file));
    EXPECT_EQ(c.count, hdr.pagecount);
    EXPECT_EQ(c.failed, (m.fflags & WCPF_F_WFAIL) != 0);
    EXPECT_EQ(c.unusable, (m.status & WCPF_S_UNUSABLE) != 0);
    EXPECT_EQ(c.unusable, (m.fflags & WCPF_F_ODEL) != 0);
    if (output && c.rc) EXPECT_TRUE(m.fflags & WCPF_F_DIRTY);
    for (WCBC &x : b) EXPECT_EQ(0u, x.state & WCBC_MODIFIED);
    if (c.rc == 0) {
      EXPECT_TRUE(holds(file, hs + (int64_t)(c.first - 1) * ps, 100 + c.first, 2, ps));
      EXPECT_EQ(c.first + 2, m.epos);
    } else {
      EXPECT_EQ(-1, m.epos);
    }
    if (!output) {
      // The pages the run did not reach are still there, whole.
      EXPECT_TRUE(holds(path, hs, 1, c.first - 1, ps));
      EXPECT_TRUE(holds(path, hs + (int64_t)(c.first + 1) * ps, c.first + 2, 7 - c.first, ps));
      EXPECT_EQ(hs + 8 * ps, size(path));
    } else {
      EXPECT_EQ(hs + 8 * ps, size(path));  // the member itself is untouched
    }
    ASSERT_EQ(0, hc_disk_close(f, 0));
    f = nullptr;
    unlink(opath.c_str());
  }
}

// A header write that meets a full disk takes the road once; freed space
// lets the retry write it whole at offset 0, else WCENOSPC and flag 0x20.
TEST_F(Pages, HeaderWriteOnAFullDisk) {
  struct Case {
    int road;
    int rc;
    bool failed;
  } cases[] = {{0, (int)WCENOSPC, true}, {1, 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.road);
    make_file(path, 1024, 0, 0);
    open(8, 1024, 8192, 0);
    uint8_t h[VC_UHB_LEN];
    for (int i = 0; i < VC_UHB_LEN; i++) h[i] = (uint8_t)(i * 3);
    struct rlimit lim = {100, saved_limit.rlim_max};
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &lim));
    road = c.road;
    road_calls = 0;
    EXPECT_EQ(c.rc, hc_disk_write_uhb(f, h, VC_UHB_LEN));
    road = 0;
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    EXPECT_EQ(1, road_calls);
    EXPECT_EQ(c.failed, (m.fflags & WCPF_F_WFAIL) != 0);
    EXPECT_EQ(-1, m.epos);
    if (c.rc == 0) {
      uint8_t back[VC_UHB_LEN] = {};
      ASSERT_EQ(0, hc_disk_read_uhb(f, back, VC_UHB_LEN));
      EXPECT_EQ(0, memcmp(h, back, sizeof h));
      EXPECT_EQ(VC_UHB_LEN, size(path));
    }
  }
}

// Truncation keeps the header area and n whole pages.
TEST_F(Pages, TruncateKeepsTheHeaderAreaAndNPages) {
  struct Case {
    int32_t hdrsize, pages;
    off_t size;
  } cases[] = {{8192, 3, 8192 + 3 * 2048}, {8192, 0, 8192}, {1024, 1, 1024 + 2048}, {8192, 9, 8192 + 9 * 2048}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pages);
    make_file(path, 2048, c.hdrsize, 6);
    open(8, 2048, c.hdrsize, 6);
    m.extent = 6;
    ASSERT_EQ(0, hc_disk_truncate(f, c.pages));
    EXPECT_EQ(c.size, size(path));
    EXPECT_EQ(c.pages < 6 ? c.pages : 6, m.extent);
  }
  EXPECT_EQ((int)WCEBDPTR, hc_disk_truncate(nullptr, 1));
  EXPECT_EQ((int)WCEBDPTR, hc_disk_truncate(f, -1));
}

// The member check after an open: a short file warns and, in this
// machine's representation, counts the whole pages present; a file of only
// its header (or only the 512-byte header) is a member of no pages.
TEST_F(Pages, MemberCheck) {
  struct Case {
    const char *what;
    int32_t filepages;  // -1: the 512-byte header only
    int32_t extra;      // bytes after the whole pages
    int32_t count;      // the header's
    bool foreign;       // header in another representation
    int rc;
    int32_t after;
  } cases[] = {
      {"full size", 4, 0, 4, false, 0, 4},
      {"longer than its pages", 4, 100, 3, false, 0, 3},
      {"one page short", 3, 0, 4, false, 0x40383C, 3},
      {"a partial last page", 3, 100, 4, false, 0x40383C, 3},
      {"foreign: count kept", 3, 0, 4, true, 0x40383C, 4},
      {"header area only", 0, 0, 0, false, 0, 0},
      {"512-byte header, no pages", -1, 0, 0, false, 0, 0},
      {"512-byte header claiming pages", -1, 0, 2, false, 0x40383C, 0},
      {"count not known", 0, 0, -1, false, 0, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    make_file(path, 1024, c.filepages < 0 ? 512 : 8192, c.filepages < 0 ? 0 : c.filepages);
    if (c.extra) {
      int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
      std::vector<char> x((size_t)c.extra, 'x');
      ASSERT_EQ((ssize_t)c.extra, write(fd, x.data(), x.size()));
      close(fd);
    }
    open(1, 1024, 8192, c.count);
    if (c.foreign) hdr.rep[0] ^= 0xFF;
    EXPECT_EQ(c.rc, hc_disk_validate_member(&m, &hdr));
    EXPECT_EQ(c.after, hdr.pagecount);
  }
  m.mpath = (char *)"/nonexistent/x.qel7bdat";
  m.mpathlen = (int32_t)strlen(m.mpath);
  hdr.pagecount = 5;
  EXPECT_EQ(0, hc_disk_validate_member(&m, &hdr));  // no size: passes
  EXPECT_EQ((int)WCEBDPTR, hc_disk_validate_member(nullptr, &hdr));
}

// A new member closed before any page was written ends right after its
// header and opens again; a header cut short is no member.
TEST_F(Pages, HeaderOnlyFileIsAMemberOfNoPages) {
  make_file(path, 1024, 0, 0);
  open(8, 1024, 8192, 0);
  uint8_t h[VC_UHB_LEN] = {};
  memcpy(h + 84, "QEL FILE", 8);
  ASSERT_EQ(0, hc_disk_write_uhb(f, h, VC_UHB_LEN));
  EXPECT_EQ(VC_UHB_LEN, size(path));
  open(1, 1024, 8192, 0);
  uint8_t back[VC_UHB_LEN] = {};
  EXPECT_EQ(0, hc_disk_read_uhb(f, back, VC_UHB_LEN));
  EXPECT_EQ(0, memcmp(h, back, sizeof h));
  ASSERT_EQ(0, truncate(path.c_str(), 300));
  EXPECT_EQ((int)WCENOSDS, hc_disk_read_uhb(f, back, VC_UHB_LEN));
}

// Bad arguments get a code, never a call through them.
TEST_F(Pages, BadArguments) {
  make_file(path, 1024, 8192, 2);
  open(1, 1024, 8192, 2);
  std::vector<char> buf(4096);
  char *d = buf.data(), *none = nullptr;
  struct Case {
    void *file;
    char **data;
    int32_t page, count;
  } cases[] = {{nullptr, &d, 1, 1}, {f, nullptr, 1, 1}, {f, &none, 1, 1}, {f, &d, 0, 1}, {f, &d, 1, 0}};
  for (const Case &c : cases) {
    EXPECT_EQ((int)WCEBDPTR, hc_disk_read_page(c.file, nullptr, nullptr, c.data, c.page, c.count, 0));
    EXPECT_EQ((int)WCEBDPTR, hc_disk_write(c.file, nullptr, c.data ? *c.data : nullptr, c.page, c.count));
  }
  char junk[40] = {};
  EXPECT_EQ((int)WCEBDPTR, hc_disk_read_page(junk, nullptr, nullptr, &d, 1, 1, 0));
}

}  // namespace
