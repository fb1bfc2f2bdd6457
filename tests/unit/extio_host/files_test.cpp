// The one-shot file services: existence and kind, access by the system's
// rules and by the permission bits, status and identity records, deletes,
// renames (across file systems too), copies of awkward names, directory
// streams and listings.
#include "hxhost.h"
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <map>
#include <sstream>

namespace {

// A file that cannot be opened reads as "", just like an empty one, so a match with non-empty text
// also proves that the file is there.
std::string slurp(const std::string &p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
// lstat looks at the name itself, so a symbolic link counts even when its target is gone. The
// delete tests need this to tell a link from what it names.
bool exists(const std::string &p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}
// Runs fn in a child process; its answer is the child's exit code (99 when
// it ended otherwise).
template <class F>
int in_child(F fn) {
  // Output still buffered at the fork would be copied into the child and could be written twice if
  // the child flushed it.
  fflush(nullptr);
  pid_t pid = fork();
  // _exit keeps the child from returning into the test or running exit handlers. Only the low 8
  // bits of the answer reach the parent, so fn has to stay within 0 to 255.
  if (pid == 0) _exit(fn());
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 99;
}

class Files : public HostLayer {};

TEST_F(Files, ExistenceAndKind) {
  std::string f = file("f", "12345");
  std::string d = sub("d");
  std::string l = dir + "/l";
  ASSERT_EQ(symlink(d.c_str(), l.c_str()), 0);
  int64_t size = 0;
  EXPECT_EQ(hx_disk_exist(f.c_str(), -1, &size), 0);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(hx_disk_exist((dir + "/none").c_str(), -1, &size), 2);
  EXPECT_EQ(size, -1);
  // 0 means a directory, 20 (ENOTDIR) something else, 2 (ENOENT) nothing there. The link tells the
  // two calls apart: hx_disk_is_dir judges the link itself and gives 20, hx_disk_path_isdir
  // follows it and gives 0.
  const struct {
    std::string path;
    int isdir, pathisdir;
  } cases[] = {{f, 20, 20}, {d, 0, 0}, {l, 0, 20}, {dir + "/none", 2, 2}};
  for (const auto &c : cases) {
    EXPECT_EQ(hx_disk_is_dir(c.path.c_str(), -1), c.isdir) << c.path;
    EXPECT_EQ(hx_disk_path_isdir(c.path.c_str(), -1), c.pathisdir) << c.path;
  }
  // Escapes: "a\ b" names "a b".
  file("a b");
  std::string esc = dir + "/a\\ b";
  EXPECT_EQ(hx_disk_exist(esc.c_str(), -1, &size), 0);
}

TEST_F(Files, AccessModes) {
  std::string f = file("r", "x");
  chmod(f.c_str(), 0644);
  std::string star = file("s*t");
  // Mode 16 is refused with 13 (EACCES) on the 0644 file, even for root, but granted on the
  // directory. Modes 2 and 0 are turned down as arguments with 22 (EINVAL).
  const struct {
    std::string path;
    int mode, rc;
  } cases[] = {
      {f, 1, 0}, {f, 4, 0}, {f, 16, 13}, {dir, 16, 0}, {dir + "/none", 1, 2}, {f, 2, 22}, {f, 0, 22},
      {dir + "/s\\*t", 1, 0},  // an escaped star is a name
  };
  for (const auto &c : cases) EXPECT_EQ(hx_disk_access(c.path.c_str(), -1, c.mode), c.rc) << c.path << " " << c.mode;
  EXPECT_EQ(hx_wildcard_access((dir + "/s\\*t").c_str(), -1, 1), 0);
  EXPECT_EQ(hx_wildcard_access(f.c_str(), -1, 3), 22);
}

TEST_F(Files, AccessByTheBits) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to take other ids";
  std::string none = file("none", "x");
  chmod(none.c_str(), 0);
  std::string ro = file("ro", "x");
  chmod(ro.c_str(), 0444);
  std::string ex = file("ex", "x");
  chmod(ex.c_str(), 0100);
  // Root: read and write on any file, execute only with an execute bit.
  EXPECT_EQ(hx_eaccess(none.c_str(), 4), 0);
  EXPECT_EQ(hx_eaccess(none.c_str(), 2), 0);
  EXPECT_EQ(hx_eaccess(none.c_str(), 1), 13);
  EXPECT_EQ(hx_eaccess(ex.c_str(), 1), 0);
  // mkdtemp creates the directory with mode 0700; without search permission for others, the
  // children below would be refused at the directory and never reach the files' own bits.
  chmod(dir.c_str(), 0755);
  // An unprivileged user: the system's answer.
  EXPECT_EQ(in_child([&] {
              // The user id goes last, because changing the groups needs the privilege that
              // setresuid gives up. 98 marks a failed set-up.
              if (setresgid(65534, 65534, 65534) || setgroups(0, nullptr) || setresuid(65534, 65534, 65534)) return 98;
              // Both answers travel in one exit code: 13 (EACCES) for the file without bits makes
              // 130, and a readable 0444 file adds 1, hence 131.
              return hx_eaccess(none.c_str(), 4) * 10 + (hx_eaccess(ro.c_str(), 4) == 0 ? 1 : 2);
            }),
            131);
  // A set-user-id process (real id 65534, effective 65533): the bits decide.
  EXPECT_EQ(in_child([&] {
              if (setresgid(65534, 65534, 65534) || setgroups(0, nullptr) || setresuid(65534, 65533, 0)) return 98;
              int w = hx_eaccess(ro.c_str(), 2), r = hx_eaccess(ro.c_str(), 4), n = hx_eaccess(none.c_str(), 4);
              // One bit per expectation, 1 + 2 + 4 = 7, so a wrong code shows which check failed.
              // The files belong to another user, so the bits for others apply: 0444 refuses the
              // write and grants the read.
              return (w == 13 ? 1 : 0) + (r == 0 ? 2 : 0) + (n == 13 ? 4 : 0);
            }),
            7);
}

TEST_F(Files, StatusAndIdentity) {
  std::string f = file("st", "abcdef");
  struct timespec ts[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), ts, 0), 0);
  HX_STATREC r;
  ASSERT_EQ(hx_disk_stat(f.c_str(), (int)f.size(), &r), 0);
  // The record is packed: its fields are read by value.
  int64_t size = r.size;
  uint32_t uid = r.uid;
  double mtime = r.mtime, mtime2 = r.mtime2;
  EXPECT_EQ(size, 6);
  EXPECT_EQ(std::string(r.blanks, 26), std::string(26, ' '));
  EXPECT_EQ(uid, (uint32_t)getuid());
  // The record's times are Unix seconds moved up by 315619200 (3653 days of 86400 seconds), so
  // 1000000000 is stored as 1315619200.
  EXPECT_EQ(mtime, 1000000000.0 + 315619200.0);
  EXPECT_EQ(mtime2, mtime);
  EXPECT_EQ(hx_disk_stat((dir + "/none").c_str(), -1, &r), -1);
  HX_UNIQUE a, b;
  std::string l = dir + "/link";
  ASSERT_EQ(symlink(f.c_str(), l.c_str()), 0);
  ASSERT_EQ(hx_disk_unique(f.c_str(), -1, &a), 0);
  ASSERT_EQ(hx_disk_unique(l.c_str(), -1, &b), 0);
  // The identity is that of the file reached through the link, so two names of one file compare
  // equal.
  EXPECT_EQ(a.dev, b.dev);
  EXPECT_EQ(a.ino, b.ino);
}

