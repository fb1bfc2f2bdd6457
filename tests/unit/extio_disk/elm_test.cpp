// The file-system extension "znelm" of the stand-in kernel library, loaded
// with dlopen and booted as the executable does: opens with their locks,
// conflicts within this process and with another one, going on without the
// lock, errors in the request, close with removal, hook failures and the log.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "zn.h"

namespace {

// Drives the open and close operations of a file-system extension through its function tables,
// using real files and real locks. Each test boots a kernel handle from the library, loads the
// extension from that handle and destroys the two in reverse order. The fixture's open fills a
// request and its close packs one, so tests can judge the returned object, the status, the error
// left in the request and the contents on disk. Hook failures and the log are switched on through
// environment variables set before a boot.
std::string zn_path() {
  const char *d = getenv("QEL_ZN_DIR");
  return std::string(d ? d : "zn") + "/znmk.so";
}

// As a fixture member it is destroyed after TearDown, so the extension is already gone when the
// directory is removed.
struct Scratch {
  std::string dir;
  Scratch() {
    char t[] = "/tmp/elmtestXXXXXX";
    dir = mkdtemp(t);
  }
  ~Scratch() {
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str())) {}
  }
  // Without text only the path is built and nothing is created. With text the temporary stream
  // closes at the end of its statement, so the contents are in the file on return.
  std::string file(const char *name, const char *text = nullptr) const {
    std::string p = dir + "/" + name;
    if (text) std::ofstream(p) << text;
    return p;
  }
};

