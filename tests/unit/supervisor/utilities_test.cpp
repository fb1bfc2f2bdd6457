// Supervisor utilities: the return-code name table, the name checks (also
// in a double-byte session), the host's password check (with test users in
// a private mount namespace), the command pipe and the socket idle hook.
#include "supervisor.h"
#include "memory.h"
#include "nsusers.h"

#include <gtest/gtest.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>
#include <sstream>
#include <string>

namespace {

// Every row in table order, name and code.
const char *const kRows =
    "WCEBDATH 8000382D WCEBDEXT 8040380F WCEBDHBK 80003810 WCEBDLIB 80003802 WCEBDLNM 80403811 WCEBDMOD 80403812 "
    "WCEBDPAG 80003813 WCEBDPNM 80403814 WCEBDPTR 80003815 WCEBOPNM 80003816 WCEBOPVL 80003817 WCEDMGI 8040382C "
    "WCEDUP 80003804 WCEFLHGN 80003818 WCEINUSE 80403819 WCEIOERR 8040381A WCEMEMBR 8040381B WCEMLONG 8040381C "
    "WCENATHL 8000381D WCENATHM 8000381E WCENLOCK 8000381F WCENOASN 80403806 WCENOBUF 80403820 WCENODEL 80403821 "
    "WCENOLIB 80403808 WCENOLNM 80403822 WCENOMBR 80403809 WCENOREN 80003823 WCENOREP 80403824 WCENOSDS 80403825 "
    "WCENOSEQ 80403826 WCENOSPC 80403827 WCENOWRT 80403828 WCEOPENL 80403829 WCEOPENM 8040382A WCSBDEXT 8040380F "
    "WCSBDPAG 80003813 WCSBDPTR 80003815 WCWBDCFL 00003801 WCWBDLIB 00003802 WCWCATLB 0000382B WCWCREAT 00403803 "
    "WCWDUP 00003804 WCWMIXED 00403805 WCWNOASN 00403806 WCWNOBUF 00403820 WCWNODSK 00403807 WCWNOLIB 00403808 "
    "WCWNOMBR 00403809 WCWNOSRT 0000380A WCWNSPOP 0000380B WCWOPTIG 0000380C WCWSEQ 0000380D WCWTMPNM 0000380E "
    "WIEBDNAM 80002803 WIEBDTYP 80002808 WIENLOAD 80002804 WIENOIDB 80002805 WIENOIMG 80002802 WISBDPTR 80002806 "
    "WISBDSID 80002807 WISNOIDB 80002805 WIWNODEL 00002801 WIWNOIMG 00002802 WMEBDBUF 80001806 WMEBDHND 80001807 "
    "WMEBDPOS 80001805 WMSBDLEN 80001802 WMSBDMEM 80001803 WMSBDPID 80001804 WMWNEXPD 00001801 WTEABRG1 80003001 "
    "WTEAHERR 80003002 WTEAHERX 80003003 WTEANMEM 80003004 WTEBDENO 80003011 WTEBDPRI 80003012 WTEGBUSY 80003013 "
    "WTENOTSK 80003014 WTEPRDIE 8000300C WTSABORT 80003015 WTSBDEL 80003016 WTSBDGAT 80003017 WTSBDHD 80003018 "
    "WTSBDHDL 80003019 WTSBDIDB 8000301A WTSBDJBF 8000301B WTSBDOP 8000301C WTSBDRQ 8000301D WTSBDTSK 8000301E "
    "WTSDELET 8000301F WTSFORBD 80003005 WTSMXNST 80003020 WTSMXTSK 80003021 WTWEOQ 00003006 WTWISPST 00003007 "
    "WTWNOMAT 00003008 WTWNOMSG 00003009 WTWNORSC 0000300A WTWNQUED 0000300B WTWQEDUP 00003027 WTWQEMPT 0000300D "
    "WTWSPERC 0000300E WTWTIMER 0000300F WTWUSRFB 00003022 WXEBDBPS 8000100A WXEBDDEV 8000100B WXEBDDLN 8000100C "
    "WXEBDFIL 80001002 WXEBDHBK 8000100D WXEBDHHB 80001029 WXEBDLNM 8000100E WXEBDMOD 8000100F WXEBDNAM 80001010 "
    "WXEBDPNM 80001011 WXEBDPNT 80001012 WXEBDRFM 80001013 WXEBDRNO 80001014 WXEBDTYP 80001015 WXEBDWHR 80001016 "
    "WXEBOPNM 80001017 WXEBOPVL 80001018 WXEINUSE 80001019 WXEIOERR 8000101A WXEMXOOP 8000101B WXEMXOPN 8000101C "
    "WXENOASN 80001004 WXENOATH 8000101D WXENODEL 8000101E WXENOFIL 80001006 WXENOLNM 8000101F WXENORD 80001020 "
    "WXENORND 80001021 WXENORNG 80001022 WXENOWRT 80001023 WXEOPEN 80001024 WXSBDPTR 80001025 WXWALSNM 00001026 "
    "WXWBDCC 00001001 WXWBDFIL 00001002 WXWCNCAT 00001003 WXWNDA 00001028 WXWNOASN 00001004 WXWNODSK 00001005 "
    "WXWNOFIL 00001006 WXWNSPOP 00001027 WXWSYSNM 00001007 WXWTMPNM 00001008 WXWTRUNC 00001009 WYEBOPNM 80006002 "
    "WYEBOPNX 8000600D WYEBOPVL 80006003 WYEBOPVX 8000600E WYEBUFSM 8000600C WYEBUFSX 80006015 WYEBPARM 80006017 "
    "WYEONFND 80006004 WYEONTAB 8000600A WYEONTYP 80006005 WYEONTYX 8000600F WYEPAREN 80006014 WYERANGE 80006012 "
    "WYESTMTR 80006006 WYETOLNG 80006013 WYWCONFG 00006007 WYWDEFVL 00006019 WYWMAXVL 00006009 WYWMINVL 00006008 "
    "WYWNEWVL 00006018 WYWNLANG 00006016 WYWNSPOP 00006001 WYWPCEOT 00006011 WYWPCEOV 00006010 WYWUSAGE 0000600B "
    "WZEBDBTH 80002003 WZEBDMDL 80002004 WZEBDSRL 80002005 WZEBDSTR 80002006 WZECMDER 80002007 WZENAVL 80002002 "
    "WZENMTCH 80002018 WZENOBKP 80002008 WZENODEF 80002009 WZENONUM 8000200A WZENOOPN 8000200B WZENORRD 8000200C "
    "WZENOTBL 8000201A WZENROOM 8000200D WZENSIGN 8000200E WZENSORT 80002017 WZENTINT 80002019 WZEOFLOW 8000200F "
    "WZESIGMT 80002010 WZETRUNC 80002011 WZSBDNUM 80002012 WZSNOSPA 80002013 WZWLSRNG 00002001 WZWNAVL 00002002 "
    "WZWNTRNL 00002014 WZWUSHST 00002016 WZWUSINT 00002015 W_EBDFLG 80000806 W_EDEVNO 80000807 W_EDEVOF 80000808 "
    "W_EEOF 80000801 W_ENEVER 80000809 W_ENOIMP 8000080A W_ENOMEM 80000803 W_ENOSPA 80000804 W_ENOSUP 8000080B "
    "W_ESYSER 80000805 W_OK 00000000 W_SMEMER 8000080C W_SNOMEM 80000803 W_SNOSPA 80000804 W_SSYSER 80000805 "
    "W_WEOF 00000801 W_WEOL 00000802 W_WNOMEM 00000803 W_WNOSPA 00000804 W_WSYSER 00000805 ";

TEST(RcCodes, TableHoldsEveryRowInOrder) {
  std::istringstream in(kRows);
  std::string name, hex;
  int i = 0;
  // Fatal if wrong, because the loop below indexes the table up to this count.
  ASSERT_EQ(sizeof_vv_rc_codes(), 221);
  while (in >> name >> hex) {
    ASSERT_LT(i, 221);
    const VV_RC_CODE &r = vv_rc_codes[i];
    // Built from namelen, not from the terminating zero, so a wrong length fails even when the
    // characters are right.
    EXPECT_EQ(std::string(r.name, r.namelen), name) << "row " << i;
    // Both sides are compared unsigned: a code such as 8000382D has bit 31 set and would be
    // negative as a signed number.
    EXPECT_EQ((uint32_t)r.code, (uint32_t)strtoul(hex.c_str(), nullptr, 16)) << name;
    i++;
  }
  // Catches a list above that is shorter than the table; one that is longer already stops at the
  // bound inside the loop.
  EXPECT_EQ(i, 221);
}

TEST(RcCodes, NamesFollowTheirForm) {
  std::map<std::string, int> families;
  for (int i = 0; i < sizeof_vv_rc_codes(); i++) {
    const VV_RC_CODE &r = vv_rc_codes[i];
    SCOPED_TRACE(r.name);
    ASSERT_LE(r.namelen, 8u);
    EXPECT_EQ(strlen(r.name), r.namelen);
    EXPECT_EQ(r.name[0], 'W');
    // Counted before W_OK is skipped, so the 20 names of the "W_" family include it.
    families[std::string(r.name, 2)]++;
    if (std::string(r.name) == "W_OK") continue;  // the one name without a class
    // The third character is the class: WCEDUP has E and code 80003804, while WCWDUP has W and
    // code 00003804, the same number without bit 31.
    char cls = r.name[2];
    ASSERT_TRUE(cls == 'E' || cls == 'S' || cls == 'W');
    // Errors and severe errors have bit 31 set, warnings do not (W_OK is 0).
    EXPECT_EQ(((uint32_t)r.code >> 31) != 0, cls != 'W');
  }
  // The eight counts add up to 221, the size of the table, so a name with any other prefix would
  // fail as well.
  EXPECT_EQ(families, (std::map<std::string, int>{{"WC", 54}, {"WX", 44}, {"WT", 34}, {"WZ", 27},
                                                 {"WY", 25}, {"W_", 20}, {"WI", 10}, {"WM", 7}}));
}

// One name with the result expected from each check. A len of 0 is refused and -1 means up to the
// terminating zero; extra lists further characters that are accepted besides the usual ones.
struct NameCase {
  const char *name;
  int32_t len;
  const char *extra;
  int valid, valid_lower;
};

// Both checks run on every row. Trailing blanks are accepted by the lower form too, as "a$b  "
// shows; "ABC " fails it because of its capitals.
TEST(Names, ValidAndValidLower) {
  const NameCase cases[] = {
      {"AB C", 4, "", 0, 0},        // a blank, then more
      {"ABC ", 4, "", 1, 0},        // trailing blanks only
      {"    ", 4, "", 1, 0},        // all blanks; the lower form needs a first letter
      {"abc", 0, "", 0, 0},         // length 0
      {"abc", -1, "", 1, 1},        // up to the terminating zero
      {"9ab", 3, "", 1, 0},         // a digit first
      {"_a9", 3, "", 0, 1},         // "_" only for the lower form
      {"a-b", 3, "", 0, 0},
      {"a-b", 3, "-", 1, 1},        // an extra character
      {"a$b  ", 5, "$#", 1, 1},
      {"aBc", 3, "", 1, 0},         // upper case refused by the lower form
      {"ab c", 3, "", 1, 1},        // the length decides what is looked at
      {"a\xE9", 2, "", 0, 0},       // not a letter of a single-byte session
  };
  for (const NameCase &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vvvalid(c.name, c.len, c.extra), c.valid);
    EXPECT_EQ(vvvalid_lower(c.name, c.len, c.extra), c.valid_lower);
  }
  // A null name is refused even with a length, whereas a null list of extra characters simply
  // means that there are none.
  EXPECT_EQ(vvvalid(nullptr, 3, ""), 0);
  EXPECT_EQ(vvvalid("AB", 2, nullptr), 1);
}