TEST_F(Files, Deletes) {
  std::string d = sub("target");
  file("target/keep", "k");
  std::string l = dir + "/tolink";
  ASSERT_EQ(symlink(d.c_str(), l.c_str()), 0);
  // A link to a directory goes as a link; what it names stays.
  EXPECT_EQ(hx_disk_delete(l.c_str(), -1), 0);
  EXPECT_FALSE(exists(l));
  EXPECT_TRUE(exists(d + "/keep"));
  // 4115 is the answer for a directory that still has entries; once keep is gone, the same call
  // succeeds. hx_disk_delfile refuses the directory with 38 instead, whatever it holds.
  EXPECT_EQ(hx_disk_delete(d.c_str(), -1), 4115);
  EXPECT_EQ(hx_disk_delfile(d.c_str(), -1), 38);
  EXPECT_TRUE(exists(d));
  EXPECT_EQ(hx_disk_delfile((d + "/keep").c_str(), -1), 0);
  EXPECT_EQ(hx_disk_delete(d.c_str(), -1), 0);
  EXPECT_FALSE(exists(d));
  EXPECT_EQ(hx_disk_delete(d.c_str(), -1), 2);
  EXPECT_EQ(hx_disk_delfile(d.c_str(), -1), 2);
  // The link's name is free again after the first delete. It now names the fixture's own
  // directory, which has to outlive the link.
  ASSERT_EQ(symlink(dir.c_str(), l.c_str()), 0);
  EXPECT_EQ(hx_disk_delfile(l.c_str(), -1), 0);
  EXPECT_TRUE(exists(dir));
}

