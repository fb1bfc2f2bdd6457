// The host services over a small world: a global control block with a
// system pool and a keep-length pool over malloc that check every free and
// can be told to fail, the memory manager's block, the VAGC and the
// utilities block. Environment variables, their expansion, the exit-code
// word and the host-information block of the utilities' set-up.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <cstdlib>
#include <map>
#include <string>
#include "../checkpool.h"
#include "util.h"
#include "memory.h"
#include "supervisor.h"
#include "options.h"

namespace {

// Drives the environment, exit-code, host-information, user-name, hex and traceback services
// against control blocks that the test itself owns. The fixture hangs its blocks and pools in a
// local gcb and points v_global_gcb_anchor at it, so the services find them as in a running
// session; TearDown puts the old anchor back. Two kinds of state outlive a test: the system pool,
// which is one per process, and the process environment. Tests therefore mostly compare pool
// counts with one taken earlier, and unset a variable whose absence they rely on.
class Host : public ::testing::Test {
 protected:
  word gcb[GCB_WORDS] = {};
  VM_GCB vm = {};
  VAGC agc = {};
  VZ_GCB vz = {};
  // Environment texts stay with putenv after the test: the pool keeps them.
  static TestPool &sys() { static TestPool *p = new TestPool; return *p; }
  // Made anew for each test, unlike the system pool, so TearDown can demand that it is empty.
  TestPool keepl;
  word *saved = nullptr;
  void SetUp() override {
    saved = v_global_gcb_anchor;
    v_global_gcb_anchor = gcb;
    gcb[GCB_SYSPOOL] = qw(&sys().p);
    memcpy(vm.eye, "VM_GCB  ", 8);
    vm.keeplpool = &keepl.p;
    gcb[GCB_VMGCB] = qw(&vm);
    memcpy(agc.eye, "VAGC", 4);
    gcb[GCB_VAGC] = qw(&agc);
    gcb[GCB_VZGCB] = qw(&vz);
    // A failure count left by an earlier test would still be in the shared pool; -1 lets
    // allocations succeed again.
    sys().failafter = -1;
  }
  void TearDown() override {
    EXPECT_TRUE(keepl.live.empty()) << "a name copy was not freed";
    // The gcb is a member of the fixture and dies with it, so the anchor must not go on pointing
    // there.
    v_global_gcb_anchor = saved;
  }
  std::string expand(const std::string &in, wrcode *rc) {
    char *out = nullptr;
    int32_t len = -1;
    *rc = hz_expand_env(in.data(), (int32_t)in.size(), &out, &len);
    if (!out) return "<none>";
    // The text is copied before it is freed, since out belongs to the service and goes back
    // through hz_expand_env_free.
    std::string s(out, (size_t)len);
    EXPECT_EQ(out[len], 0) << "the copy is zero-terminated";
    hz_expand_env_free(out);
    return s;
  }
};

struct SetCase {
  std::string name, value;
  wrcode rc;
};

// Pins both length limits from each side: a name of 255 bytes is accepted and 256 refused, a value
// of 8191 accepted and 8192 refused. Names and values are passed with their lengths, so a zero
// byte inside one reaches the service and is refused instead of cutting the text short.
TEST_F(Host, SetRefusesWhatTheEnvironmentCannotHold) {
  const SetCase cases[] = {
      {"QELT_A", "1", 0},
      {"QELT_EMPTY", "", 0},
      {"", "x", WZEBDSTR},
      {"QELT_A=B", "x", WZEBDSTR},
      {std::string("QELT_\0Z", 7), "x", WZEBDSTR},
      {std::string(256, 'N'), "x", WZEBDSTR},
      {std::string(255, 'N'), "x", 0},
      {"QELT_NUL", std::string("a\0b", 3), WZEBDSTR},
      {"QELT_LONG", std::string(8192, 'v'), WZEBDSTR},
      {"QELT_LONGEST", std::string(8191, 'v'), 0},
  };
  for (const SetCase &c : cases) {
    EXPECT_EQ(vzosset(c.name.data(), (int32_t)c.name.size(), c.value.data(), (int32_t)c.value.size()),
              c.rc)
        << c.name.substr(0, 16);
    if (c.rc == 0) {
      const char *got = getenv(c.name.c_str());
      // A null here would be undefined behaviour in the std::string built on the next line, so the
      // test stops first.
      ASSERT_NE(got, nullptr) << c.name.substr(0, 16);
      EXPECT_EQ(std::string(got), c.value) << c.name.substr(0, 16);
    }
  }
}

TEST_F(Host, ResettingKeepsOneTextPerVariable) {
  size_t before = sys().live.size();
  ASSERT_EQ(vzosset("QELT_N", 6, "1", 1), 0);
  EXPECT_EQ(sys().live.size(), before + 2) << "a node and its text";
  ASSERT_EQ(vzosset("QELT_N", 6, "2", 1), 0);
  EXPECT_EQ(sys().live.size(), before + 2) << "the old text was freed, no second node";
  const char *kept = getenv("QELT_N");
  ASSERT_NE(kept, nullptr);
  EXPECT_STREQ(kept, "2");
  // "QELT_N=" is seven bytes, so stepping back seven from the value reaches the start of the text
  // the environment points to. This holds only while the environment uses that text itself and not
  // a copy.
  EXPECT_STREQ(kept - 7, "QELT_N=2") << "the environment holds the node's own text";
  ASSERT_EQ(vzosset("QELT_N", 6, "2", 1), 0);
  EXPECT_EQ(getenv("QELT_N"), kept) << "the same value keeps the same text";
  EXPECT_EQ(sys().live.size(), before + 2);
  // A name that is the start of another is another variable.
  ASSERT_EQ(vzosset("QELT_NN", 7, "3", 1), 0);
  EXPECT_STREQ(getenv("QELT_N"), "2");
  EXPECT_STREQ(getenv("QELT_NN"), "3");
}

// A set that runs out of memory must leave the old value in place, leave a new variable unset and
// give back whatever it had already allocated.
TEST_F(Host, SetWithoutMemoryLeavesTheVariable) {
  ASSERT_EQ(vzosset("QELT_M", 6, "old", 3), 0);
  size_t before = sys().live.size();
  struct Case { const char *name; const char *value; int failafter; const char *after; };
  const Case cases[] = {
      {"QELT_M", "new", 0, "old"},     // no memory for the new text
      {"QELT_M2", "x", 0, nullptr},    // nor for a new variable's text
      {"QELT_M2", "x", 1, nullptr},    // its text but not its node
  };
  for (const Case &c : cases) {
    // The count is the number of allocations still allowed: 0 fails the first one, 1 lets the text
    // through and fails the node. It is set anew for each case because the allocations of a call
    // use it up.
    sys().failafter = c.failafter;
    EXPECT_EQ(vzosset(c.name, (int32_t)strlen(c.name), c.value, (int32_t)strlen(c.value)), W_ENOMEM)
        << c.name << " " << c.failafter;
    const char *v = getenv(c.name);
    if (c.after)
      EXPECT_STREQ(v, c.after);
    else
      EXPECT_EQ(v, nullptr);
    EXPECT_EQ(sys().live.size(), before) << "what was made was freed";
  }
}

TEST_F(Host, EndGivesTheTextsBackAndKeepsTheValues) {
  ASSERT_EQ(vzosset("QELT_E1", 7, "one", 3), 0);
  ASSERT_EQ(vzosset("QELT_E2", 7, "two", 3), 0);
  ASSERT_EQ(vzosset("QELT_E3", 7, "three", 5), 0);
  // Removed behind the service's back, so its node still exists while the environment no longer
  // holds the text. Ending must free the node without setting the variable again.
  unsetenv("QELT_E3");  // no longer held by the environment: not brought back
  ASSERT_FALSE(sys().live.empty());
  vzosend();
  EXPECT_TRUE(sys().live.empty()) << "every node and text went back to the pool";
  // The pool is already empty here, so the values that are still readable cannot lie in pool
  // blocks any more.
  EXPECT_STREQ(getenv("QELT_E1"), "one");
  EXPECT_STREQ(getenv("QELT_E2"), "two");
  EXPECT_EQ(getenv("QELT_E3"), nullptr);
  // A new list starts empty: setting again makes one node and one text.
  ASSERT_EQ(vzosset("QELT_E1", 7, "one", 3), 0);
  // An absolute count works here because the pool was just seen to be empty.
  EXPECT_EQ(sys().live.size(), 2u);
}

TEST_F(Host, ReadBackAndItsLimits) {
  ASSERT_EQ(vzosset("QELT_R", 6, "0123456789", 10), 0);
  char buf[16];
  int32_t len = -1;
  EXPECT_EQ(wzosvar("QELT_R", 6, buf, 16, &len), 0);
  EXPECT_EQ(std::string(buf, (size_t)len), "0123456789");
  // With too little room the buffer gets the first bytes, here 4 of 10, while len reports the full
  // length, so a caller can tell how much room it needs.
  EXPECT_EQ(wzosvar("QELT_R", 6, buf, 4, &len), WZ_VARLONG);
  EXPECT_EQ(len, 10);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(wzosvar("QELT_NEVER_SET", 14, buf, 16, &len), WZ_VARUNSET);
  EXPECT_EQ(len, 0);
  // A long name is copied through the keep-length pool, and freed.
  std::string longname(300, 'L');
  // Set through the C library, because vzosset refuses a name longer than 255 bytes.
  ASSERT_EQ(setenv(longname.c_str(), "long", 1), 0);
  EXPECT_EQ(wzosvar(longname.data(), 300, buf, 16, &len), 0);
  EXPECT_EQ(std::string(buf, (size_t)len), "long");
  // Failing the next keep-length allocation proves that the 300-byte name really goes through that
  // pool.
  keepl.failafter = 0;
  EXPECT_EQ(wzosvar(longname.data(), 300, buf, 16, &len), W_ENOMEM);
}

struct ExpandCase {
  std::string in, out;
  wrcode rc;
};

TEST_F(Host, ExpandsReferencesOfTheEnvironment) {
  setenv("HOME", "/home/a", 1);
  setenv("QELROOT", "/opt/qel", 1);
  // The environment the tests were started in may hold these names, and the cases below need them
  // to be unset.
  unsetenv("NOSUCH");
  unsetenv("HOME_X");
  setenv("QELT_BIG", std::string(HZ_VALUE_ROOM + 1, 'b').c_str(), 1);
  setenv("QELT_FULL", std::string(HZ_VALUE_ROOM, 'f').c_str(), 1);
  setenv("QELT_EMPTYV", "", 1);
  // "/home/a" is seven bytes, so this filler followed by $HOME expands to exactly HZ_EXPAND_ROOM
  // bytes, and one more character in front goes over the limit.
  const std::string fill(HZ_EXPAND_ROOM - 7, 'p');
  const ExpandCase cases[] = {
      {"$HOME/x", "/home/a/x", 0},
      {"!HOME/x", "/home/a/x", 0},
      {"$NOSUCH/x", "$NOSUCH/x", 0},
      {"a?b", "a?b", 0},
      {"!qelroot/misc", "/opt/qel/misc", 0},
      {"$QelRoot", "/opt/qel", 0},
      {"$HOME_X/y", "$HOME_X/y", 0},        // '_' belongs to the name
      {"$HOME$HOME", "/home/a/home/a", 0},
      {"$", "$", 0},
      {"x!", "x!", 0},
      {"$$HOME", "$/home/a", 0},
      {"$/HOME", "$/HOME", 0},
      {"<$QELT_EMPTYV>", "<>", 0},
      {"$QELT_BIG", "$QELT_BIG", 0},           // longer than the value area
      {"$QELT_FULL", std::string(HZ_VALUE_ROOM, 'f'), 0},
      {fill + "$HOME", fill + "/home/a", 0},   // exactly the output room
      {fill + "x$HOME", "<none>", WZ_VARLONG}, // one byte beyond it
      {std::string(HZ_EXPAND_ROOM + 1, 'q'), "<none>", WZ_VARLONG},
      {"", "<none>", WZEWIDTH},
  };
  for (const ExpandCase &c : cases) {
    wrcode rc = 1;
    std::string got = expand(c.in, &rc);
    EXPECT_EQ(rc, c.rc) << c.in.substr(0, 24);
    EXPECT_EQ(got, c.out) << c.in.substr(0, 24);
  }
}

// A successful expansion takes two allocations from the system pool; each is failed in turn, and
// neither failure may leave a block behind.
TEST_F(Host, ExpansionWithoutMemoryGivesNothingAndLosesNothing) {
  setenv("HOME", "/home/a", 1);
  size_t before = sys().live.size();
  for (int n = 0; n < 2; n++) {
    sys().failafter = n;
    wrcode rc = 0;
    EXPECT_EQ(expand("$HOME/x", &rc), "<none>") << n;
    EXPECT_EQ(rc, W_ENOMEM) << n;
    EXPECT_EQ(sys().live.size(), before) << "the work area went back, allocation " << n;
  }
  sys().failafter = -1;
  char *out = nullptr;
  int32_t len = 0;
  EXPECT_EQ(hz_expand_env("ab", -1, &out, &len), 0) << "a length of -1 reads to the zero byte";
  EXPECT_EQ(len, 2);
  hz_expand_env_free(out);
  // The returned text came from the system pool as well, so the count is back at its start only
  // after the free above.
  EXPECT_EQ(sys().live.size(), before);
}

TEST_F(Host, ExitCodeByKind) {
  // Kinds 0, 1, 2, 4 and 5 store the kind itself and kind 3 stores b. Kind 6 stores b unless it is
  // zero, then a: 7 and 0 give 7, 7 and 8 give 8. Other kinds leave the word alone, which shows
  // because 99 is no case's result.
  struct Case { int32_t kind, a, b; uint32_t before, after; };
  const Case cases[] = {
      {0, 7, 8, 99, 0}, {1, 7, 8, 99, 1}, {2, 7, 8, 99, 2},
      {3, 7, 8, 99, 8}, {4, 7, 0, 99, 4}, {5, 7, 0, 99, 5},
      {6, 7, 0, 99, 7}, {6, 7, 8, 99, 8},
      {9, 7, 8, 99, 99}, {-1, 7, 8, 99, 99},
  };
  for (const Case &c : cases) {
    agc.sysrc = wrcode(c.before);
    EXPECT_EQ(wzosrc(c.kind, c.a, c.b), 0);
    EXPECT_EQ((uint32_t)agc.sysrc, c.after) << "kind " << c.kind << " b " << c.b;
  }
  int32_t enc = 0;
  EXPECT_EQ(wzosenc(&enc), 0);
  EXPECT_EQ(enc, 29);
}

TEST_F(Host, SetUpFillsTheHostInformation) {
  VZ_HOSTINFO h;
  // Filled with a non-zero pattern, so the null pid seen below must have been written by wzosinf.
  memset(&h, 0x5A, sizeof h);
  EXPECT_EQ(vz_gcb(), nullptr) << "no eye-catcher before the set-up";
  EXPECT_EQ(wzosinf(&h), 0);
  EXPECT_EQ(h.pid, nullptr);
  EXPECT_EQ(vzinit(), 0);
  ASSERT_EQ(vz_gcb(), &vz);
  EXPECT_STREQ(vz.specmiss, ".");
  ASSERT_EQ(wzosinf(&h), 0);
  struct utsname u;
  ASSERT_EQ(uname(&u), 0);
  EXPECT_EQ(std::string(h.pid, (size_t)h.pidlen), std::to_string(getpid()));
  // The block holds these texts cut to 31 characters, and the node name to 15, so the expected
  // values are cut the same way.
  EXPECT_EQ(std::string(h.machine), std::string(u.machine).substr(0, 31));
  EXPECT_EQ(std::string(h.sysname, (size_t)h.sysnamelen), std::string(u.sysname).substr(0, 31));
  EXPECT_EQ(std::string(h.release, (size_t)h.releaselen), std::string(u.release).substr(0, 31));
  EXPECT_EQ(std::string(h.osfamily, (size_t)h.osfamilylen), "LINUX");
  EXPECT_STREQ(h.empty, "");
  EXPECT_STREQ(h.machine2, "");
  EXPECT_STREQ(vz.nodename, std::string(u.nodename).substr(0, 15).c_str());
  struct passwd *pw = getpwuid(getuid());
  std::string user = pw ? std::string(pw->pw_name).substr(0, 31) : std::to_string(getuid());
  EXPECT_EQ(std::string(h.user, (size_t)h.userlen), user);
  EXPECT_EQ(std::string(h.relid), "V9 M4");
  EXPECT_EQ(std::string(h.longrelid), "V9 M4");
  // The texts live in the utilities block itself.
  EXPECT_EQ(h.pid, vz.pid);
  EXPECT_EQ(h.user, vz.user);
}

TEST(HostUser, NameOrIdInDecimal) {
  char out[HZ_UNAME_MAX + 1];
  EXPECT_EQ(hzuname(0, out), 4);
  EXPECT_STREQ(out, "root");
  // An id without an entry in the password database.
  ASSERT_EQ(getpwuid(3999999999u), nullptr);
  // The id is above the largest signed 32-bit number, so a conversion that treated it as signed
  // would show a minus sign.
  EXPECT_EQ(hzuname(3999999999u, out), 10);
  EXPECT_STREQ(out, "3999999999");
}

TEST(HostHex, UpperCaseHighNibbleFirst) {
  struct Case { std::string in, out; };
  const Case cases[] = {{"", ""}, {"\x01", "01"}, {"\xAB\xCD\xEF", "ABCDEF"}, {std::string("\0\xff", 2), "00FF"}};
  for (const Case &c : cases) {
    char out[16];
    // The filler shows where writing stops: three input bytes give six digits, and out[6] must
    // still be '#'.
    memset(out, '#', sizeof out);
    vzhex(c.in.data(), (int32_t)c.in.size(), out);
    EXPECT_EQ(std::string(out, c.out.size()), c.out);
    EXPECT_EQ(out[c.out.size()], '#') << "no terminator";
  }
}

// Takes the place of the console routine in the print vector. It writes the format as it came,
// without its arguments, to stderr, where the death test looks for it; the brackets show where it
// starts and ends.
int32_t console_line(const char *format, ...) {
  fprintf(stderr, "console:[%s]\n", format);
  return 0;
}

TEST(HostTraceback, OldLengthConventionAborts) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(vvztrbk(), ::testing::KilledBySignal(SIGABRT), "") << "without a control block";
  word gcb[GCB_WORDS] = {};
  word printv[YP_SLOTS] = {};
  printv[YP_SCONS] = (word)(uintptr_t)console_line;
  gcb[GCB_PRINTV] = qw(printv);
  word *saved = v_global_gcb_anchor;
  v_global_gcb_anchor = gcb;
  // The call aborts in a child process. In the threadsafe style that child runs the test again
  // from its start, so it builds its own control block and print vector before it gets here.
  EXPECT_EXIT(vvztrbk(), ::testing::KilledBySignal(SIGABRT), "console:\\[\\]");
  v_global_gcb_anchor = saved;
}

}  // namespace