// A double-byte session: the string-services block (extension anchor 3)
// with type 2 and module 4's offset service (slot 35): here every byte from
// 0x80 up begins a two-byte character.
int32_t two_byte_offsets(const char *text, int32_t, int32_t pos) {
  // The cast matters: where char is signed, 0x88 is negative and would never compare as 0x80 or
  // more.
  return (uint8_t)text[pos] >= 0x80 ? 2 : 1;
}

TEST(Names, DoubleByteCharactersPassInADbcsSession) {
  // The blocks are joined by hand on the stack: the GCB leads to the anchors and from anchor 3 to
  // strsvc, and also to the vectors, where entry 4 leads to mod4 and its slot 35.
  word gcb[GCB_WORDS] = {};
  word anchors[21] = {};
  uint8_t strsvc[16] = {2};
  word vectors[QEL_MODULES] = {};
  word mod4[100] = {};
  mod4[35] = (word)(uintptr_t)two_byte_offsets;
  vectors[4] = qw(mod4);
  anchors[3] = qw(strsvc);
  gcb[GCB_EXTANCH] = qw(anchors);
  gcb[GCB_VECTORS] = qw(vectors);
  v_global_gcb_anchor = gcb;
  // The literal is split because "\x40B" would be read as one longer hex escape. The steps are 1
  // for "A", 2 for the pair 88 40 and 1 for "B", which uses up the length of 4.
  EXPECT_EQ(vvvalid("A\x88\x40" "B", 4, ""), 1);
  EXPECT_EQ(vvvalid("A\x88\x40" "B-", 5, ""), 0);
  EXPECT_EQ(vvvalid_lower("a\x88\x40", 3, ""), 1);
  // With type 0, byte 0x88 is judged by itself and refused, so the name that passed above now
  // fails.
  strsvc[0] = 0;  // a single-byte session again
  EXPECT_EQ(vvvalid("A\x88\x40" "B", 4, ""), 0);
  // The anchor points at a local array and has to be cleared before the test returns.
  v_global_gcb_anchor = nullptr;
}