// A file that cannot be opened gives the same empty string as an empty file.
std::string slurp(const std::string &p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class Elm : public ::testing::Test {
 protected:
  Scratch tmp;
  zn_handle *h = nullptr;
  zn_extension *x = nullptr;
  // The request points into this buffer, so its path is valid only until the next open. Each byte
  // becomes one 32-bit unit, which suits the ASCII paths used here.
  std::vector<zn_char32> wide;
  void boot() {
    // The library is loaded once per process and never unloaded, while every boot makes a new
    // handle and extension from it.
    static void *lib = dlopen(zn_path().c_str(), RTLD_LAZY);
    ASSERT_NE(lib, nullptr);
    zn_boot_fn b = (zn_boot_fn)dlsym(lib, "znBoot");
    char err[128];
    int len = 127;
    h = b(0, nullptr, err, &len);
    ASSERT_NE(h, nullptr);
    zn_char32 n[8];
    x = h->ops->extension_load(h, n, zn_c32(n, 8, "znelm"), nullptr);
    ASSERT_NE(x, nullptr);
  }
  void SetUp() override { boot(); }
  void TearDown() override {
    // The extension came from the handle and goes first. The null checks cover a boot that stopped
    // halfway, since TearDown runs even after SetUp fails.
    if (x) x->head.destroy(x);
    if (h) h->head.destroy(h);
    unsetenv("ZNTEST_LOG");
  }
  void set_filelocks(const char *v) {
    zn_char32 n[16], val[16];
    int nl = zn_c32(n, 16, "FILELOCKS");
    int vl = zn_c32(val, 16, v);
    // The value's size is passed in bytes, four per character: "CONTINUE" has 8 characters and
    // gives 32.
    ASSERT_EQ(0, h->ops->config_set(h, n, nl, ZN_CFG_STR32, val, (uint32_t)vl * 4));
  }
  // Opens path; the request stays in req for the caller to read.
  zn_file *open(const std::string &path, int flags, int mode, int *status, zn_elm_open_req *req,
                int lockflags = 0) {
    wide.assign(path.begin(), path.end());
    memset(req, 0, sizeof *req);
    req->path = wide.data();
    req->pathlen = (int32_t)wide.size();
    req->create_mode = 0666;
    req->oflags = flags;
    req->lockflags = lockflags;
    return ((zn_elm_ops *)x->ops)->open(x, req, 1, mode, 0, status);
  }
  zn_file *open(const std::string &path, int flags, int mode, int *status) {
    zn_elm_open_req req;
    return open(path, flags, mode, status, &req);
  }
  // The request carries the discard flag in and the error word out; the error is copied whatever
  // the status, if the caller wants it.
  static int close(zn_file *f, bool discard = false, word *err = nullptr) {
    word req[ZN_ELM_REQ_WORDS] = {};
    req[ZN_ELM_CLOSE_DISCARD] = discard;
    int rc = f->close(f, req, 0);
    if (err) *err = req[ZN_ELM_CLOSE_ERROR];
    return rc;
  }
};

TEST_F(Elm, IsFoundByNameAndGivesADescriptorInTheFileObject) {
  EXPECT_EQ(0, memcmp(x->head.tag, "ZNEL", 4));
  ASSERT_NE(x->ops, nullptr);
  std::string p = tmp.file("a", "hello");
  int st = -1;
  zn_file *f = open(p, O_RDONLY, 25, &st);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(0, st);
  char buf[8] = {};
  // The read asks for 8 bytes and gets 5; the zeroed rest of the buffer ends the string for the
  // comparison below.
  EXPECT_EQ(5, read((int)f->fdrec[0], buf, sizeof buf));
  EXPECT_STREQ("hello", buf);
  // The descriptor is not inherited by programs the process runs.
  EXPECT_TRUE(fcntl((int)f->fdrec[0], F_GETFD) & FD_CLOEXEC);
  EXPECT_EQ(0, close(f));
}

// Two opens of one file in this process: the second is refused exactly when
// the two locks conflict.
TEST_F(Elm, LocksOfTwoOpensInOneProcessConflictAsTheirModesSay) {
  // Only two shared locks go together, and an open without a lock neither blocks nor is blocked.
  // The pair 18 and 25 must conflict as exclusive and shared do.
  struct Row { int first, second; bool refused; } rows[] = {
      {ZN_LOCK_SHARED, ZN_LOCK_SHARED, false},
      {ZN_LOCK_SHARED, ZN_LOCK_EXCL, true},
      {ZN_LOCK_EXCL, ZN_LOCK_SHARED, true},
      {ZN_LOCK_EXCL, ZN_LOCK_EXCL, true},
      {ZN_LOCK_NONE, ZN_LOCK_EXCL, false},
      {ZN_LOCK_EXCL, ZN_LOCK_NONE, false},
      {18, 25, true},
  };
  std::string p = tmp.file("b", "data");
  for (const Row &r : rows) {
    int s1 = -1, s2 = -1;
    zn_file *a = open(p, O_RDWR, r.first, &s1);
    ASSERT_NE(a, nullptr);
    zn_elm_open_req req;
    zn_file *b = open(p, O_RDWR, r.second, &s2, &req);
    if (r.refused) {
      EXPECT_EQ(nullptr, b) << r.first << " " << r.second;
      // Statuses such as 0x80ffe00f have the top bit set and are negative as int, so both sides
      // are compared unsigned.
      EXPECT_EQ((uint32_t)ZN_ELM_ELOCKED, (uint32_t)s2);
      EXPECT_TRUE(zn_elm_conflict((uint32_t)s2));
      // A conflict is told by the status alone; the request's operating system error stays 0.
      EXPECT_EQ(0, req.error);
    } else {
      ASSERT_NE(nullptr, b) << r.first << " " << r.second;
      EXPECT_EQ(0, s2);
      EXPECT_EQ(0, close(b));
    }
    EXPECT_EQ(0, close(a));
  }
  // Every lock went with its close: an exclusive open succeeds now.
  int st = -1;
  zn_file *f = open(p, O_RDWR, ZN_LOCK_EXCL, &st);
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(0, close(f));
}

// An output open refused by another holder's lock leaves that file whole.
TEST_F(Elm, ARefusedTruncatingOpenKeepsTheHoldersData) {
  std::string p = tmp.file("c", "precious");
  int s1 = -1, s2 = -1;
  zn_file *a = open(p, O_RDONLY, ZN_LOCK_SHARED, &s1);
  ASSERT_NE(nullptr, a);
  // The file may be emptied only once the lock is held. Truncating as part of the system's open
  // would wipe it before the refusal, and the next check would read "".
  EXPECT_EQ(nullptr, open(p, O_RDWR | O_CREAT | O_TRUNC, 18, &s2));
  EXPECT_EQ("precious", slurp(p));
  EXPECT_EQ(0, close(a));
  // Unopposed, the same open truncates.
  zn_file *b = open(p, O_RDWR | O_CREAT | O_TRUNC, 18, &s2);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ("", slurp(p));
  EXPECT_EQ(0, close(b));
}

// A lock held by another process refuses the open too.
TEST_F(Elm, ALockOfAnotherProcessRefusesTheOpen) {
  std::string p = tmp.file("d", "x");
  // One pipe tells the parent that the lock is held, and the other keeps the child alive, and so
  // its lock, until the parent has finished its opens.
  int ready[2], release[2];
  ASSERT_EQ(0, pipe(ready));
  ASSERT_EQ(0, pipe(release));
  pid_t pid = fork();
  if (pid == 0) {
    int fd = ::open(p.c_str(), O_RDWR);
    // Zeroed fields mean start 0 and length 0, which covers the whole file, and a zero l_pid,
    // which F_OFD_SETLK requires.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    char c = fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 'L' : 'E';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    if (read(release[0], &c, 1) < 0) _exit(3);
    // _exit skips the destructors and test cleanup copied by fork, which would otherwise remove
    // the parent's scratch directory.
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(1, read(ready[0], &c, 1));
  ASSERT_EQ('L', c);
  int st = -1;
  EXPECT_EQ(nullptr, open(p, O_RDONLY, ZN_LOCK_SHARED, &st));
  EXPECT_EQ((uint32_t)ZN_ELM_ELOCKED, (uint32_t)st);
  // The lock is advisory, so an open that asks for none passes while the child still holds it.
  zn_file *f = open(p, O_RDONLY, ZN_LOCK_NONE, &st);
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(0, close(f));
  ASSERT_EQ(1, write(release[1], "g", 1));
  int ws = 0;
  waitpid(pid, &ws, 0);
  EXPECT_EQ(0, ws);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

// Going on without the lock: lock flags 0x24 always, 0x20 only under the
// configuration value CONTINUE; the object then has error 22 beside it.
TEST_F(Elm, GoingOnWithoutTheLockFollowsTheLockFlagsAndFILELOCKS) {
  // The setting stays on the handle from row to row, so the row that tests the default must come
  // first. Bit 0x04 on top of 0x20 goes on even under FAIL, while CONTINUE without 0x20 does not.
  struct Row { const char *filelocks; int lockflags; bool goes_on; } rows[] = {
      {nullptr, 0x20, false}, {"FAIL", 0x20, false}, {"CONTINUE", 0x20, true},
      {"FAIL", 0x24, true},   {"CONTINUE", 0, false},
  };
  std::string p = tmp.file("e", "keep");
  int s0 = -1;
  zn_file *holder = open(p, O_RDWR, ZN_LOCK_EXCL, &s0);
  ASSERT_NE(nullptr, holder);
  for (const Row &r : rows) {
    if (r.filelocks) set_filelocks(r.filelocks);
    zn_elm_open_req req;
    int st = -1;
    zn_file *f = open(p, O_RDWR | O_TRUNC, ZN_LOCK_EXCL, &st, &req, r.lockflags);
    std::string what = std::string(r.filelocks ? r.filelocks : "-") + " " + std::to_string(r.lockflags);
    if (r.goes_on) {
      ASSERT_NE(nullptr, f) << what;
      EXPECT_EQ(0, st) << what;
      EXPECT_EQ(22, req.error) << what;
      EXPECT_EQ(0, close(f));
    } else {
      EXPECT_EQ(nullptr, f) << what;
      EXPECT_EQ((uint32_t)ZN_ELM_ELOCKED, (uint32_t)st) << what;
    }
    // A file opened without its lock is not truncated either.
    EXPECT_EQ("keep", slurp(p)) << what;
  }
  EXPECT_EQ(0, close(holder));
}

TEST_F(Elm, FailuresCarryTheOperatingSystemErrorInWordFive) {
  // The cases are a missing file, a directory opened for writing, a plain file used as a
  // directory, and a 300-byte name, past the usual limit of 255.
  struct Row { std::string path; int flags; int error; } rows[] = {
      {tmp.dir + "/missing", O_RDONLY, ENOENT},
      {tmp.dir, O_RDWR, EISDIR},
      {tmp.file("plain", "p") + "/below", O_RDONLY, ENOTDIR},
      {tmp.dir + "/" + std::string(300, 'n'), O_RDONLY, ENAMETOOLONG},
  };
  for (const Row &r : rows) {
    zn_elm_open_req req;
    // Starting at 0 makes the check below prove that the failed open stored a status.
    int st = 0;
    EXPECT_EQ(nullptr, open(r.path, r.flags, ZN_LOCK_NONE, &st, &req)) << r.path;
    EXPECT_NE(0, st);
    EXPECT_FALSE(zn_elm_conflict((uint32_t)st));
    EXPECT_EQ(r.error, req.error) << r.path;
  }
  // A final symbolic link where the flags refuse one.
  std::string link = tmp.dir + "/link";
  ASSERT_EQ(0, symlink(tmp.file("target", "t").c_str(), link.c_str()));
  zn_elm_open_req req;
  int st = 0;
  // The target exists, so ELOOP can only come from O_NOFOLLOW refusing the link itself.
  EXPECT_EQ(nullptr, open(link, O_RDWR | O_CREAT | O_NOFOLLOW, ZN_LOCK_EXCL, &st, &req));
  EXPECT_EQ(ELOOP, req.error);
}

TEST_F(Elm, CloseRemovesTheFileOnRequestAndReportsARemovalThatFailed) {
  std::string p = tmp.file("f", "gone");
  int st = -1;
  zn_file *f = open(p, O_RDWR, ZN_LOCK_EXCL, &st);
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(0, close(f, true));
  EXPECT_NE(0, access(p.c_str(), F_OK));
  zn_file *g = open(tmp.file("g", "x"), O_RDWR, ZN_LOCK_EXCL, &st);
  ASSERT_NE(nullptr, g);
  // Removing the name leaves the open descriptor valid, so only the removal requested at close
  // fails, with ENOENT.
  ASSERT_EQ(0, unlink((tmp.dir + "/g").c_str()));
  word err = 0;
  EXPECT_EQ((uint32_t)ZN_ELM_EDISCARD, (uint32_t)close(g, true, &err));
  EXPECT_EQ((word)ENOENT, err);
}

TEST_F(Elm, HookFailuresAndLockModesReachTheLog) {
  std::string log = tmp.dir + "/zn.log";
  setenv("ZNTEST_LOG", log.c_str(), 1);
  // SetUp booted before the log variable was set, so both objects are destroyed and made again;
  // destroying them first keeps boot from overwriting live pointers.
  x->head.destroy(x);
  h->head.destroy(h);
  // Each entry names a hook and which of its calls fails, here the second open, the fourth lock
  // and the second close.
  setenv("ZNTEST_FAIL", "elm_open:2,elm_lock:4,elm_close:2", 1);
  boot();
  // The hooks still fire after this, so the setting was taken at boot; clearing it now keeps it
  // from the boots of later tests.
  unsetenv("ZNTEST_FAIL");
  std::string p = tmp.file("h", "y");
  zn_elm_open_req req;
  int st = -1;
  zn_file *a = open(p, O_RDONLY, 25, &st, &req);  // 1st open
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(nullptr, open(p, O_RDONLY, 25, &st, &req));  // 2nd: the hook
  EXPECT_EQ((uint32_t)ZN_ELM_EFAIL, (uint32_t)st);
  EXPECT_EQ(EIO, req.error);
  zn_file *b = open(p, O_RDWR, 18, &st, &req);  // 3rd open, 1st lock
  EXPECT_EQ(nullptr, b);  // held by a
  EXPECT_EQ(0, close(a));
  zn_file *c = open(p, O_RDWR, 2, &st, &req);
  ASSERT_NE(nullptr, c);
  // The open stopped by its hook never reached the lock step, so the locks count a, b, c and then
  // this one as the fourth.
  zn_file *d = open(p, O_RDONLY, 26, &st, &req);  // the 4th lock: the hook says held
  EXPECT_EQ(nullptr, d);
  EXPECT_EQ((uint32_t)ZN_ELM_ELOCKED, (uint32_t)st);
  word err = 0;
  // The close of a was the first; the refused opens gave no object to close.
  EXPECT_EQ((uint32_t)ZN_ELM_EFAIL, (uint32_t)close(c, false, &err));  // 2nd close: the hook
  EXPECT_EQ((word)EIO, err);
  // The log is read while the handle is still alive, so its lines must already have reached the
  // file.
  std::string text = slurp(log);
  // The wanted texts start after the bracket that ends the path, which changes with each run.
  // Flags 0x2 is O_RDWR, and error 5 is the EIO of the failed close.
  for (const char *want : {"extension_load [znelm]", "fail elm_open", "fail elm_lock", "fail elm_close",
                           "] mode 25 flags 0x0 status 0x0 error 0", "] mode 18 flags 0x2 status 0x80ffe00f",
                           "] mode 2 flags 0x2 status 0x0", "] mode 26 flags 0x0 status 0x80ffe00f",
                           "elm_close [", "] discard 0 status 0x80ffe001 error 5"})
    EXPECT_NE(std::string::npos, text.find(want)) << want << "\n" << text;
}

}  // namespace
