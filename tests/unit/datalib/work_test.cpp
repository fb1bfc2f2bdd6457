// The WORK library: the name of a new work directory (process id, host,
// counter), its mode and lock, reuse of an unlocked directory of the user
// over one another process holds (never another user's, never a link), the
// FILELOCKS settings when the lock is refused, the release of the locks of
// one run environment and of all at termination, and what termination
// removes or time-stamps.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "dlworld.h"
#include "extio.h"
#include "supervisor.h"

// The process id, host name and time the directory name is made of, fixed
// while a test asks for it.
namespace fake {
// While set, getpid answers 0x1a2b, gethostname answers node7 and gettimeofday reports usec. Tests
// set it just around the call under test and clear it before their checks.
bool on = false;
// Has an effect only together with on. The name is then expected to end in LocalHost instead of a
// host name.
bool hostfails = false;
// Replaces the microseconds alone; the seconds stay those of the real clock. A value above 0xFFFF
// is allowed and shows that the counter keeps 16 bits.
long usec = 0;
}  // namespace fake

// A definition in the test program takes the place of the C library's. The real id has to come
// from the system call, as a call of getpid here would come back to this function.
extern "C" pid_t getpid(void) noexcept {
  return fake::on ? (pid_t)0x1a2b : (pid_t)syscall(SYS_getpid);
}
// The real name comes from uname, since calling gethostname would recurse. snprintf cuts a long
// name to len and ends it with a zero.
extern "C" int gethostname(char *name, size_t len) noexcept {
  if (fake::on && fake::hostfails) return -1;
  struct utsname u;
  if (!fake::on && uname(&u) != 0) return -1;
  snprintf(name, len, "%s", fake::on ? "node7" : u.nodename);
  return 0;
}
// Reads the clock through clock_gettime to avoid calling itself, and turns nanoseconds into
// microseconds by dividing by 1000.
extern "C" int gettimeofday(struct timeval *__restrict tv, void *__restrict) noexcept {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tv->tv_sec = ts.tv_sec;
  tv->tv_usec = fake::on ? fake::usec : ts.tv_nsec / 1000;
  return 0;
}

namespace {

// The messages of component 17 written to the log through slot 12.
std::vector<int> notes;
// Takes the message's variable arguments without reading them, so a test can check which notes
// came and in what order but not their text.
int32_t record_note(int32_t comp, int32_t num, ...) {
  if (comp == 17) notes.push_back(num);
  return 0;
}

// Uses lstat, so a link counts as present even when its target is gone, and a link is not mistaken
// for its target.
bool exists(const std::string &p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}
// The file type bits are masked off. A missing path gives 0, which fails a comparison with any
// real permission set.
mode_t mode_of(const std::string &p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}
// Whether someone holds the lock file: an exclusive open-file-description
// lock of this process's own is refused then.
bool held(const std::string &lock) {
  // Opened without O_CREAT: a missing lock file counts as not held, and the probe does not create
  // one that a later exists check would find.
  int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  // All zero apart from the type: start 0 and length 0 cover the whole file, and l_pid must be 0
  // for open-file-description locks.
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  // The lock belongs to this new open, not to the process, so it conflicts with a lock taken
  // through another descriptor of the same process. A plain F_SETLK would not notice another plain
  // lock of its own process.
  bool busy = fcntl(fd, F_OFD_SETLK, &fl) != 0;
  // Closing also gives up the probe's lock if it was granted, so asking does not change the answer
  // for the next caller.
  close(fd);
  return busy;
}
// A directory that cannot be opened gives an empty list, the same as an empty one. Names starting
// with a dot are left out, and the order is whatever readdir delivers.
std::vector<std::string> entries(const std::string &dir) {
  std::vector<std::string> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (struct dirent *e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(e->d_name);
    closedir(d);
  }
  return out;
}

// A child process that holds a directory's lock file until it is told to go.
struct Holder {
  // Stays at -1 until start forks, which tells the destructor that there is no child to end.
  pid_t pid = -1;
  int go[2] = {-1, -1};
  // Returns after the child has reported y or n through the ready pipe, so on true the lock is in
  // force before the test goes on. The child then blocks on the go pipe and keeps its descriptor,
  // and with it the lock, open.
  bool start(const std::string &dir) {
    int ready[2];
    if (pipe(ready) || pipe(go)) return false;
    pid = fork();
    if (pid == 0) {
      int fd = open((dir + "/qel.lck").c_str(), O_RDWR | O_CREAT, 0600);
      struct flock fl = {};
      fl.l_type = F_WRLCK;
      char ok = fd >= 0 && fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 'y' : 'n';
      if (write(ready[1], &ok, 1)) {}
      char c;
      // The child has its own copy of the write end of go, so closing the parent's end would not
      // wake it; it takes a byte.
      if (read(go[0], &c, 1)) {}
      // _exit keeps the child from running the destructors and the test framework's code that it
      // inherited.
      _exit(0);
    }
    // Without this close the read below would wait for ever if the child died before it reported;
    // now it sees end of file and the answer stays n.
    close(ready[1]);
    char ok = 'n';
    if (read(ready[0], &ok, 1) != 1) ok = 'n';
    close(ready[0]);
    return ok == 'y';
  }
  // Waits for the child to end, and its lock is gone by then. As a local of the test body, the
  // holder is destroyed before TearDown removes the directories.
  ~Holder() {
    if (pid <= 0) return;
    char c = 'x';
    if (write(go[1], &c, 1)) {}
    waitpid(pid, nullptr, 0);
    close(go[0]);
    close(go[1]);
  }
};

// Gives each test a private directory and a WORK reference, and puts its own handle, print vector
// slot and file-system extension into the global block. TearDown undoes this and releases the
// locks first, while the extension is still in place.
struct Work : DataLib {
  std::string dir;
  word savedh = 0;
  word *pv = nullptr;
  word savedpv = 0, savedslot = 0;
  // Serves as the print vector when the global block has none; its other slots stay 0.
  word ownpv[64] = {};
  // Set when SetUp had to load the extension itself, so that TearDown destroys just what this
  // fixture made.
  zn_extension *ownelm = nullptr;
  WC_LIBREF lib{};
  char buf[VC_PATHBUF];
  int32_t len = 0;

