// The print vector: the supervisor's writers, the deferred log queue and its
// replay, the console writer, a session layer's install and return, set-up
// and the fatal exit.
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "options.h"
#include "memory.h"
#include <unistd.h>

namespace {

// A pool over malloc that can be told to fail and keeps the balance of
// bytes handed out, so that a free with the wrong length shows.
struct TestPool {
  WMPOOL pool;
  int failafter = -1;  // allocations left before failing; -1 never fails
  long balance = 0;
};
TestPool *g_tp;

void *tp_alloc(WMPOOL *, uint32_t len, uint32_t) {
  if (g_tp->failafter == 0) return nullptr;
  if (g_tp->failafter > 0) g_tp->failafter--;
  g_tp->balance += len;
  return malloc(len ? len : 1);
}
void tp_free(WMPOOL *, void *p, uint32_t len, uint32_t) {
  g_tp->balance -= len;
  free(p);
}

// Runs f with standard output going to a file and returns what it wrote.
template <class Fn> std::string Captured(Fn f) {
  fflush(stdout);
  FILE *tmp = tmpfile();
  int saved = dup(1);
  dup2(fileno(tmp), 1);
  f();
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string s;
  rewind(tmp);
  char b[256];
  size_t n;
  while ((n = fread(b, 1, sizeof b, tmp)) > 0) s.append(b, n);
  fclose(tmp);
  return s;
}

// A session layer's routines record what they were handed.
std::vector<std::string> g_seen;
int32_t sess_log(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  char b[512];
  fmt(b, 511, format, (int32_t)strlen(format), (const word *)(const void *)ap);
  va_end(ap);
  g_seen.push_back(std::string("session:") + b);
  return 0;
}
int32_t rec_logh(void *handle, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  const char *text = va_arg(ap, const char *);
  va_end(ap);
  g_seen.push_back(std::string(format) + "|" + text);
  return 0;
}
int32_t other_cons(const char *, ...) { return 0; }

class PrintVector : public ::testing::Test {
 protected:
  word gcb[GCB_WORDS] = {};
  word pv[YP_SLOTS] = {};
  YRGCB reg;
  WYR_DESC desc;
  word vagc[VAGC_WORDS] = {};
  TestPool tp;
  word *saved_anchor = nullptr;
  void SetUp() override {
    memset(&reg, 0, sizeof reg);
    memset(&desc, 0, sizeof desc);
    reg.desc = &desc;
    tp.pool.alloc = &tp_alloc;
    tp.pool.free = &tp_free;
    g_tp = &tp;
    saved_anchor = v_global_gcb_anchor;
    v_global_gcb_anchor = gcb;
    gcb[GCB_PRINTV] = qw(pv);
    gcb[GCB_YRGCB] = qw(&reg);
    gcb[GCB_SYSPOOL] = qw(&tp.pool);
    gcb[GCB_VAGC] = qw(vagc);
    g_seen.clear();
    vyinitbc();
  }
  void TearDown() override {
    EXPECT_EQ(tp.balance, 0) << "pool storage not given back with its lengths";
    v_global_gcb_anchor = saved_anchor;
  }
  int Queued() {
    int n = 0;
    for (YP_LOGNODE *q = reg.yp.queue.first; q; q = q->next) n++;
    return n;
  }
};

TEST_F(PrintVector, EarlySetUp) {
  EXPECT_TRUE(reg.flags & YR_FEARLYPV);
  EXPECT_EQ(pv[YP_SLOG], qw((void *)&vvypslog));
  EXPECT_EQ(pv[YP_SMLOG], qw((void *)&vvypmlog));
  EXPECT_EQ(pv[YP_SMSTR], qw((void *)&vvypmstr));
  EXPECT_EQ(pv[YP_SLOG2], qw((void *)&vvyps));
  EXPECT_EQ(pv[YP_SLOGH], qw((void *)&vvypsnlgh));
  EXPECT_EQ(pv[YP_SLOGH2], qw((void *)&vvypsnh));
  EXPECT_EQ(pv[YP_SMLOGH], qw((void *)&vvypmrlgh));
  EXPECT_EQ(pv[YP_SMSTRH], qw((void *)&vvypmrsth));
  EXPECT_EQ(pv[YP_SLSTR], qw((void *)&vvypslstr));
  EXPECT_EQ(pv[YP_SSTR], qw((void *)&vvypsstr));
  EXPECT_EQ(pv[YP_SCONS], qw((void *)&vvytocons));
  EXPECT_EQ(pv[1], 0u);
  // A slot already filled keeps its routine; slot 58 is always the console writer.
  pv[YP_SLOG] = qw((void *)&sess_log);
  pv[YP_SCONS] = qw((void *)&other_cons);
  vyinitbc();
  EXPECT_EQ(pv[YP_SLOG], qw((void *)&sess_log));
  EXPECT_EQ(pv[YP_SCONS], qw((void *)&vvytocons));
}

TEST_F(PrintVector, LogIsQueuedUntilSync) {
  std::string out = Captured([] {
    EXPECT_EQ(vvypslog("one %d", 1), 5);
    EXPECT_EQ(vvyps("two"), 3);
    EXPECT_EQ(vvypsnlgh(nullptr, "%s", "three"), 5);
    EXPECT_EQ(vvypsnh(nullptr, "four%n"), 6);
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(Queued(), 4);
  out = Captured([] { vypsync(); });
  EXPECT_EQ(out, "\none 1\ntwo\nthree\nfour\n");
  EXPECT_EQ(Queued(), 0);
  EXPECT_EQ(reg.yp.queue.last, nullptr);
  EXPECT_TRUE(reg.flags & YR_FLOGDIRECT);
  out = Captured([] { vvypslog("%2zlater"); });  // straight to the terminal now
  EXPECT_EQ(out, "\nWARNING: later");
  EXPECT_EQ(Queued(), 0);
}

// A line too long for the 511 bytes keeps its message: the inserts are cut
// to the longest length that fits, all alike. Only a message text that does
// not fit by itself is dropped.
TEST_F(PrintVector, TooLongInsertIsCut) {
  std::string full(511, 'x');
  EXPECT_EQ(vvypslog(full.c_str()), -1);
  EXPECT_EQ(Queued(), 0);
  std::string fits(510, 'y');
  EXPECT_EQ(vvypslog("%s", fits.c_str()), 510);
  EXPECT_EQ(Queued(), 1);
  EXPECT_EQ(vvypslog("%s", full.c_str()), 510);
  std::string two(400, 'a'), three(400, 'b');
  EXPECT_EQ(vvypslog("%1zVALUE %s FOR %s!", two.c_str(), three.c_str()), 509);
  EXPECT_EQ(vvypslog("<%.600s>", full.c_str()), 510);
  std::string out = Captured([] { vypsync(); });
  const std::string cut = "ERROR: VALUE " + std::string(245, 'a') + " FOR " + std::string(245, 'b') + "!";
  EXPECT_EQ(out, "\n" + fits + "\n" + std::string(510, 'x') + "\n" + cut + "\n<" +
                     std::string(508, 'x') + ">");
}

TEST_F(PrintVector, OutOfMemoryFlushesTheQueue) {
  vvypslog("kept");
  tp.failafter = 1;  // the node of the next text, not its copy
  std::string out = Captured([] { vvypslog("lost"); });
  // The queue was replayed, the new text lost, and the shortage told.
  EXPECT_EQ(out, "\nkept\nUNABLE TO OBTAIN MEMORY");
  EXPECT_TRUE(reg.flags & YR_FLOGDIRECT);
  EXPECT_EQ(Queued(), 0);
}

TEST_F(PrintVector, NoTerminal) {
  reg.yp.noterminal = 1;
  EXPECT_EQ(vvchecknoterminal(nullptr), 1);
  vvypslog("quiet");
  EXPECT_EQ(Captured([] { vypsync(); }), "");
  EXPECT_EQ(Queued(), 0);
  reg.yp.noterminal = 0;
  EXPECT_EQ(vvchecknoterminal(nullptr), 0);
}

TEST_F(PrintVector, NoSystemPoolYet) {
  gcb[GCB_SYSPOOL] = 0;
  EXPECT_EQ(Captured([] { vvypslog("early"); }), "\nearly");  // not lost
}

TEST_F(PrintVector, ConsoleWriterGoesToTheLog) {
  pv[YP_SLOGH] = qw((void *)&rec_logh);
  EXPECT_EQ(vvytocons("name %s", "a%sb"), 9);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0], "%s|name a%sb");  // formatted once; the text goes on as an insert
  pv[YP_SLOGH] = qw((void *)&vvypsnlgh);
  vvytocons("c %d", 3);
  EXPECT_EQ(Captured([] { vypsync(); }), "\nc 3");
}

TEST_F(PrintVector, WritersIntoBuffers) {
  char b[512];
  EXPECT_EQ(vvypsstr(b, 30, "%d-%d", 1, 2), 3);
  EXPECT_EQ(std::string(b), "1-2");
  EXPECT_EQ(vvypslstr(nullptr, b, 511, "ab%dcd", 4, 7), 3);
  EXPECT_EQ(std::string(b), "ab7");
  EXPECT_EQ(vvypsstr(b, 3, "abc"), -1);
  // Kernel texts (component 2040 and above) are "%s" with the text as insert.
  EXPECT_EQ(vvypmstr(b, 511, 2040, 5, "kernel says"), 11);
  EXPECT_EQ(std::string(b), "kernel says");
  EXPECT_EQ(vvypmrsth(nullptr, b, 511, 2041, 1, "x"), 1);
  // Start-up messages (component 14) are built in and formatted with their inserts.
  EXPECT_EQ(vvypmstr(b, 511, 14, 1), 23);
  EXPECT_EQ(std::string(b), "UNABLE TO OBTAIN MEMORY");
  EXPECT_EQ(vvypmrsth(nullptr, b, 511, 14, 43, "NOSUCH"), 43);
  EXPECT_EQ(std::string(b), "ERROR: UNRECOGNIZED QEL OPTION NAME, NOSUCH");
  // A message that cannot be read gives an empty result 0.
  strcpy(b, "junk");
  EXPECT_EQ(vvypmstr(b, 511, 1, 3), 0);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(vvypmrsth(nullptr, b, 511, 3, 9), 0);
  // Each failed read names its message in the log.
  EXPECT_EQ(Captured([] { vypsync(); }),
            "\nERROR:  UNABLE TO ACCESS MESSAGE 1.3\nERROR:  UNABLE TO ACCESS MESSAGE 3.9");
}

TEST_F(PrintVector, MessagesToTheLog) {
  EXPECT_EQ(vvypmlog(2040, 1, "from the kernel"), 15);
  EXPECT_EQ(vvypmrlgh(nullptr, 2042, 2, "second"), 6);
  // Unreadable: nothing written but the library's own line naming the message.
  EXPECT_EQ(vvypmlog(1, 3), -1);
  EXPECT_EQ(Queued(), 3);
  EXPECT_EQ(vvypmrlgh(nullptr, 14, 34), 43);
  EXPECT_GT(vvypmrlgh(nullptr, 14, 62, "Too many open files"), 0);
  EXPECT_EQ(Captured([] { vypsync(); }),
            "\nfrom the kernel\nsecond\nERROR:  UNABLE TO ACCESS MESSAGE 1.3"
            "\nELEMENT BEING FREED DOES NOT BELONG IN POOL"
            "\n\nERROR:  HIPATH FAILURE, Too many open files.\n");
}

TEST_F(PrintVector, SessionLayerInstallsAndReturns) {
  vyinitad();
  vvypslog("before the session");
  word vec[58] = {};
  vec[YP_SLOG] = qw((void *)&sess_log);
  vec[1] = 0x1234;
  EXPECT_EQ(wysxrtn(13, vec), 0);
  EXPECT_TRUE(reg.flags & YR_FSESSION);
  EXPECT_TRUE(reg.flags & YR_FENTERED);
  EXPECT_FALSE(reg.flags & (YR_FEARLYPV | YR_FENDED));
  EXPECT_EQ(pv[YP_SLOG], qw((void *)&sess_log));  // the session's own slot 0 stays
  EXPECT_EQ(pv[1], 0x1234u);
  EXPECT_EQ(pv[YP_SMLOG], qw((void *)&vvypmlog));  // empty slots get the supervisor's back
  EXPECT_EQ(pv[YP_SLSTR], 0u);                     // 56 and 57 keep what the vector gave
  EXPECT_EQ(pv[YP_SCONS], qw((void *)&vvytocons));  // 58 is never copied
  ASSERT_EQ(g_seen.size(), 1u);                    // the queue went to the session
  EXPECT_EQ(g_seen[0], "session:before the session");
  EXPECT_EQ(Queued(), 0);

  EXPECT_EQ(wysxrtn(-13, vec), 0);
  EXPECT_FALSE(reg.flags & YR_FSESSION);
  EXPECT_TRUE(reg.flags & YR_FENDED);
  EXPECT_EQ(pv[YP_SLOG], qw((void *)&vvypslog));  // not active: the supervisor's writer
}

TEST_F(PrintVector, RegistryDelegation) {
  WYR_PNODE node = {};
  desc.pass = &node;
  word vec[58] = {};
  EXPECT_EQ(wysxrtn(9, vec), 0);
  EXPECT_TRUE(reg.flags & YR_FDELEGATED);
  EXPECT_EQ(desc.pass, nullptr);
  EXPECT_EQ(pv[YP_SLOG], qw((void *)&vvypslog));  // no session yet: the writers come back
  EXPECT_EQ(wysxrtn(-9, vec), 0);
  EXPECT_FALSE(reg.flags & YR_FDELEGATED);
}

TEST_F(PrintVector, ForeignConsoleWriter) {
  vagc[VAGC_HOSTFLAGS] = 0x40000000u;  // background run
  pv[YP_SLOG] = qw((void *)&sess_log);
  vyinitad();
  EXPECT_EQ(pv[YP_SCONS], qw((void *)&vvypslog));
  EXPECT_TRUE(reg.flags & YR_FFOREIGNCONS);
  EXPECT_EQ(pv[YP_SLOG], qw((void *)&vvypslog));  // fixed again
  for (int k = 0; k < 10; k++) EXPECT_NE(reg.yp.saved[k], 0u);
  word vec[58] = {};
  vec[YP_SLOG] = qw((void *)&sess_log);
  wysxrtn(13, vec);
  EXPECT_EQ(pv[YP_SCONS], qw((void *)&sess_log));  // follows the session's slot 0
  wysxrtn(-13, vec);
  EXPECT_EQ(pv[YP_SCONS], qw((void *)&vvypslog));  // the saved slot-0 writer
}

TEST_F(PrintVector, ShutDownWritesAnEmptyText) {
  EXPECT_EQ(vyinit(), 0);
  vyterm();
  EXPECT_EQ(Queued(), 1);
  EXPECT_EQ(Captured([] { vypsync(); }), "\n");
}

TEST_F(PrintVector, FatalExit) {
  EXPECT_EXIT(
      {
        dup2(2, 1);
        vvypslog("queued first");
        wynever((wrcode)0x80000805u, "VTEST", "boom");
      },
      ::testing::ExitedWithCode(1),
      "queued first\n\nFATAL ERROR: WRCODE=80000805, MODULE='VTEST': boom\n");
}

}  // namespace