// The system pool that hvverfy takes its work area from; every block it
// gives must come back wiped.
struct WipePool {
  // The two routines are lambdas without captures so that they convert to plain function pointers.
  // They cannot reach the object, hence the static counters, which one pool at a time may use.
  WMPOOL p{};
  static inline int live = 0;
  static inline bool wiped = true;
  WipePool() {
    // Blocks start out zeroed, so any byte that is not zero when the block comes back was written
    // by its user and not wiped.
    p.alloc = [](WMPOOL *, uint32_t len, uint32_t) -> void * {
      live++;
      return calloc(1, len);
    };
    // Looks at the length handed back by the caller. One dirty byte sets wiped to false, and it
    // stays false until the next SetUp.
    p.free = [](WMPOOL *, void *a, uint32_t len, uint32_t) {
      for (uint32_t i = 0; i < len; i++)
        if (((uint8_t *)a)[i]) wiped = false;
      live--;
      free(a);
    };
  }
};

class Verify : public ::testing::Test {
 protected:
  // Only the system pool word is filled in; the other words stay 0.
  word gcb[GCB_WORDS] = {};
  WipePool pool;
  void SetUp() override {
    gcb[GCB_SYSPOOL] = qw(&pool.p);
    v_global_gcb_anchor = gcb;
    // The counters are static and outlive a test, so each test must reset them.
    WipePool::live = 0;
    WipePool::wiped = true;
  }
  void TearDown() override { v_global_gcb_anchor = nullptr; }
};