  void SetUp() override {
    DataLib::SetUp();
    char t[] = "/tmp/dlworkXXXXXX";
    // mkdtemp writes the final name into its argument, which is why t is an array and not a string
    // literal.
    dir = mkdtemp(t);
    chmod(dir.c_str(), 0700);
    savedh = gcb_word(GCB_ZNHANDLE);
    gcb_word(GCB_ZNHANDLE) = qw(dlworld::real());
    // The host layer's opens go through the build's file-system extension.
    if (HX_GCB *g = hx_gcb(); g && !g->znelm) {
      zn_handle *k = dlworld::real();
      zn_char32 name[8];
      int n = zn_c32(name, 8, "znelm");
      ownelm = g->znelm = k->ops->extension_load(k, name, n, nullptr);
    }
    // A refused lock is then an error, so a test that expects 0 cannot pass on a directory without
    // its lock.
    hc_gcb()->filelocks = VC_LOCK_FAIL;
    savedpv = gcb_word(GCB_PRINTV);
    if (!savedpv) gcb_word(GCB_PRINTV) = qw(ownpv);
    pv = gcb_ptr<word>(GCB_PRINTV);
    savedslot = pv[YP_SMLOG];
    pv[YP_SMLOG] = qw(&record_note);
    notes.clear();
    // Eight characters padded with blanks, copied without a terminating zero.
    memcpy(lib.libref, "WORK    ", 8);
    WTTCB *task = vt_current();
    // The lock record takes over this owner, by which locks are later released. It is null without
    // a current task.
    lib.owner = task ? (void *)task->curreb : nullptr;
    lib.flags = 0x800;
  }
  void TearDown() override {
    // Switched off here too, since a test that stops early may leave the fakes on.
    fake::on = fake::hostfails = false;
    // Every lock this test took goes before the directories do.
    for (HC_WRKLCK *r; hc_gcb() && (r = hc_gcb()->worklocks);) hc_free_wrk_lck(r, nullptr, 1, nullptr);
    pv[YP_SMLOG] = savedslot;
    gcb_word(GCB_PRINTV) = savedpv;
    if (ownelm) {
      // The pointer is cleared before the extension is destroyed, so the global block does not
      // keep a dead one.
      hx_gcb()->znelm = nullptr;
      ownelm->head.destroy(ownelm);
    }
    gcb_word(GCB_ZNHANDLE) = savedh;
    // The chmod gives the owner access again to directories a test closed, which rm could
    // otherwise not empty. A failed removal does not fail the test.
    std::string cmd = "chmod -R u+rwx '" + dir + "' 2>/dev/null; rm -rf '" + dir + "'";
    if (system(cmd.c_str())) {}
    DataLib::TearDown();
  }
  // buf and len carry both the request and the answer of the calls under test, so they are set
  // again before each call. The path must be shorter than VC_PATHBUF; that is not checked here.
  void path_is(const std::string &p) {
    memcpy(buf, p.data(), p.size());
    buf[p.size()] = 0;
    len = (int32_t)p.size();
  }
  // Cut by len and not by the terminating zero, so a wrong returned length shows up as a wrong
  // path.
  std::string result() const { return std::string(buf, (size_t)len); }
  int chain_length() const {
    int n = 0;
    for (HC_WRKLCK *r = hc_gcb()->worklocks; r; r = r->next) n++;
    return n;
  }
  // A directory of the work pattern, as an earlier process left it.
  std::string earlier(const std::string &counter) {
    // The process id BEEF and the host elsewhere differ from the faked 1A2B and node7, so such a
    // directory cannot be taken for a new one. counter must be four hexadecimal digits to fit the
    // pattern.
    std::string p = dir + "/QEL_work" + counter + "0000BEEF_elsewhere";
    mkdir(p.c_str(), 0700);
    return p;
  }
};

mode_t process_umask() {
  // The mask can be read only by setting it, so it is 077 for a moment and then put back.
  mode_t m = umask(077);
  umask(m);
  return m;
}

TEST_F(Work, ANewDirectoryIsNamedByCounterPidAndHostAndHeldByItsLock) {
  ASSERT_NE(nullptr, hx_gcb());
  struct Case {
    bool hostfails;
    long usec;
    word perms;  // WORKPERMS, 0 the umask
    const char *name;
  } cases[] = {
      {false, 0x10005, 0, "QEL_work000500001A2B_node7"},  // the low 16 bits of the microseconds
      {true, 0xBEEF, 0750, "QEL_workBEEF00001A2B_LocalHost"},
      {false, 0x2222, 0700, "QEL_work222200001A2B_node7"},
  };
  std::vector<std::string> made;
  for (const Case &c : cases) {
    fake::on = true;
    fake::hostfails = c.hostfails;
    fake::usec = c.usec;
    hx_gcb()->workperms = c.perms;
    path_is(dir);
    int rc = hc_rename_work_library1(&lib, buf, &len, 0x800);
    fake::on = false;
    hx_gcb()->workperms = 0;
    ASSERT_EQ(0, rc) << c.name;
    std::string p = dir + "/" + c.name;
    EXPECT_EQ(p, result());
    // Without WORKPERMS a umask of 022 gives 0755. With it the mode must be exactly the one asked
    // for, whatever the umask.
    EXPECT_EQ(c.perms ? c.perms : 0777 & ~process_umask(), mode_of(p)) << c.name;
    EXPECT_TRUE(held(p + "/qel.lck")) << c.name;
    made.push_back(p + "/qel.lck");
  }
  // The first record stays first; each later one goes right behind it.
  HC_WRKLCK *r = hc_gcb()->worklocks;
  // The three records made in the order 1, 2, 3 stand in the chain as 1, 3, 2.
  ASSERT_EQ(3, chain_length());
  EXPECT_EQ(made[0], r->path);
  EXPECT_EQ(made[2], r->next->path);
  EXPECT_EQ(made[1], r->next->next->path);
  EXPECT_EQ(lib.owner, r->owner);
  EXPECT_TRUE(notes.empty());
}

TEST_F(Work, ATakenNameRaisesOnlyTheCounter) {
  struct Case {
    long usec;
    std::vector<const char *> taken;
    const char *name;
  } cases[] = {
      {0x0005, {"0005"}, "QEL_work000600001A2B_node7"},
      {0xFFFF, {"FFFF", "0000"}, "QEL_work000100001A2B_node7"},  // 0xFFFF becomes 0
  };
  for (const Case &c : cases) {
    // The taken directories hold no lock file: the name being there is enough to move on. With
    // FFFF and 0000 taken, the counter goes from FFFF over 0000 to 0001.
    for (const char *t : c.taken) mkdir((dir + "/QEL_work" + t + "00001A2B_node7").c_str(), 0700);
    fake::on = true;
    fake::usec = c.usec;
    path_is(dir);
    int rc = hc_rename_work_library1(&lib, buf, &len, 0x800);
    fake::on = false;
    ASSERT_EQ(0, rc) << c.name;
    EXPECT_EQ(dir + "/" + c.name, result());
    EXPECT_TRUE(exists(dir + "/" + c.name + "/qel.lck"));
  }
}

TEST_F(Work, AFurtherWorkLibraryIsMadeInTheDirectoryOfItsPath) {
  // The last part of the path is not created; it is replaced by the new name, so the directory
  // appears beside it and not below it.
  path_is(dir + "/scratch");
  ASSERT_EQ(0, hc_rename_work_library1(&lib, buf, &len, 0x20800));
  std::string p = result();
  EXPECT_EQ(dir + "/QEL_work", p.substr(0, dir.size() + 9));
  EXPECT_TRUE(held(p + "/qel.lck"));
}

// Reuse: candidates newest first; another process's lock, another user's
// directory, a link and a directory open to others are passed over.
TEST_F(Work, ReuseTakesTheNewestDirectoryThatCanBeHadAndNoOther) {
  std::string older = earlier("0001");
  sleep(1);  // status-change times a second apart
  std::string locked = earlier("0002");
  sleep(1);
  std::string wide = earlier("0003");
  chmod(wide.c_str(), 0777);
  std::string link = dir + "/QEL_work00040000BEEF_elsewhere";
  // The target is the user's own and has mode 0700, so being reached through a link is the one
  // thing that rules it out.
  std::string target = dir + "/target";
  mkdir(target.c_str(), 0700);
  ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
  std::string foreign;
  // Giving a directory to another user takes root, so this candidate is left out in other runs.
  if (geteuid() == 0) {
    foreign = earlier("0005");
    ASSERT_EQ(0, chown(foreign.c_str(), 4242, 4242));
  }
  mkdir((dir + "/QEL_short").c_str(), 0700);  // no pattern
  Holder other;
  // Creating the lock file also renews the directory's status-change time, so the locked directory
  // stays newer than the one expected.
  ASSERT_TRUE(other.start(locked));
  path_is(dir);
  ASSERT_EQ(0, hc_rename_work_library2(&lib, buf, &len, 0x800));
  EXPECT_EQ(older, result());
  EXPECT_TRUE(held(older + "/qel.lck"));
  // No lock file may appear in a directory that was passed over; it would show that the directory
  // had been entered before it was judged.
  EXPECT_FALSE(exists(target + "/qel.lck"));
  if (!foreign.empty()) EXPECT_FALSE(exists(foreign + "/qel.lck"));
  EXPECT_FALSE(exists(wide + "/qel.lck"));
  EXPECT_TRUE(notes.empty());
  // The refused attempt on the locked directory leaves no record behind.
  EXPECT_EQ(1, chain_length());
}

TEST_F(Work, WithNothingToReuseANewDirectoryFollowsNote122) {
  std::string locked = earlier("0002");
  std::string link = dir + "/QEL_work00040000BEEF_elsewhere";
  std::string target = dir + "/target";
  mkdir(target.c_str(), 0700);
  ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
  Holder other;
  ASSERT_TRUE(other.start(locked));
  struct Case {
    bool with_others;
  } cases[] = {{true}, {false}};
  for (const Case &c : cases) {
    std::string parent = c.with_others ? dir : dir + "/empty";
    // For the first case the directory is already there and the call fails without effect.
    mkdir(parent.c_str(), 0700);
    notes.clear();
    path_is(parent);
    fake::on = true;
    int rc = hc_rename_work_library2(&lib, buf, &len, 0x800);
    fake::on = false;
    ASSERT_EQ(0, rc);
    EXPECT_EQ(std::vector<int>{122}, notes);
    std::string p = result();
    EXPECT_EQ(parent + "/QEL_work", p.substr(0, parent.size() + 9));
    // Skips the nine characters of the slash and QEL_work and the four of the counter, which this
    // test leaves open.
    EXPECT_EQ("00001A2B_node7", p.substr(parent.size() + 13));
    EXPECT_TRUE(held(p + "/qel.lck"));
  }
  EXPECT_FALSE(exists(target + "/qel.lck"));
}

TEST_F(Work, AWorkDirectoryThatCannotBeListedGivesItsCode) {
  struct Case {
    std::string path;
    wrcode rc;
  } cases[] = {
      {dir + "/missing", WCENOLIB},
      {dir + "/plain", WCEBDLIB},
  };
  int fd = open((dir + "/plain").c_str(), O_CREAT | O_WRONLY, 0600);
  close(fd);
  for (const Case &c : cases) {
    path_is(c.path);
    EXPECT_EQ(c.rc, hc_rename_work_library2(&lib, buf, &len, 0x800)) << c.path;
    EXPECT_EQ(0, chain_length());
  }
}

// A lock the file-system extension refuses: the kernel library's fault
// hook is armed in a child process, which reports what it saw.
TEST_F(Work, ARefusedLockFollowsFilelocks) {
  struct Case {
    int32_t mode;
    wrcode rc;
    bool stays;
    std::vector<int> notes;
  } cases[] = {
      {VC_LOCK_FAIL, WCENLOCK, false, {}},
      {VC_LOCK_CONTINUE, 0, true, {120}},
      {VC_LOCK_NONE, 0, true, {}},
  };
  for (const Case &c : cases) {
    // Each mode gets its own parent, so the entries counted below come from that mode alone.
    std::string parent = dir + "/m" + std::to_string(c.mode);
    mkdir(parent.c_str(), 0700);
    int report[2];
    ASSERT_EQ(0, pipe(report));
    pid_t pid = fork();
    if (pid == 0) {
      // Set in the child before the kernel library is loaded, so the parent and the later tests
      // keep working locks.
      setenv("ZNTEST_FAIL", "elm_lock", 1);
      void *so = dlopen((std::string(getenv("QEL_ZN_DIR") ? getenv("QEL_ZN_DIR") : "zn") + "/znmk.so").c_str(),
                        RTLD_LAZY);
      char err[128];
      int elen = 127;
      zn_handle *h = so ? ((zn_boot_fn)dlsym(so, "znBoot"))(0, nullptr, err, &elen) : nullptr;
      // Stays -1 when the library cannot be loaded or booted, so that failure is not reported as
      // success.
      int rc = -1;
      if (h) {
        hc_gcb()->filelocks = c.mode;
        path_is(parent);
        rc = hc_rename_work_library1(&lib, buf, &len, 0x800);
      }
      int32_t out[2] = {rc, (int32_t)notes.size() ? notes[0] : 0};
      if (write(report[1], out, sizeof out)) {}
      // Leaves without TearDown, which would remove the directories the parent is about to look
      // at.
      _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read come up short
    // instead of hanging.
    close(report[1]);
    int32_t got[2] = {-1, -1};
    ASSERT_EQ((ssize_t)sizeof got, read(report[0], got, sizeof got));
    close(report[0]);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ((int32_t)c.rc, got[0]) << c.mode;
    EXPECT_EQ(c.notes.empty() ? 0 : c.notes[0], got[1]) << c.mode;
    std::vector<std::string> left = entries(parent);
    ASSERT_EQ(c.stays ? 1u : 0u, left.size()) << c.mode;
    // Both modes keep the directory, but the lock file remains under VC_LOCK_CONTINUE and is
    // absent under VC_LOCK_NONE.
    if (c.stays) EXPECT_EQ(c.mode == VC_LOCK_CONTINUE, exists(parent + "/" + left[0] + "/qel.lck"));
  }
}

TEST_F(Work, ReleasesDropTheLocksOfOneEnvironmentOnly) {
  // Made-up addresses: an owner is a key to compare and must not be followed.
  void *a = reinterpret_cast<void *>(0x1000), *b = reinterpret_cast<void *>(0x2000);
  std::vector<std::pair<void *, std::string>> dirs;
  for (void *owner : {a, b, a, b}) {
    std::string d = dir + "/d" + std::to_string(dirs.size());
    mkdir(d.c_str(), 0700);
    lib.owner = owner;
    ASSERT_EQ(0, lock_work(&lib, d.c_str(), (int32_t)d.size()));
    dirs.push_back({owner, d});
  }
  // Directories 0 to 3 stand in the chain as 0, 3, 2, 1. Releasing a takes out 0 and 2 and leaves
  // 3 before 1.
  ASSERT_EQ(4, chain_length());
  ASSERT_EQ(0, hcrterm(a));
  EXPECT_EQ(2, chain_length());
  for (auto &[owner, d] : dirs) EXPECT_EQ(owner == b, held(d + "/qel.lck")) << d;
  for (auto &[owner, d] : dirs) EXPECT_EQ(owner == b, exists(d + "/qel.lck")) << d;
  // The first lock of an environment in the chain: its newest, as every
  // new record goes right behind the first one.
  ASSERT_EQ(0, hc_free_wrk_lck(nullptr, b, 1, nullptr));
  EXPECT_EQ(1, chain_length());
  EXPECT_FALSE(exists(dirs[3].second + "/qel.lck"));
  EXPECT_TRUE(held(dirs[1].second + "/qel.lck"));
  EXPECT_EQ(0, hc_free_wrk_lck(nullptr, a, 1, nullptr));  // none held: nothing changes
  EXPECT_EQ(1, chain_length());
  // Termination releases every lock.
  hcterm();
  EXPECT_FALSE(exists(dirs[1].second + "/qel.lck"));
}

TEST_F(Work, TerminationRemovesOnlyRemoveAtEndWorkDirectoriesAndStampsTheOthers) {
  std::string outside = dir + "/outside";
  mkdir(outside.c_str(), 0700);
  int fd = open((outside + "/keep").c_str(), O_CREAT | O_WRONLY, 0600);
  close(fd);
  struct Case {
    const char *name;
    word flags;
    bool removed;
  } cases[] = {
      {"gone", VC_PWORK | VC_PREMOVE, true},
      {"stamped", VC_PWORK, false},
      {"notwork", VC_PREMOVE, false},
  };
  VC_GCB *g = vc_gcb();
  ASSERT_NE(nullptr, g);
  for (const Case &c : cases) {
    std::string d = dir + "/" + c.name;
    mkdir(d.c_str(), 0700);
    mkdir((d + "/sub").c_str(), 0700);
    fd = open((d + "/sub/m.qel7bdat").c_str(), O_CREAT | O_WRONLY, 0600);
    close(fd);
    // The links lead out of the tree to be removed. Removal has to delete the links themselves;
    // following one would empty outside or delete keep.
    ASSERT_EQ(0, symlink(outside.c_str(), (d + "/link").c_str()));
    ASSERT_EQ(0, symlink((outside + "/keep").c_str(), (d + "/sub/filelink").c_str()));
    struct timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
    // Done after the entries are made, as each new entry would renew the directory's modification
    // time.
    utimes(d.c_str(), old);
    VC_PDI *p = (VC_PDI *)vmalloc_handler(g->libpool, sizeof(VC_PDI), WM_ZERO);
    ASSERT_NE(nullptr, p);
    // Seven bytes: the six characters and the terminating zero.
    memcpy(p->eye, "VC_PDI", 7);
    p->path = (char *)vmalloc_handler(vm_gcb()->syspool, (uint32_t)d.size() + 1, WM_ZERO);
    memcpy(p->path, d.c_str(), d.size() + 1);
    p->pathlen = (int32_t)d.size();
    p->flags = c.flags;
    // Put in at the head of the two-way list; prev of the new head is 0 from WM_ZERO.
    p->next = g->libs;
    if (g->libs) g->libs->prev = p;
    g->libs = p;
  }
  // Whole seconds, taken before termination, so a fresh stamp is at least this value while an
  // untouched directory still shows the old time.
  time_t before = time(nullptr);
  ASSERT_EQ(0, vcterm());
  for (const Case &c : cases) {
    std::string d = dir + "/" + c.name;
    EXPECT_EQ(!c.removed, exists(d)) << c.name;
    struct stat st;
    if (!c.removed && lstat(d.c_str(), &st) == 0)
      EXPECT_EQ((c.flags & VC_PWORK) != 0, st.st_mtime >= before) << c.name;
  }
  EXPECT_TRUE(exists(outside + "/keep"));
  EXPECT_EQ(1u, entries(outside).size());
}

TEST_F(Work, TheLockFileNameAndTheDirectoryPartAreRecognised) {
  struct Name {
    const char *name;
    int is;
  } names[] = {
      {"qel.lck", 1}, {"QEL.lck", 0}, {"qel.lckx", 0}, {"qels.lck", 0},
      {"qel.lc", 0},  {"qel", 0},     {"a.qel7bdat", 0},
  };
  for (const Name &n : names) EXPECT_EQ(n.is, hc_is_it_a_wrk_lck(n.name, (int32_t)strlen(n.name))) << n.name;
  struct Split {
    const char *in, *out;
  } splits[] = {{"/tmp/work/x", "/tmp/work"}, {"/x", "/"}, {"x", "."}};
  for (const Split &s : splits) {
    path_is(s.in);
    // Shortens the path in place. The root keeps its slash, and a name without a directory part
    // becomes the current directory.
    ASSERT_EQ(0, split_work(buf, &len)) << s.in;
    EXPECT_EQ(s.out, result());
  }
}

}  // namespace
