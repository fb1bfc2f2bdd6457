// The creation check of a new member on a disk library: the page-size
// limits (defaults, the library's options, the CATALOG rule), the write
// checks of the member file and the library directory, the temporary name
// of a descriptor without one, and bad requests.
// The host's write test is wrapped at link time, so that its answers for
// the member file and the library directory can be steered; every other
// question goes to the real one.
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "dllib.h"
#include "dlworld.h"
#include "extio.h"

extern "C" int __real_hx_disk_access(const char *path, int len, int mode);

namespace {
bool steer = false;
std::string libpath;
int member_answer = 0, dir_answer = 0;
std::vector<std::string> asked;  // the paths of the write tests
}  // namespace

extern "C" int __wrap_hx_disk_access(const char *path, int len, int mode) {
  if (!steer || mode != 8) return __real_hx_disk_access(path, len, mode);
  std::string p(path, len < 0 ? strlen(path) : (size_t)len);
  asked.push_back(p);
  return p == libpath ? dir_answer : member_answer;
}

namespace {

struct Vfout : DataLib {
  std::string dir;
  VC_PDI pdi{};
  VC_LIBOPTS opts{};
  word limits[WCV_COUNT];
  void SetUp() override {
    DataLib::SetUp();
    char t[] = "/tmp/dlvfoutXXXXXX";
    dir = mkdtemp(t);
    dl_disk_library(pdi, dir);
    libpath = dir;
    steer = false;
    member_answer = dir_answer = 0;
    asked.clear();
    memset(limits, 0xAA, sizeof limits);
  }
  void TearDown() override {
    steer = false;
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str())) {}
    DataLib::TearDown();
  }
  int vfout(WC_MEMBER *d) {
    WC_OPENREQ r{};
    r.member = d;
    r.mode = WC_OUTPUT;
    return wcvfout(&r, limits);
  }
  bool untouched() const {
    for (word w : limits)
      if (w != 0xAAAAAAAAu) return false;
    return true;
  }
};

