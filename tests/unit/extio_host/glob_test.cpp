// Wildcard expansion through the WORK task of a booted task world: the
// names and lengths of a match, the inserts of no match, and the access test
// of a path whose wildcard follows escaped backslashes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include "../tasks/world.h"
#include "../tokharness.h"
#include "extio.h"
#include "supervisor.h"

namespace {

// A booted task world with the return-code subsystem, and a directory of
// three files for the patterns.
class Glob : public tokharness::RcWorld {
 protected:
  std::string dir;
  void SetUp() override {
    RcWorld::SetUp();
    if (HasFatalFailure()) return;
    char t[] = "/tmp/hxglobtestXXXXXX";
    dir = mkdtemp(t);
    for (const char *n : {"a.x", "bb.x", "c.y"}) std::ofstream(dir + "/" + n) << n;
  }
  void TearDown() override {
    RcWorld::TearDown();
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str())) {}
  }
  void in_task(std::function<void()> fn) { RcWorld::in_task(fn, "XGLOB"); }
};

TEST_F(Glob, MatchAndNoMatch) {
  std::vector<std::string> names;
  std::vector<int> lens;
  int rc = -9, none = -9;
  std::string ins;
  in_task([&] {
    char **n = nullptr;
    int *l = nullptr, count = 0;
    HX_GLOB *h = nullptr;
    std::string pat = dir + "/*.x";
    rc = hx_match_wildpath(pat.c_str(), -1, &n, &l, &count, &h);
    for (int i = 0; i < count; i++) names.push_back(n[i]), lens.push_back(l[i]);
    if (rc == 0) hx_match_wildpath_free(n, l, count, h);
    std::string nopat = dir + "/*.z";
    none = hx_match_wildpath(nopat.c_str(), (int)nopat.size(), &n, &l, &count, &h);
    if (none == 2 && !n && !h) {
      wradle(0x80001111u);
      int32_t last = -1;
      wrlstlt(&last);
      WR_ENTINFO *e = nullptr;
      if (wrgtlet(last, &e) != 0) return;
      const void *a = nullptr;
      int32_t k = 0;
      int32_t len = 0;
      if (wrgtsub(e, 0, &a, &k) != 0 || k != 4) return;
      memcpy(&len, a, 4);
      if (wrgtsub(e, 1, &a, &k) != 0) return;
      ins = std::to_string(len) + "|" + std::string((const char *)a, (size_t)k);
    }
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(names, (std::vector<std::string>{dir + "/a.x", dir + "/bb.x"}));
  EXPECT_EQ(lens, (std::vector<int>{(int)dir.size() + 4, (int)dir.size() + 5}));
  EXPECT_EQ(none, 2);
  EXPECT_EQ(ins, std::to_string(dir.size() + 4) + "|" + dir + "/*.z");
}

TEST_F(Glob, AccessOfAWildcardPath) {
  std::ofstream(dir + "/q\\r") << "b";
  int found = -9, escaped = -9, nomatch = -9;
  in_task([&] {
    // A star after two backslashes is a wildcard: the first name found,
    // whose own backslash stays.
    found = hx_wildcard_access((dir + "/q\\\\*").c_str(), -1, 4);
    // After one it is a name with a star: there is none.
    escaped = hx_wildcard_access((dir + "/q\\*").c_str(), -1, 1);
    nomatch = hx_wildcard_access((dir + "/*.none").c_str(), -1, 1);
  });
  EXPECT_EQ(found, 0);
  EXPECT_EQ(escaped, 2);
  EXPECT_EQ(nomatch, 2);
}

}  // namespace
