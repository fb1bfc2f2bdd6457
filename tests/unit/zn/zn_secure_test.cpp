// The security extension "znsecure" of the stand-in kernel library: log-on
// against the shadow entries of test users (in a private mount namespace),
// identities and their references, and permission checks worked out for an
// identity's uid and groups, never by switching the process's identity.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "zn.h"
#include "nsusers.h"

namespace {

std::string zn_path() {
  const char *d = getenv("QEL_ZN_DIR");
  return std::string(d ? d : "zn") + "/znmk.so";
}

struct Secure {
  zn_handle *h = nullptr;
  zn_extension *x = nullptr;
  const zn_secure_ops *ops = nullptr;
  Secure() {
    static void *lib = dlopen(zn_path().c_str(), RTLD_LAZY);
    zn_boot_fn b = lib ? (zn_boot_fn)dlsym(lib, "znBoot") : nullptr;
    char err[128];
    int len = 127;
    h = b ? b(0, nullptr, err, &len) : nullptr;
    if (!h) return;
    zn_char32 name[16];
    int n = zn_c32(name, 16, "znsecure");
    x = h->ops->extension_load(h, name, n, nullptr);
    ops = x ? (const zn_secure_ops *)x->ops : nullptr;
  }
  ~Secure() {
    if (x) x->head.destroy(x);
    if (h) h->head.destroy(h);
  }
  int logon(const std::string &user, const std::string &pw) {
    std::vector<zn_char32> u(user.begin(), user.end()), p(pw.begin(), pw.end());
    zn_logon req{u.data(), (int32_t)u.size(), p.data(), (int32_t)p.size(), nullptr, 0};
    return ops->logon(x, &req);
  }
  int check(zn_identity *id, const std::string &path, int access) {
    return ops->check(x, id, path.c_str(), (int32_t)path.size(), access, 0);
  }
};

TEST(ZnSecure, LoadsByNameAndCanBeRefused) {
  {
    Secure s;
    ASSERT_NE(s.x, nullptr);
    EXPECT_NE(s.ops, nullptr);
  }
  setenv("ZNTEST_FAIL", "ext:znsecure", 1);
  {
    Secure s;
    EXPECT_NE(s.h, nullptr);
    EXPECT_EQ(s.x, nullptr);
  }
  unsetenv("ZNTEST_FAIL");
}

TEST(ZnSecure, IdentitiesAreReferenceCounted) {
  Secure s;
  ASSERT_NE(s.ops, nullptr);
  zn_identity *p = nullptr, *r = nullptr, *cur = nullptr;
  ASSERT_EQ(s.ops->process(s.x, &p), 0);
  ASSERT_EQ(s.ops->add_ref(s.x, p, &r), 0);
  EXPECT_EQ(r, p);
  EXPECT_EQ(p->head.destroy(p), 0);
  // Still alive through the second reference.
  EXPECT_EQ(s.check(r, "/", 1), 0);
  EXPECT_EQ(s.ops->set_current(s.x, r), 0);
  ASSERT_EQ(s.ops->current(s.x, &cur), 0);
  EXPECT_EQ(cur, r);
  cur->head.destroy(cur);
  EXPECT_EQ(s.ops->revert(s.x), 0);
  r->head.destroy(r);
  ASSERT_EQ(s.ops->current(s.x, &cur), 0);
  EXPECT_NE(cur, nullptr) << "the process identity";
  cur->head.destroy(cur);
}

// A tree for the permission checks, made by root and handed to uid 4242 in
// parts: open/ (searchable), open/file (readable by others), shut/ (mode
// 0700, root's) holding shut/file (readable by everybody), group/ (group
// 4243, mode 0770) holding group/file (mode 0660).
struct Tree {
  char dir[32] = "/tmp/qelpermXXXXXX";
  std::string d;
  Tree() {
    if (!mkdtemp(dir)) return;
    d = dir;
    chmod(dir, 0755);
    mkdir((d + "/open").c_str(), 0755);
    mkdir((d + "/shut").c_str(), 0700);
    mkdir((d + "/group").c_str(), 0770);
    chown((d + "/group").c_str(), 0, nsusers::OTHER_GID);
    for (const char *f : {"/open/file", "/shut/file", "/group/file"}) {
      int fd = open((d + f).c_str(), O_CREAT | O_WRONLY, 0644);
      if (fd >= 0) close(fd);
    }
    chown((d + "/group/file").c_str(), 0, nsusers::OTHER_GID);
    chmod((d + "/group/file").c_str(), 0660);
    chmod((d + "/open/file").c_str(), 0644);
  }
  ~Tree() {
    for (const char *f : {"/open/file", "/shut/file", "/group/file", "/open/new"}) unlink((d + f).c_str());
    for (const char *f : {"/open", "/shut", "/group"}) rmdir((d + f).c_str());
    rmdir(dir);
  }
};

struct CheckCase {
  const char *path;
  int access;
  wrcode expected;
};
// For uid 4242 with groups 4242 and 4243.
const CheckCase kUserChecks[] = {
    {"/open/file", 1, W_RCOK},
    {"/open/file", 2, ZN_SEC_DENIED},         // others may only read
    {"/open/file", 8, ZN_SEC_DENIED},         // update needs both
    {"/shut/file", 1, ZN_SEC_DENIED},         // readable, in a directory that cannot be searched
    {"/group/file", 1 | 2, W_RCOK},           // through the second group
    {"/open/new", 2, ZN_SEC_DENIED},          // a new file in a directory it cannot write
    {"/open/missing", 1, ZN_SEC_NOENT},
    {"/shut/missing", 1, ZN_SEC_DENIED},
};

TEST(ZnSecure, LogOnAndChecksForATestUser) {
  Tree t;
  ASSERT_FALSE(t.d.empty());
  std::string why;
  int rc = nsusers::run(
      [&]() {
        Secure s;
        if (!s.ops) return 1;
        int bad = 0;
        struct {
          const char *user, *pw;
          wrcode rc;
        } logons[] = {
            {"qelnobody", nsusers::PASSWORD, ZN_SEC_NOUSER},
            {"qeltest", "wrong", ZN_SEC_BADCRED},
            {"qellocked", nsusers::PASSWORD, ZN_SEC_LOCKED},
            {"qelexpired", nsusers::PASSWORD, ZN_SEC_LOCKED},
            {"qelempty", "", ZN_SEC_BADCRED},
            {"elsewhere\\qeltest", nsusers::PASSWORD, ZN_SEC_DOMAIN},
            {".\\qeltest", nsusers::PASSWORD, W_RCOK},
            {"qeltest", nsusers::PASSWORD, W_RCOK},
        };
        for (auto &l : logons)
          if ((wrcode)s.logon(l.user, l.pw) != l.rc) {
            fprintf(stderr, "logon %s: %08X\n", l.user, (unsigned)s.logon(l.user, l.pw));
            bad++;
          }
        zn_identity *id = nullptr;
        if (s.ops->current(s.x, &id) != 0 || !id) return bad + 1;
        for (const CheckCase &c : kUserChecks) {
          wrcode got = (wrcode)s.check(id, t.d + c.path, c.access);
          if (got != c.expected) {
            fprintf(stderr, "check %s %d: %08X\n", c.path, c.access, (unsigned)got);
            bad++;
          }
        }
        // The process itself is still root and may do all of it.
        if (geteuid() != 0 || access((t.d + "/shut/file").c_str(), R_OK) != 0) bad++;
        id->head.destroy(id);
        return bad;
      },
      &why);
  if (rc < 0) GTEST_SKIP() << why;
  EXPECT_EQ(rc, 0);
}

// The process's own identity, under an unprivileged user (root passes every
// permission bit): the child drops to uid 4242 before it asks.
TEST(ZnSecure, ProcessIdentityOfAnUnprivilegedUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as an unprivileged user";
  Tree t;
  ASSERT_FALSE(t.d.empty());
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    gid_t groups[2] = {nsusers::GID, nsusers::OTHER_GID};
    if (setgroups(2, groups) || setgid(nsusers::GID) || setuid(nsusers::UID)) _exit(90);
    Secure s;
    if (!s.ops) _exit(91);
    zn_identity *id = nullptr;
    if (s.ops->process(s.x, &id) != 0) _exit(92);
    int bad = 0;
    for (const CheckCase &c : kUserChecks)
      if ((wrcode)s.check(id, t.d + c.path, c.access) != c.expected) bad++;
    // The check agrees with the process's own access where both can say.
    if ((access((t.d + "/shut/file").c_str(), R_OK) == 0) != (s.check(id, t.d + "/shut/file", 1) == 0)) bad++;
    id->head.destroy(id);
    _exit(bad);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0);
}

TEST(ZnSecure, RootIdentityPassesPermissionBits) {
  Secure s;
  Tree t;
  ASSERT_NE(s.ops, nullptr);
  if (geteuid() != 0) GTEST_SKIP() << "runs as root";
  zn_identity *p = nullptr;
  ASSERT_EQ(s.ops->process(s.x, &p), 0);
  EXPECT_EQ(s.check(p, t.d + "/shut/file", 1 | 2), 0);
  EXPECT_EQ((wrcode)s.check(p, t.d + "/open/missing", 1), ZN_SEC_NOENT);
  EXPECT_EQ(s.check(p, t.d + "/open/new", 2), 0) << "a file to be made";
  EXPECT_EQ((wrcode)s.ops->check(s.x, p, "x", -1, 1, 0), ZN_BADARG);
  p->head.destroy(p);
}

}  // namespace
