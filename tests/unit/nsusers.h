// Test users for tests that need a second user: a child process makes a
// private mount namespace, binds copies of /etc/passwd, /etc/group and
// /etc/shadow with the test users added over the machine's files (which
// stay untouched), and runs the test body there. Root only; without root or
// namespaces the caller skips with the reason given.
#pragma once
#include <crypt.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace nsusers {

// The users and their passwords (shadow hashes made with a fixed salt).
inline const char *const PASSWORD = "Right-Horse-9";
enum : int { UID = 4242, GID = 4242, OTHER_GID = 4243 };

inline std::string hash_of(const char *pw) {
  struct crypt_data cd;
  memset(&cd, 0, sizeof cd);
  const char *h = crypt_r(pw, "$6$qeltestsalt$", &cd);
  return h ? h : "";
}

inline bool copy_with(const char *from, const std::string &to, const std::string &extra) {
  FILE *in = fopen(from, "r");
  FILE *out = fopen(to.c_str(), "w");
  if (!out) {
    if (in) fclose(in);
    return false;
  }
  char buf[4096];
  size_t n;
  while (in && (n = fread(buf, 1, sizeof buf, in)) > 0) fwrite(buf, 1, n, out);
  if (in) fclose(in);
  fputs(extra.c_str(), out);
  fclose(out);
  return true;
}

// Users: qeltest (password in the shadow entry, "x" in the password entry,
// groups qeltest and qelother), qelplain (the hash in the password entry
// itself, no shadow entry), qellocked (a locked shadow entry), qelempty (an
// empty shadow field), qelexpired (an account that expired in 1970).
inline bool install(std::string *why) {
  char dir[] = "/tmp/qelusersXXXXXX";
  if (!mkdtemp(dir)) return *why = "no temporary directory", false;
  std::string d = dir, h = hash_of(PASSWORD);
  std::string pw =
      "qeltest:x:4242:4242::/nonexistent:/bin/sh\n"
      "qelplain:" + h + ":4244:4242::/nonexistent:/bin/sh\n"
      "qellocked:x:4245:4242::/nonexistent:/bin/sh\n"
      "qelempty:x:4246:4242::/nonexistent:/bin/sh\n"
      "qelexpired:x:4247:4242::/nonexistent:/bin/sh\n";
  std::string gr = "qeltest:x:4242:\nqelother:x:4243:qeltest\n";
  std::string sh = "qeltest:" + h + ":19000:0:99999:7:::\n"
                   "qellocked:!" + h + ":19000:0:99999:7:::\n"
                   "qelempty::19000:0:99999:7:::\n"
                   "qelexpired:" + h + ":19000:0:99999:7::1:\n";
  const char *files[3] = {"/etc/passwd", "/etc/group", "/etc/shadow"};
  const std::string *extra[3] = {&pw, &gr, &sh};
  for (int i = 0; i < 3; i++) {
    std::string copy = d + "/" + std::to_string(i);
    if (!copy_with(files[i], copy, *extra[i])) return *why = "cannot copy the user files", false;
    if (mount(copy.c_str(), files[i], nullptr, MS_BIND, nullptr) != 0)
      return *why = std::string("cannot bind ") + files[i], false;
  }
  // The bound copies stay reachable through the mounts alone.
  for (int i = 0; i < 3; i++) unlink((d + "/" + std::to_string(i)).c_str());
  rmdir(dir);
  return true;
}

// Runs body in a child with the test users; the child's exit status (0 when
// body answered 0), or -1 with the reason to skip.
inline int run(const std::function<int()> &body, std::string *why) {
  if (geteuid() != 0) {
    *why = "needs root to add test users in a private mount namespace";
    return -1;
  }
  int p[2];
  if (pipe(p) != 0) return *why = "no pipe", -1;
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    std::string reason;
    bool ok = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!ok) reason = "no private mount namespace";
    else ok = install(&reason);
    if (!ok) {
      (void)!write(p[1], reason.c_str(), reason.size());
      _exit(77);
    }
    close(p[1]);
    _exit(body() & 0xFF);
  }
  close(p[1]);
  char buf[256] = "";
  ssize_t n = read(p[0], buf, sizeof buf - 1);
  close(p[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  if (WIFEXITED(st) && WEXITSTATUS(st) == 77 && n > 0) {
    *why = std::string(buf, (size_t)n);
    return -1;
  }
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

}  // namespace nsusers
