// The whole process with a second user: qel runs a program file for the
// stand-in main image in a private mount namespace that holds the test
// users (tests/unit/nsusers.h), logs them on and checks their passwords.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "nsusers.h"

namespace {

std::string slurp(const std::string &path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(IdentUsers, LogOnAndPasswordCheckOfATestUser) {
  char dir[] = "/tmp/qelidentXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string d = dir, prog = d + "/prog.qel", out = d + "/out", log = d + "/zn.log";
  {
    std::ofstream p(prog);
    p << "logon qeltest " << nsusers::PASSWORD << "\n"
      << "ident reb\n"
      << "ident get\n"
      << "logon qeltest Wrong-Horse-1\n"
      << "logon qellocked " << nsusers::PASSWORD << "\n"
      << "logon qelexpired " << nsusers::PASSWORD << "\n"
      << "passwd qeltest " << nsusers::PASSWORD << "\n"
      << "passwd qeltest Wrong-Horse-1\n"
      << "passwd qellocked " << nsusers::PASSWORD << "\n";
  }
  std::string why;
  int rc = nsusers::run(
      [&]() {
        pid_t pid = fork();
        if (pid == 0) {
          int fd = open(out.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
          dup2(fd, 1);
          dup2(fd, 2);
          setenv("ZNPATH", QEL_ZN_DIR_PATH, 1);
          setenv("ZNTEST_LOG", log.c_str(), 1);
          unsetenv("ZNTEST_FAIL");
          // As every whole-process run: a sanitizer build reports errors, not
          // what the process leaves at its end.
          if (!getenv("ASAN_OPTIONS")) setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0", 1);
          if (chdir(d.c_str()) != 0) _exit(98);
          execl(QEL_EXE, QEL_EXE, "-path", QEL_IMAGES, "-msg", QEL_MSGLIB, prog.c_str(), (char *)nullptr);
          _exit(99);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        return WIFEXITED(st) ? WEXITSTATUS(st) : 100;
      },
      &why);
  std::string o = slurp(out), l = slurp(log);
  for (const char *f : {"/prog.qel", "/out", "/zn.log", "/prog.log", "/prog.lst"}) unlink((d + f).c_str());
  rmdir(dir);
  if (rc < 0) GTEST_SKIP() << why;
  EXPECT_EQ(rc, 0) << o;
  for (const char *line : {"logon: 00000000 handle\n", "ident reb: 00000000\n", "ident get: 00000000 the log-on's\n",
                           "logon: 80003037 none\n", "passwd qeltest: 00000000\n", "passwd qeltest: 80000805\n",
                           "passwd qellocked: 80000805\n"})
    EXPECT_NE(o.find(line), std::string::npos) << line << o;
  // Three refusals: a wrong password, a locked and an expired account.
  size_t n = 0;
  for (size_t at = 0; (at = o.find("logon: 80003037 none", at)) != std::string::npos; at++) n++;
  EXPECT_EQ(n, 3u) << o;
  EXPECT_NE(l.find("secure_logon [qeltest] 00000000"), std::string::npos) << l;
  EXPECT_NE(l.find("secure_logon [qeltest] 80BFD00B"), std::string::npos) << l;
  EXPECT_NE(l.find("secure_logon [qellocked] 80BFD047"), std::string::npos) << l;
  EXPECT_EQ(l.find("Horse"), std::string::npos) << "no credential in the log";
  EXPECT_EQ(o.find("Horse"), std::string::npos) << "no credential in the log";
}

}  // namespace
