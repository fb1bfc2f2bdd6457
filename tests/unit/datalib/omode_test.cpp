// The disk engine's change of mode and preopen: input turned to update and
// back by a close and a new open (the lock follows the mode), the member
// open again for input when update cannot be had, the member lost when the
// file cannot be opened at all; the access check of preopen and the block it
// reserves, which member open gives back. Every road leaves the global pool
// as it found it.
// The host access check is wrapped at link time, so that a refusal can be
// asked for and the calls counted.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "dllib.h"
#include "dlworld.h"
#include "supervisor.h"

extern "C" int __real_htchauth(const char *path, int32_t len, int access, word owner);

namespace {
int auth_calls = 0;
int auth_access = -1;
int auth_answer = 0;  // what the wrapped check answers
}  // namespace

extern "C" int __wrap_htchauth(const char *path, int32_t len, int access, word owner) {
  auth_calls++;
  auth_access = access;
  (void)path, (void)len, (void)owner;
  return auth_answer;
}

namespace {

constexpr int32_t kPage = 1024, kHdr = 8192, kPages = 3;

struct Omode : DataLibDir {
  std::string path;
  VC_PDI pdi{};
  WC_UHB hdr{};
  WCPF m{};
  void SetUp() override {
    DataLibDir::SetUp();
    path = dir + "/m.qel7bdat";
    memcpy(pdi.eye, "VC_PDI", 7);
    pdi.row = hc_get_vector(HC_DISK);
    memcpy(hdr.rep, vc_gcb()->native, 24);
    hdr.hdrsize = kHdr;
    hdr.pagesize = kPage;
    hdr.pagecount = kPages;
    memcpy(m.eye, "WCPF", 4);
    memset(m.identity, ' ', 64);
    m.pagesize = kPage;
    m.header = &hdr;
    m.library = &pdi;
    auth_calls = 0;
    auth_answer = 0;
    make_file();
  }
  static char pattern(int32_t page, int32_t i) { return (char)(page * 29 + i * 7 + 3); }
  void make_file() {
    std::vector<char> v((size_t)kHdr + (size_t)kPages * kPage, 'H');
    for (int32_t p = 1; p <= kPages; p++)
      for (int32_t i = 0; i < kPage; i++) v[(size_t)kHdr + (size_t)(p - 1) * kPage + i] = pattern(p, i);
    int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ((ssize_t)v.size(), write(fd, v.data(), v.size()));
    close(fd);
  }
  int open(void **f, word mode, WCPF *owner) {
    return hc_disk_open(f, owner, nullptr, path.c_str(), (int32_t)path.size(), mode, nullptr);
  }
  int32_t inuse() { return vm_gcb()->syspool->inuse; }
  // The host access mode of the engine file's descriptor.
  static int accmode(void *f) { return fcntl(hc_fcb(f)->fd, F_GETFL) & O_ACCMODE; }
  bool page_reads_back(void *f, int32_t page) {
    std::vector<char> got((size_t)kPage);
    char *d = got.data();
    if (hc_disk_read_page(f, nullptr, nullptr, &d, page, 1, 0) != 0) return false;
    for (int32_t i = 0; i < kPage; i++)
      if (got[(size_t)i] != pattern(page, i)) return false;
    return true;
  }
};

// The roads of the change of mode, one table. A fault is made between the
// open and the change: another open of the file holding its shared lock
// (update cannot be had, input can), or the file removed (no open can be
// had). After the change the engine file is the one the row says, in the
// host access mode of the engine mode, the engine position forgotten so
// that the next read seeks and reads the right page.
TEST_F(Omode, ChangeOfModeRoads) {
  enum Fault { kNone, kHolder, kGone };
  struct Case {
    const char *name;
    word openmode, oldmode, newmode;
    Fault fault;
    int rc;
    bool open;     // an engine file after the change
    word emode;    // the member block's engine mode after it
    int acc;       // its host access mode
  } cases[] = {
      {"input to update", 1, 1, 8, kNone, 0, true, 8, O_RDWR},
      {"update refused, input again", 1, 1, 8, kHolder, (int)WCENLOCK, true, 1, O_RDONLY},
      {"input to update, file gone", 1, 1, 8, kGone, (int)WCEFLHGN, false, 0, 0},
      {"update to input", 8, 8, 1, kNone, 0, true, 1, O_RDONLY},
      {"update to input, file gone", 8, 8, 1, kGone, (int)WCEFLHGN, false, 0, 0},
      {"input to input", 1, 1, 1, kNone, (int)WCEIOERR, true, 1, O_RDONLY},
      {"update to output", 8, 8, 2, kNone, (int)WCEIOERR, true, 8, O_RDWR},
      {"output to update", 1, 2, 8, kNone, (int)WCEIOERR, true, 1, O_RDONLY},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    make_file();
    int32_t base = inuse();
    void *f = nullptr;
    ASSERT_EQ(0, open(&f, c.openmode, &m));
    m.emode = c.openmode;
    void *before = f;
    void *holder = nullptr;
    if (c.fault == kHolder) {
      ASSERT_EQ(0, open(&holder, 1, nullptr));
    }
    if (c.fault == kGone) {
      ASSERT_EQ(0, unlink(path.c_str()));
    }
    ASSERT_TRUE(page_reads_back(f, 1));  // the descriptor stands at page 2
    EXPECT_EQ(2, m.epos);
    EXPECT_EQ(c.rc, hc_disk_change_omode(&f, nullptr, c.oldmode, c.newmode));
    EXPECT_EQ(c.open, f != nullptr);
    if (c.rc == (int)WCEIOERR) {
      EXPECT_EQ(before, f) << "an unknown pair leaves the file alone";
    }
    if (f) {
      EXPECT_EQ(c.emode, m.emode);
      EXPECT_EQ(c.acc, accmode(f));
      EXPECT_EQ(&m, hc_fcb(f)->member);
      if (c.rc != (int)WCEIOERR) {
        EXPECT_EQ(-1, m.epos);
      }
      EXPECT_TRUE(page_reads_back(f, 2));
    }
    if (holder) {
      EXPECT_EQ(0, hc_disk_close(holder, 0));
    }
    if (f) {
      EXPECT_EQ(0, hc_disk_close(f, 0));
    }
    EXPECT_EQ(base, inuse()) << "the global pool as before";
  }
}

// The lock follows the mode: after input to update another input open of
// the file is refused, after update to input it is allowed again.
TEST_F(Omode, LockFollowsTheMode) {
  void *f = nullptr, *other = nullptr;
  ASSERT_EQ(0, open(&f, 1, &m));
  ASSERT_EQ(0, hc_disk_change_omode(&f, nullptr, 1, 8));
  EXPECT_EQ((int)WCENLOCK, open(&other, 1, nullptr));
  EXPECT_EQ(nullptr, other);
  ASSERT_EQ(0, hc_disk_change_omode(&f, nullptr, 8, 1));
  ASSERT_EQ(0, open(&other, 1, nullptr));
  EXPECT_EQ(0, hc_disk_close(other, 0));
  EXPECT_EQ(0, hc_disk_close(f, 0));
}

// Without storage for the path copy nothing is closed: the file stays
// open in its mode. A field without an engine file is refused.
TEST_F(Omode, ChangeWithoutStorageOrFileChangesNothing) {
  void *f = nullptr;
  ASSERT_EQ(0, open(&f, 1, &m));
  m.emode = 1;
  WMPOOL *pool = vm_gcb()->syspool;
  vm_gcb()->syspool = nullptr;
  int rc = hc_disk_change_omode(&f, nullptr, 1, 8);
  vm_gcb()->syspool = pool;
  EXPECT_EQ((int)W_ENOMEM, rc);
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(O_RDONLY, accmode(f));
  EXPECT_EQ(1u, m.emode);
  EXPECT_TRUE(page_reads_back(f, 1));
  EXPECT_EQ(0, hc_disk_close(f, 0));
  void *none = nullptr;
  EXPECT_EQ((int)WCEBDPTR, hc_disk_change_omode(&none, nullptr, 1, 8));
  EXPECT_EQ((int)WCEBDPTR, hc_disk_change_omode(nullptr, nullptr, 1, 8));
}

// Preopen: the host check only when bit 31 asks and the member identity
// does not waive it; a refusal gives WCENATHM and no block; otherwise a
// block with its eye-catcher and no file, which close gives back.
TEST_F(Omode, OpenAndPreopenCheckAccessAndPreopenReservesABlock) {
  struct Case {
    const char *name;
    word mode;
    bool member;
    word idflags;
    int answer;  // of the host check
    int calls;   // host checks made
    int rc;
  } cases[] = {
      {"no check asked", 0x10000008u, true, 0, 1, 0, 0},
      {"refused", 0x80000008u, true, 0, 1, 1, (int)WCENATHM},
      {"refused without a member", 0x80000001u, false, 0, 1, 1, (int)WCENATHM},
      {"allowed", 0x80000001u, true, 0, 0, 1, 0},
      {"waived by 0x800", 0x80000008u, true, 0x800, 1, 0, 0},
      {"waived by 0x20000", 0x80000008u, true, 0x20000, 1, 0, 0},
      {"waived by 0x40000", 0x80000008u, true, 0x40000, 1, 0, 0},
      {"other flags do not waive", 0x80000008u, true, 0x1000, 1, 1, (int)WCENATHM},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WC_MEMBER id{};
    id.flags = c.idflags;
    memcpy(m.identity, &id, 64);
    auth_calls = 0;
    auth_answer = c.answer;
    // The disk engine's open makes the same check first.
    auth_calls = 0;
    void *o = nullptr;
    EXPECT_EQ(c.rc, hc_disk_open(&o, c.member ? &m : nullptr, nullptr, path.c_str(), (int32_t)path.size(),
                                 c.mode, nullptr))
        << "open";
    EXPECT_EQ(c.calls, auth_calls) << "open";
    if (o) EXPECT_EQ(0, hc_disk_close(o, 0));
    auth_calls = 0;
    int32_t base = inuse();
    void *f = (void *)1;
    EXPECT_EQ(c.rc, hc_disk_preopen(&f, c.member ? &m : nullptr, nullptr, path.c_str(),
                                    (int32_t)path.size(), c.mode, nullptr));
    EXPECT_EQ(c.calls, auth_calls);
    if (c.calls) {
      EXPECT_EQ((int)(c.mode & 0xBu), auth_access);
    }
    if (c.rc) {
      EXPECT_EQ(nullptr, f);
      EXPECT_EQ(base, inuse());
      continue;
    }
    HC_FCB *b = hc_fcb(f);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(nullptr, b->file);
    EXPECT_EQ(nullptr, b->path);
    EXPECT_EQ(0, hc_disk_close(f, 0));
    EXPECT_EQ(base, inuse()) << "close gives the reserved block back";
  }
  WMPOOL *pool = vm_gcb()->syspool;
  vm_gcb()->syspool = nullptr;
  void *f = (void *)1;
  int rc = hc_disk_preopen(&f, &m, nullptr, path.c_str(), (int32_t)path.size(), 0x10000008u, nullptr);
  vm_gcb()->syspool = pool;
  EXPECT_EQ((int)W_ENOMEM, rc);
  EXPECT_EQ(nullptr, f);
}

// Row 0 has both operations.
TEST_F(Omode, RowZeroHasPreopenAndChangeOfMode) {
  const HC_ROW *row = hc_get_vector(HC_DISK);
  EXPECT_EQ(&hc_disk_preopen, row->preopen);
  EXPECT_EQ(&hc_disk_change_omode, row->change_omode);
}

// Member open and close over the engine: an input turned to update beside
// it and back at the close of the update, and an output opened beside a
// reader (which reserves an engine file by preopen before the reader's file
// is opened again). The whole run leaves the global pool as it found it.
struct OmodeMember : Omode {
  void SetUp() override {
    Omode::SetUp();
    dl_disk_library(pdi, dir);
  }
  WC_MEMBER member(const char *name) { return dl_member(&pdi, "LIB     ", name); }
  int open(void **h, WC_MEMBER *d, word mode) {
    WC_OPENREQ r{};
    r.member = d;
    r.mode = mode;
    r.pagesize = 1024;
    return wcopen(h, &r);
  }
};

int preopens = 0;
int counting_preopen(void **file, WCPF *member, void *task, const char *path, int32_t len, word mode,
                     WC_OPENREQ *req) {
  preopens++;
  return hc_disk_preopen(file, member, task, path, len, mode, req);
}

// Two rounds: the first lets the task world keep the semaphore records it
// caches, the second must end with the global pool where it began.
TEST_F(OmodeMember, TurnsAndHandOversLoseNothing) {
  WC_MEMBER d = member("mu");
  void *w = nullptr;
  ASSERT_EQ(0, open(&w, &d, WC_OUTPUT));
  ASSERT_EQ(0, wcclose(w, 0));
  HC_ROW *row = &hc_vector[HC_DISK];
  auto saved = row->preopen;
  row->preopen = counting_preopen;
  preopens = 0;
  int32_t base = 0;
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    base = inuse();
    void *r = nullptr, *u = nullptr;
    ASSERT_EQ(0, open(&r, &d, WC_INPUT));
    WCPF *mb = ((WCLF *)r)->member;
    ASSERT_EQ(0, open(&u, &d, WC_UPDATE));
    EXPECT_EQ(WC_UPDATE, mb->emode);
    EXPECT_EQ(O_RDWR, accmode(mb->efile));
    EXPECT_EQ(-1, mb->epos);
    EXPECT_EQ(0, wcclose(u, 0));
    EXPECT_EQ(WC_INPUT, mb->mode & 0xBu);
    EXPECT_EQ(WC_INPUT, mb->emode);
    EXPECT_EQ(O_RDONLY, accmode(mb->efile));
    // An output beside the reader, abandoned at its close.
    ASSERT_EQ(0, open(&w, &d, WC_OUTPUT));
    EXPECT_EQ((int)WCEOUTAB, wcclose(w, 0));
    EXPECT_EQ(0, wcclose(r, 0));
    EXPECT_EQ(nullptr, pdi.members);
  }
  row->preopen = saved;
  EXPECT_EQ(2, preopens);
  EXPECT_EQ(base, inuse()) << "no engine block left behind";
}

}  // namespace