TEST_F(Verify, UnknownUserAndEmptyInputAreRefused) {
  EXPECT_EQ(hvverfy("qelnosuchuser", "x"), W_ESYSER);
  EXPECT_EQ(hvverfy("", "x"), W_ESYSER);
  EXPECT_EQ(hvverfy(nullptr, "x"), W_ESYSER);
  EXPECT_EQ(hvverfy("root", nullptr), W_ESYSER);
  // No refusal may keep a block: every one that was taken has to be back in the pool, and wiped.
  EXPECT_EQ(WipePool::live, 0);
  EXPECT_TRUE(WipePool::wiped);
}

TEST_F(Verify, PasswordsOfTestUsers) {
  std::string why;
  // The cases report through a count of failures, which comes back as rc. A negative rc means that
  // the test users could not be set up; the test is then skipped with the reason in why.
  int rc = nsusers::run(
      [&]() {
        struct Case {
          const char *user, *password;
          wrcode rc;
        } cases[] = {
            {"qeltest", nsusers::PASSWORD, W_RCOK},   // the shadow entry, behind "x"
            {"qeltest", "Right-Horse-8", W_ESYSER},
            {"qeltest", "", W_ESYSER},
            {"qelplain", nsusers::PASSWORD, W_RCOK},  // the hash in the password entry
            {"qellocked", nsusers::PASSWORD, W_ESYSER},
            {"qelempty", "", W_ESYSER},                // no password never passes
            {"qelempty", "anything", W_ESYSER},
        };
        int bad = 0;
        // Goes on after a wrong result, so one run names every user that fails. The password
        // itself is not printed.
        for (const Case &c : cases)
          if (hvverfy(c.user, c.password) != c.rc) {
            fprintf(stderr, "hvverfy(%s) wrong\n", c.user);
            bad++;
          }
        // A block that is still out or came back dirty counts as one more failure, whatever the
        // return codes were.
        if (WipePool::live != 0 || !WipePool::wiped) bad++;
        return bad;
      },
      &why);
  if (rc < 0) GTEST_SKIP() << why;
  EXPECT_EQ(rc, 0);
}

std::string read_file(const std::string &path) {
  FILE *f = fopen(path.c_str(), "r");
  if (!f) return "<none>";
  std::string s;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  fclose(f);
  return s;
}

// Waits for every child of the test and gives the exit status of the last.
int reap() {
  // Blocks until waitpid finds no child left, so a test must first close any pipe that a child
  // still reads to its end. A child killed by a signal gives 128 plus the signal number, as in a
  // shell, and -1 means that there was no child.
  int st = 0, last = -1;
  pid_t p;
  while ((p = waitpid(-1, &st, 0)) > 0) last = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return last;
}