TEST_F(Files, RenamesInOneFileSystem) {
  std::string a = file("a", "A");
  std::string b = dir + "/b";
  EXPECT_EQ(hx_disk_rename(a.c_str(), -1, b.c_str(), -1), 0);
  EXPECT_EQ(slurp(b), "A");
  std::string full = sub("full");
  file("full/x");
  std::string d2 = sub("d2");
  EXPECT_EQ(hx_disk_rename(d2.c_str(), -1, full.c_str(), -1), 4115);
  // A missing source gives -1 here, not 2, and must leave b as it was: the next rename still needs
  // it.
  EXPECT_EQ(hx_disk_rename((dir + "/none").c_str(), -1, b.c_str(), -1), -1);
  std::string esc = dir + "/c\\ d";
  EXPECT_EQ(hx_disk_rename(b.c_str(), -1, esc.c_str(), -1), 0);
  EXPECT_EQ(slurp(dir + "/c d"), "A");
}

TEST_F(Files, RenameAcrossFileSystemsReplacesAnEmptyDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a private mount namespace";
  std::string src = file("-moved 'x' ;y", "payload");
  std::string mnt = sub("mnt");
  // A failed EXPECT inside the child would not reach the parent's results, so each step has its
  // own exit code: 77 asks for a skip, 90 to 95 name the step that failed.
  int rc = in_child([&] {
    if (unshare(CLONE_NEWNS) != 0) return 77;
    // The new namespace may start with shared mounts; making them private keeps the tmpfs below
    // from spreading to the rest of the system. The mount goes away when the child ends.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    // The tmpfs is a file system of its own, so a plain rename from the test directory cannot work
    // and the contents have to be carried over.
    if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=1m") != 0) return 77;
    std::string target = mnt + "/place";
    if (mkdir(target.c_str(), 0755) != 0) return 90;
    int r = hx_disk_rename(src.c_str(), -1, target.c_str(), -1);
    if (r != 0) return 91;
    if (slurp(target) != "payload") return 92;
    if (exists(src)) return 93;
    // A directory that is not empty is refused before anything moves.
    std::string other = file("other", "o");
    std::string full = mnt + "/full";
    mkdir(full.c_str(), 0755);
    std::ofstream(full + "/x") << "x";
    if (hx_disk_rename(other.c_str(), -1, full.c_str(), -1) != 4115) return 94;
    if (!exists(other)) return 95;
    return 0;
  });
  if (rc == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(rc, 0);
}

TEST_F(Files, CopiesNamesAsTheyStand) {
  const char *names[] = {"with blank", "it's \"quoted\"", "semi;colon", "-leading", "$(touch pwned)", "a*b"};
  for (const char *n : names) {
    // Each file holds its own name as its text, so a copy taken from the wrong source shows in the
    // comparison.
    std::string s = file(std::string("src ") + n, n);
    std::string t = dir + "/dst " + n;
    EXPECT_EQ(hx_disk_copy(s.c_str(), (int)s.size(), t.c_str(), (int)t.size()), 0) << n;
    EXPECT_EQ(slurp(t), n);
    std::string s2 = file(n, n);
    std::string t2 = dir + "/-" + n + ".2";
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Bare names relative to the current directory: here "-leading" really starts with a dash,
    // which a command would take for an option, whereas the full paths above start with a slash.
    EXPECT_EQ(hx_disk_copy(n, -1, ("-" + std::string(n) + ".2").c_str(), -1), 0) << n;
    EXPECT_EQ(slurp(t2), n);
  }
  // A shell that expanded the name "$(touch pwned)" would leave this file behind.
  EXPECT_FALSE(exists(dir + "/pwned"));
  EXPECT_FALSE(exists("pwned"));
  std::string none = dir + "/none";
  EXPECT_EQ(hx_disk_copy(none.c_str(), -1, (dir + "/t").c_str(), -1), -1);
}

TEST_F(Files, DirectoriesAndTheCurrentOne) {
  std::string d = sub("made");
  EXPECT_EQ(hx_disk_create_dir((d + "/inner").c_str(), -1), 0);
  EXPECT_EQ(hx_disk_create_dir((d + "/inner").c_str(), -1), EEXIST);
  file("made/.dot");
  file("made/plain");
  void *s = nullptr;
  ASSERT_EQ(hx_disk_opendir(&s, d.c_str(), -1), 0);
  std::map<std::string, int> seen;
  char name[300];
  int n = 0, rc;
  while ((rc = hx_disk_readdir(s, name, &n, 0)) == 0) seen[std::string(name, (size_t)n)]++;
  // The stream ends with 4097, not with 0 or an empty name. With flag 0 the names that start with
  // a dot are left out; flag 16 below brings them in, "." included.
  EXPECT_EQ(rc, 4097);
  EXPECT_EQ(hx_disk_closedir(s), 0);
  EXPECT_EQ(seen, (std::map<std::string, int>{{"inner", 1}, {"plain", 1}}));
  ASSERT_EQ(hx_disk_opendir(&s, d.c_str(), -1), 0);
  seen.clear();
  while (hx_disk_readdir(s, name, &n, 16) == 0) seen[std::string(name, (size_t)n)]++;
  hx_disk_closedir(s);
  EXPECT_EQ(seen.count(".dot"), 1u);
  EXPECT_EQ(seen.count("."), 1u);
  EXPECT_EQ(hx_disk_opendir(&s, (d + "/plain").c_str(), -1), ENOTDIR);
  ASSERT_EQ(chdir(d.c_str()), 0);
  char buf[4096];
  int room = sizeof buf;
  // The system reports the path with links resolved, so this match relies on /tmp being a real
  // directory. The length comes back as the result, and 0 means that the room was too small.
  EXPECT_EQ(hx_disk_getcwd(buf, &room), (int)d.size());
  EXPECT_EQ(std::string(buf), d);
  room = 4;
  EXPECT_EQ(hx_disk_getcwd(buf, &room), 0);
}

TEST_F(Files, Parents) {
  sub("p");
  std::string q = sub("p/q");
  char buf[1024];
  int n = 0;
  // The root has no parent (4118), and a path directly under the root gets a code of its own
  // (4116) instead of "/".
  EXPECT_EQ(hx_get_parent("/", 1, buf, &n, nullptr), 4118);
  EXPECT_EQ(hx_get_parent("/tmp", 4, buf, &n, nullptr), 4116);
  EXPECT_EQ(hx_get_parent(q.c_str(), -1, buf, &n, nullptr), 0);
  EXPECT_EQ(std::string(buf, (size_t)n), dir + "/p");
  EXPECT_EQ(hx_get_parent(file("p/f").c_str(), -1, buf, &n, nullptr), 20);
  EXPECT_EQ(hx_get_parent("~qelt-no-such-user", -1, buf, &n, nullptr), -1);
  setenv("HOME", dir.c_str(), 1);
  // n carries the buffer's room into the call and the length of the name out of it.
  n = sizeof buf;
  EXPECT_EQ(hx_get_userdir(buf, &n, nullptr), 0);
  EXPECT_EQ(std::string(buf, (size_t)n), dir);
  hx_get_root(buf, &n);
  EXPECT_EQ(std::string(buf, (size_t)n), "/");
}

// The home directory follows the identity that governs the environment:
// "~" and its user name, expanded through the password entry; without an
// identity, HOME.
namespace userdir {
const char *answer;  // the user name the identity service gives, null: none
// Stands in for the identity service: one 32-bit character for each byte of answer, with the
// length in *len and no terminating zero. A name longer than room is refused before anything is
// written.
int32_t user_name(zn_extension *, zn_identity *, zn_char32 *buf, int32_t room, int32_t *len) {
  if (!answer) return (int32_t)ZN_NOTFOUND;
  int32_t n = (int32_t)strlen(answer);
  if (n > room) return (int32_t)ZN_BADARG;
  for (int32_t i = 0; i < n; i++) buf[i] = (unsigned char)answer[i];
  *len = n;
  return 0;
}
}  // namespace userdir

TEST_F(Files, TheHomeDirectoryIsThatOfTheGoverningIdentitysUser) {
  struct passwd *root = getpwnam("root");
  ASSERT_NE(root, nullptr);
  // Copied at once, because getpwnam returns static storage that a later lookup may overwrite.
  std::string roothome = root->pw_dir;
  setenv("HOME", dir.c_str(), 1);
  WTTGCB tg{};
  zn_secure_ops ops{};
  ops.user_name = [](zn_extension *e, zn_identity *i, zn_char32 *b, int32_t r, int32_t *l) { return (int)userdir::user_name(e, i, b, r, l); };
  zn_extension x{};
  x.ops = &ops;
  zn_identity id{};
  word oldtg = gcb_word(GCB_TGCB);
  // The control block now points at a local variable, so the old word has to be put back before
  // the test returns.
  gcb_word(GCB_TGCB) = qw(&tg);
  // HOME counts only while no identity governs. Once one does, an unknown, absent or malformed
  // user name fails with -1 and does not fall back to HOME.
  struct Row { bool service; bool identity; const char *user; int rc; std::string home; } rows[] = {
      {false, false, nullptr, 0, dir},          // no identity service
      {true, false, nullptr, 0, dir},           // no identity governs
      {true, true, "root", 0, roothome},        // the identity's user
      {true, true, "qelt-no-such-user", -1, ""},
      {true, true, nullptr, -1, ""},            // an identity that names no user
      {true, true, "a/b", -1, ""},              // no user name holds a slash
  };
  for (const Row &r : rows) {
    tg.identity = r.service ? &x : nullptr;
    vm_harness::host.identity = r.identity ? qw(&id) : 0;
    userdir::answer = r.user;
    char buf[1024];
    int n = sizeof buf;
    EXPECT_EQ(hx_get_userdir(buf, &n, &vm_harness::host), r.rc) << (r.user ? r.user : "-");
    if (r.rc == 0) {
      EXPECT_EQ(std::string(buf, (size_t)n), r.home);
    }
  }
  vm_harness::host.identity = 0;
  gcb_word(GCB_TGCB) = oldtg;
}

// Five of the seven entries are listed: the dot name is left out, and so is c.verylong9 with its
// nine-character extension, while the eight characters of d.eightchr still fit.
TEST_F(Files, Listings) {
  std::string d = sub("list");
  sub("list/subdir");
  file("list/.hidden");
  file("list/a.msg", "1234");
  file("list/b.txt");
  file("list/noext");
  file("list/c.verylong9");
  file("list/d.eightchr", "z");
  HX_DLIST *list = nullptr;
  int count = 0;
  ASSERT_EQ(hx_get_list(d.c_str(), -1, nullptr, 0x1000, &list, &count), 0);
  std::map<std::string, HX_DLIST *> got;
  for (HX_DLIST *e = list; e; e = e->next) got[std::string(e->name, (size_t)e->namelen)] = e;
  EXPECT_EQ(count, 5);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got.count(".hidden"), 0u);
  EXPECT_EQ(got.count("c.verylong9"), 0u);
  EXPECT_EQ(got["subdir"]->kind, 0);
  // Kind 0 is a directory, 2 a file whose extension has a type name, 1 any other file. ftype is
  // eight bytes padded with blanks and has no terminator, hence the explicit length.
  EXPECT_EQ(got["a.msg"]->kind, 2);
  EXPECT_EQ(std::string(got["a.msg"]->ftype, 8), "MESSAGE ");
  EXPECT_EQ(got["a.msg"]->size, 4.0);
  EXPECT_EQ(got["b.txt"]->kind, 1);
  EXPECT_EQ(got["noext"]->kind, 1);
  EXPECT_EQ(got["d.eightchr"]->kind, 1);
  EXPECT_EQ(std::string(got["b.txt"]->ftype, 8), "        ");
  // Without flag 0x1000: no sizes, the missing datetime.
  HX_DLIST *plain = nullptr;
  int pc = 0;
  ASSERT_EQ(hx_get_list(d.c_str(), -1, nullptr, 0, &plain, &pc), 0);
  EXPECT_EQ(pc, 5);
  // The missing datetime is a NaN, which compares unequal even to itself, so its bits are compared
  // instead.
  uint64_t bits;
  memcpy(&bits, &plain->mtime, 8);
  EXPECT_EQ(bits, 0xFFFFFE0000000000ull);
  EXPECT_EQ(plain->size, -1.0);
  EXPECT_EQ(hx_get_list((dir + "/none").c_str(), -1, nullptr, 0, &plain, &pc), 2);
}

}  // namespace
