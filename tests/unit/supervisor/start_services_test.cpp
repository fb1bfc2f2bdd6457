// Process-start services reachable without a whole process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include "supervisor.h"
#include "memory.h"
#include "options.h"

// Declared so that the Haignbg test can compare their addresses with the console slot of the print
// vector.
extern "C" int vvytocons(const char *format, ...);
extern "C" int vvypslog(const char *format, ...);

namespace {

TEST(HvSysopen, SetsCloseOnExecFromDescriptorThree) {
  // open gives the lowest free descriptor, so a result of 3 or more relies on 0, 1 and 2 being
  // open when the test starts.
  int fd = hv_sysopen("/dev/null", O_RDONLY, 0);
  ASSERT_GE(fd, 3);
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  close(fd);
  EXPECT_EQ(hv_sysopen("/nonexistent/qel/file", O_RDONLY, 0), -1);
  // Descriptor 0 is left as it is.
  int saved = dup(0);
  // With 0 closed, the next open must return 0, which brings the call to the case below descriptor
  // 3.
  close(0);
  int zero = hv_sysopen("/dev/null", O_RDONLY, 0);
  EXPECT_EQ(zero, 0);
  EXPECT_FALSE(fcntl(0, F_GETFD) & FD_CLOEXEC);
  // Puts the original standard input back over /dev/null; later tests in the process, such as
  // Hainitbc, look at descriptor 0.
  dup2(saved, 0);
  close(saved);
}

TEST(InstallFields, AreCompleteEnvironmentEntries) {
  EXPECT_EQ(sizeof install_znpath, 1044u);
  EXPECT_EQ(strncmp(install_znpath, "Install_ZNPATH=0", 16), 0);
  EXPECT_STREQ(default_options, "ZN_Default_Options=0");
  EXPECT_STREQ(UsrLocalQel, "Install_Directory=0/usr/local/qelv9");
  // The result is the entry's value, the text after "=", with its leading 0 kept.
  EXPECT_STREQ(haqelrt(), "0/usr/local/qelv9");
}

TEST(ZnWait, WithoutLibraryThereIsNoService) {
  ASSERT_EQ(hagetznhandle(), nullptr);
  int index = 0;
  EXPECT_EQ((uint32_t)znWait(nullptr, 0, nullptr, &index, 1, 0), ZN_NOSERVICE);
}

TEST(ZnBoot, SearchFailureTextIsCutToTheCallersLength) {
  // No list names the library (the installed one does not exist here).
  setenv("ZNMK", "/nonexistent-a::/nonexistent-b", 1);
  setenv("ZNPATH", "/nonexistent-c", 1);
  char buf[64];
  // The length counts characters without the terminating zero: 10 leaves " Cannot Lo" with the
  // zero in buf[10]. For a buffer of 64 the largest length is therefore 63, as used below.
  int len = 10;
  EXPECT_EQ(znBoot(0, nullptr, buf, &len), nullptr);
  EXPECT_EQ(len, 10);
  EXPECT_STREQ(buf, " Cannot Lo");
  len = 63;
  EXPECT_EQ(znBoot(0, nullptr, buf, &len), nullptr);
  EXPECT_STREQ(buf, " Cannot Locate [znmk.so]\n");
  EXPECT_STREQ(getenv("ZN_Default_Options"), "0") << "the fields are in the environment";
  unsetenv("ZNMK");
  unsetenv("ZNPATH");
}

TEST(Haignbg, SwitchesBackgroundFlagAndConsoleWriter) {
  std::unique_ptr<VV_FIXED> area(new VV_FIXED);
  vvlayout(area.get());
  word *saved = v_global_gcb_anchor;
  vvvsgcb(area->gcb);
  WYR_CALLBACK rec{};
  // Value 0 sets the background flag and makes vvypslog the console writer; value 1 clears the
  // flag and brings vvytocons back.
  rec.value = 0;
  EXPECT_EQ(haignbg(&rec), 0);
  EXPECT_TRUE(area->vagc[VAGC_HOSTFLAGS] & VAGC9_BACKGROUND);
  EXPECT_EQ(area->printv[PRINTV_CONSOLE], (word)(uintptr_t)&vvypslog);
  rec.value = 1;
  EXPECT_EQ(haignbg(&rec), 0);
  EXPECT_FALSE(area->vagc[VAGC_HOSTFLAGS] & VAGC9_BACKGROUND);
  EXPECT_EQ(area->printv[PRINTV_CONSOLE], (word)(uintptr_t)&vvytocons);
  // The earlier anchor must go back before area is freed at the end of the test, or it would point
  // at freed storage.
  vvvsgcb(saved);
}

TEST(Hainitbc, WithoutTerminalTheSystemRunsInTheBackground) {
  std::unique_ptr<VV_FIXED> area(new VV_FIXED);
  vvlayout(area.get());
  word *saved = v_global_gcb_anchor;
  vvvsgcb(area->gcb);
  // Standard input from /dev/null and no controlling terminal for a test
  // run under CTest: no terminal answers.
  if (isatty(0)) GTEST_SKIP() << "run with a terminal";
  // Standard input can be redirected while a terminal still controls the process. Opening /dev/tty
  // succeeds only if there is such a terminal, so both checks are needed.
  int tty = open("/dev/tty", O_RDONLY);
  if (tty >= 0) { close(tty); GTEST_SKIP() << "a controlling terminal is present"; }
  EXPECT_EQ(hainitbc(), 0);
  EXPECT_TRUE(area->vagc[VAGC_HOSTFLAGS] & VAGC9_BACKGROUND);
  // The same call also records the system's page size in the memory manager's block.
  EXPECT_EQ(((VM_GCB *)area->vmgcb)->pagesize, (word)sysconf(_SC_PAGESIZE));
  vvvsgcb(saved);
}

}  // namespace