// The five limits: the defaults (the page memory limit as maximum), each
// replaced by a library option that is not 0, and the smallest optimal
// size of a CATALOG member at most 4,096.
TEST_F(Vfout, PageSizeLimits) {
  const word lim = (word)vc_gcb()->pagelimit;
  ASSERT_NE(0u, lim);
  struct Case {
    const char *name;
    const char *type;
    bool options;
    int32_t min, max, minopt, maxopt, inc;
    word want[WCV_COUNT];
  } cases[] = {
      {"defaults", "DATA    ", false, 0, 0, 0, 0, 0, {1024, lim, 8192, 65536, 8192}},
      {"options of 0 keep them", "DATA    ", true, 0, 0, 0, 0, 0, {1024, lim, 8192, 65536, 8192}},
      {"every option", "DATA    ", true, 2048, 1 << 20, 16384, 131072, 4096, {2048, 1 << 20, 16384, 131072, 4096}},
      {"one option", "UTILITY ", true, 0, 0, 0, 32768, 0, {1024, lim, 8192, 32768, 8192}},
      {"CATALOG, MINOPTPAGESIZE=16K", "CATALOG ", true, 0, 0, 16384, 0, 0, {1024, lim, 4096, 65536, 8192}},
      {"CATALOG, defaults", "CATALOG ", false, 0, 0, 0, 0, 0, {1024, lim, 4096, 65536, 8192}},
      {"CATALOG, a smaller size stays", "CATALOG ", true, 0, 0, 2048, 0, 0, {1024, lim, 2048, 65536, 8192}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    opts = VC_LIBOPTS{};
    opts.minpage = c.min;
    opts.maxpage = c.max;
    opts.minopt = c.minopt;
    opts.maxopt = c.maxopt;
    opts.increment = c.inc;
    pdi.options = c.options ? &opts : nullptr;
    WC_MEMBER d = dl_member(&pdi, "LIB     ", "alpha", c.type);
    ASSERT_EQ(0, vfout(&d));
    for (int i = 0; i < WCV_COUNT; i++) EXPECT_EQ(c.want[i], limits[i]) << "limit " << i;
  }
}

// The write checks, by the host's answers for the member file and for the
// library directory: a member file not there yet is the one to be made; a
// member file that cannot be written is the member's refusal unless the
// directory cannot be written either; the directory must be writable;
// library flag 4 leaves the checks out. A refusal leaves the limits alone.
TEST_F(Vfout, WriteChecks) {
  struct Case {
    const char *name;
    int member, dir;
    word flags;
    int rc;
    int tests;  // write tests made
  } cases[] = {
      {"both writable", 0, 0, 0, 0, 2},
      {"member missing", 2, 0, 0, 0, 2},
      {"member not writable", 13, 0, 0, (int)WCENATHM, 2},
      {"member on a read-only file system", 30, 0, 0, (int)WCENATHM, 2},
      {"neither writable", 13, 13, 0, (int)WCENATHL, 2},
      {"directory not writable", 0, 13, 0, (int)WCENATHL, 2},
      {"member missing, directory not writable", 2, 13, 0, (int)WCENATHL, 2},
      {"other error of the member test", 5, 0, 0, (int)WCEIOERR, 1},
      {"flag 4: no checks", 13, 13, VC_PNOCHECK, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    memset(limits, 0xAA, sizeof limits);
    pdi.flags = c.flags;
    steer = true;
    asked.clear();
    member_answer = c.member;
    dir_answer = c.dir;
    WC_MEMBER d = dl_member(&pdi, "LIB     ", "ALPHA");
    EXPECT_EQ(c.rc, vfout(&d));
    steer = false;
    EXPECT_EQ((size_t)c.tests, asked.size());
    if (c.tests) {
      EXPECT_EQ(dir + "/alpha.qel7bdat", asked[0]) << "the member's file, lower case";
    }
    if (c.tests > 1) {
      EXPECT_EQ(dir, asked.back());
    }
    EXPECT_EQ(c.rc != 0, untouched());
  }
  // The name's case is kept under the keep-case flag.
  pdi.flags = 0;
  steer = true;
  asked.clear();
  member_answer = dir_answer = 0;
  WC_MEMBER d = dl_member(&pdi, "LIB     ", "ALPHA");
  d.flags = WCL_KEEPCASE;
  EXPECT_EQ(0, vfout(&d));
  steer = false;
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(dir + "/ALPHA.qel7bdat", asked[0]);
}

// The library itself, asked of the engine when the member test fails: a
// missing directory is WCENOLIB, a plain file in its place is not a
// library.
TEST_F(Vfout, MissingOrBadLibrary) {
  std::string gone = dir + "/gone", plain = dir + "/plain";
  FILE *f = fopen(plain.c_str(), "w");
  ASSERT_NE(nullptr, f);
  fclose(f);
  struct Case {
    const std::string *path;
    int rc;
  } cases[] = {{&gone, (int)WCENOLIB}, {&plain, (int)WCEBDLIB}};
  for (const Case &c : cases) {
    SCOPED_TRACE(*c.path);
    pdi.path = (char *)c.path->c_str();
    pdi.pathlen = (int32_t)c.path->size();
    WC_MEMBER d = dl_member(&pdi, "LIB     ", "alpha");
    EXPECT_EQ(c.rc, vfout(&d));
    EXPECT_TRUE(untouched());
  }
}

// A descriptor without a name gets a temporary one ("#TF" and four digits,
// upper case unless the case is kept), written back with its length; its
// file does not exist, names whose files exist are passed over, and each
// call gives a new name.
TEST_F(Vfout, TemporaryName) {
  WC_MEMBER d = dl_member(&pdi, "LIB     ", "");
  ASSERT_EQ(0, vfout(&d));
  ASSERT_EQ(7, d.namelen);
  std::string first(d.name, 7);
  EXPECT_EQ("#TF", first.substr(0, 3));
  EXPECT_EQ(std::string(25, ' '), std::string(d.name + 7, 25));
  int n = atoi(first.c_str() + 3);
  ASSERT_GT(n, 0);
  // The next two names' files exist: the third is taken.
  char name[16];
  for (int k = 1; k <= 2; k++) {
    snprintf(name, sizeof name, "#tf%04d", n % 9999 + k);
    std::string p = dir + "/" + name + ".qel7bdat";
    FILE *f = fopen(p.c_str(), "w");
    ASSERT_NE(nullptr, f);
    fclose(f);
  }
  WC_MEMBER e = dl_member(&pdi, "LIB     ", "");
  e.flags = WCL_KEEPCASE;
  ASSERT_EQ(0, vfout(&e));
  snprintf(name, sizeof name, "#tf%04d", n % 9999 + 3);
  EXPECT_EQ(std::string(name), std::string(e.name, (size_t)e.namelen));
  std::string p = dir + "/" + name + ".qel7bdat";
  EXPECT_NE(0, access(p.c_str(), F_OK));
}

// Bad requests: no library, an unknown member type (the limits left
// alone), a name longer than 32 characters or not one path component, no
// limits array.
TEST_F(Vfout, BadRequests) {
  struct Case {
    const char *name;
    const char *member;
    const char *type;
    int16_t namelen;  // -1: the name's own
    bool library;
    int rc;
  } cases[] = {
      {"no library", "alpha", "DATA    ", -1, false, (int)WCEBDPTR},
      {"unknown type", "alpha", "NOSUCH  ", -1, true, (int)WCEBDMTY},
      {"name too long", "alpha", "DATA    ", 33, true, (int)WCENMLNG},
      {"negative length", "alpha", "DATA    ", -2, true, (int)WCENMLNG},
      {"not one component", "a/b", "DATA    ", -1, true, (int)WCEBDMNM},
      {"parent", "..", "DATA    ", -1, true, (int)WCEBDMNM},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    memset(limits, 0xAA, sizeof limits);
    WC_MEMBER d = dl_member(c.library ? &pdi : nullptr, "LIB     ", c.member, c.type);
    if (c.namelen != -1) d.namelen = c.namelen;
    EXPECT_EQ(c.rc, vfout(&d));
    EXPECT_TRUE(untouched());
  }
  WC_MEMBER d = dl_member(&pdi, "LIB     ", "alpha");
  WC_OPENREQ r{};
  r.member = &d;
  EXPECT_EQ((int)WCEBDPTR, wcvfout(&r, nullptr));
  EXPECT_EQ((int)WCEBDPTR, wcvfout(nullptr, limits));
}

}  // namespace