class Pipe : public ::testing::Test {
 protected:
  // A writable array, because mkdtemp replaces the six X characters in place.
  char dir[32] = "/tmp/qelpipeXXXXXX";
  void SetUp() override {
    ASSERT_NE(mkdtemp(dir), nullptr);
    // The command runs under the shell named in SHELL; setting it here keeps the tests independent
    // of the user's own shell.
    setenv("SHELL", "/bin/sh", 1);
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so both possible files go first. A test that made
    // neither loses nothing, as the failed unlink is ignored.
    for (const char *f : {"out", "ign"}) unlink((std::string(dir) + "/" + f).c_str());
    rmdir(dir);
  }
};

TEST_F(Pipe, CommandReadsWhatIsWritten) {
  std::string out = std::string(dir) + "/out";
  int fd = hapopen(("cat > " + out).c_str());
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "no other child inherits the pipe";
  ASSERT_EQ(write(fd, "line one\n", 9), 9);
  // cat ends only at the end of its input, so reap would wait forever if this descriptor were
  // still open.
  close(fd);
  EXPECT_EQ(reap(), 0);
  EXPECT_EQ(read_file(out), "line one\n");
}

TEST_F(Pipe, DeadCommandGivesEpipeAndChildrenGetTheDefaultBack) {
  int fd = hapopen("exit 3");
  ASSERT_GE(fd, 0);
  // Waiting first makes the next step certain: once the command has ended, nobody holds the
  // reading end, and the write must fail instead of landing in the pipe buffer.
  EXPECT_EQ(reap(), 3);
  errno = 0;
  // With the default action of SIGPIPE this write would kill the test process, so getting a return
  // value at all is part of the check.
  EXPECT_EQ(write(fd, "x", 1), -1) << "the process lives on";
  EXPECT_EQ(errno, EPIPE);
  close(fd);
  // A command sees SIGPIPE with its default action, whatever the process did.
  std::string ign = std::string(dir) + "/ign";
  // /proc/self is grep's own entry. An ignored signal stays ignored across exec while a handler is
  // reset to the default, so the mask shows whether the ignoring was passed on.
  fd = hapopen(("grep SigIgn /proc/self/status > " + ign).c_str());
  ASSERT_GE(fd, 0);
  close(fd);
  reap();
  std::string line = read_file(ign);
  // rfind with position 0 matches only at the start of the line.
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  // Skips the 7 characters of "SigIgn:"; strtoull passes over the white space that follows.
  unsigned long long mask = strtoull(line.c_str() + 7, nullptr, 16);
  // Signal n is bit n - 1 of the mask: SIGPIPE is 13 on Linux, so the bit tested is 0x1000.
  EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u);
  // So does the child of any fork.
  pid_t pid = fork();
  // The child only reads its current action and reports it as its exit status. It leaves through
  // _exit so that it does not run the test program's exit handlers or flush its buffers a second
  // time.
  if (pid == 0) {
    struct sigaction sa;
    sigaction(SIGPIPE, nullptr, &sa);
    _exit(sa.sa_handler == SIG_DFL ? 0 : 1);
  }
  EXPECT_EQ(reap(), 0);
}

TEST_F(Pipe, ShellThatCannotRunEndsWith127) {
  setenv("SHELL", "/nonexistent/shell", 1);
  int fd = hapopen("true");
  // hapopen still returns a descriptor: that the shell cannot be run shows only in the child's
  // exit status, 127.
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(reap(), 127);
  EXPECT_EQ(hapopen(nullptr), -1);
}

int idle_calls;
void idle_routine() { idle_calls++; }

TEST(SocketIdle, CalledOnlyWhenTheFacilityOffersIt) {
  word gcb[GCB_WORDS] = {};
  word anchors[21] = {};
  // The facility exists but its idle routine is null, which is the third case below.
  VQSOCKET sock{nullptr};
  v_global_gcb_anchor = gcb;
  // Each step adds one link of the chain from the GCB to the routine, and a call at each gap must
  // return without doing anything.
  wqskidle();  // no anchors
  gcb[GCB_EXTANCH] = qw(anchors);
  wqskidle();  // no socket facility
  anchors[VA_ANCHOR_SOCKET] = qw(&sock);
  wqskidle();  // no idle routine
  EXPECT_EQ(idle_calls, 0);
  sock.idle = idle_routine;
  wqskidle();
  EXPECT_EQ(idle_calls, 1);
  v_global_gcb_anchor = nullptr;
  // Both calls run with no global control block set, since the anchor was cleared just before.
  EXPECT_EQ(hartrcs(), 0);
  hartrcf();
}

}  // namespace
