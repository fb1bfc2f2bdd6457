// Status journals over the stand-in kernel library (loaded with dlopen and
// booted as the executable does): lines gathered from the library's methods,
// passed on, copied, and turned into the running task's return-code list,
// also with lines written from several library threads at once.
#include "wrint.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace {

// The directory comes from QEL_ZN_DIR. When it is unset the path is the relative zn/znmk.so, which
// dlopen resolves against the working directory, so the test must then start where zn is found.
std::string zn_path() {
  const char *d = getenv("QEL_ZN_DIR");
  return std::string(d ? d : "zn") + "/znmk.so";
}

// The static handle loads the library once per process, and a failed load is not tried again,
// while znBoot runs at each call. A failed load or a missing symbol gives null, which SetUp
// asserts on.
zn_handle *boot_zn() {
  static void *lib = dlopen(zn_path().c_str(), RTLD_LAZY);
  zn_boot_fn b = lib ? (zn_boot_fn)dlsym(lib, "znBoot") : nullptr;
  char err[128];
  int len = 127;
  return b ? b(0, nullptr, err, &len) : nullptr;
}

// A pool over malloc whose first two words are its allocate and free routines.
struct TestPool {
  // Must stay the first member: the two routines get a WMPOOL address and cast it back to TestPool
  // to reach live.
  WMPOOL p{};
  std::map<void *, uint32_t> live;
  TestPool() {
    p.alloc = [](WMPOOL *pool, uint32_t len, uint32_t) -> void * {
      // A zero-length request gets the marker address 1, which never enters live. The free routine
      // skips 0 and 1 for that reason.
      if (len == 0) return (void *)1;
      void *a = calloc(1, len);
      ((TestPool *)pool)->live[a] = len;
      return a;
    };
    p.free = [](WMPOOL *pool, void *addr, uint32_t, uint32_t) {
      if ((uintptr_t)addr <= 1) return;
      ((TestPool *)pool)->live.erase(addr);
      free(addr);
    };
  }
  ~TestPool() {
    for (auto &b : live) free(b.first);
  }
};

// Widens each char to one character and adds the terminating zero, so size() is one more than the
// text length: "name" gives 5. Callers that need the length pass size() - 1.
std::vector<zn_char32> c32(const std::string &s) {
  std::vector<zn_char32> v(s.begin(), s.end());
  v.push_back(0);
  return v;
}

class Journal : public ::testing::Test {
 protected:
  word gcb[GCB_WORDS] = {};
  zn_handle *h = nullptr;
  TestPool inserts, states, taskpool;
  WR_GCB g{};
  WTTCB *task = nullptr;

  void SetUp() override {
    h = boot_zn();
    ASSERT_NE(h, nullptr);
    // wrtinit takes just the task and finds the state pool through this anchor and the GCB_WRGCB
    // word, so both have to be set before it runs.
    v_global_gcb_anchor = gcb;
    gcb[GCB_ZNHANDLE] = qw(h);
    g.pool = &inserts.p;
    g.statepool = &states.p;
    g.nls = h->nls;
    // Texts are queued as 32-bit characters and reach the list as Latin-1 bytes. A character
    // outside Latin-1 therefore fails in the dump, not when it is queued.
    g.outconv = h->ops->converter_create(h, ZN_ENC_CHAR32, ZN_ENC_LATIN1);
    word attrs1[6] = {0x40010000u, 0, 0, 0, 0, 0};
    word attrs2[4] = {0, 1, 1, 0x40000000u};
    // The slots are not interchangeable: slot 0 becomes a journal's msgreg, and slot 1 is where a
    // journal is found by its regid.
    g.registry[0] = h->ops->registry_create(h, attrs1, sizeof attrs1);
    g.registry[1] = h->ops->registry_create(h, attrs2, sizeof attrs2);
    gcb[GCB_WRGCB] = qw(&g);
    task = (WTTCB *)calloc(1, sizeof(WTTCB));
    task->self = qw(task);
    task->heappool = &taskpool.p;
    ASSERT_EQ(wrtinit(task), 0);
    // Makes this the running task. The list calls used below, such as wrlstlt and wradle, take no
    // task and work on the one named here.
    gcb[GCB_WTSELF] = qw(task);
  }
  // Undoes SetUp in dependency order: wrtterm needs the task block still allocated, and the
  // converter goes before the handle that created it. It also runs when SetUp stopped at its first
  // assertion, where task and h are still null.
  void TearDown() override {
    if (task) wrtterm(task);
    free(task);
    if (h) {
      zn_converter *c = (zn_converter *)g.outconv;
      if (c) c->head.destroy(c);
      h->head.destroy(h);
    }
    v_global_gcb_anchor = nullptr;
    unsetenv("ZNTEST_FAIL");
  }
  // The converted name is freed when this returns, so a journal must hold its own copy. Without a
  // name a null pointer is passed, not an empty string.
  NEVO *make(const char *name = nullptr, NEVO *err = nullptr) {
    auto n = c32(name ? name : "");
    return wrjnlc(err, name ? n.data() : nullptr);
  }
  static int status(NEVO *j, int sev, uint32_t st) { return znlStatusToJnl((zn_journal *)j, sev, (int)st); }
  // The text is handed over as the format itself, so it must hold no percent sign: there are no
  // arguments behind it.
  static int message(NEVO *j, int sev, const std::string &text) {
    auto t = c32(text);
    return znlMessageToJnl((zn_journal *)j, sev, t.data(), (int)text.size());
  }
  // The running task's list: {code, first insert as text}, oldest first.
  std::vector<std::pair<word, std::string>> list() {
    std::vector<std::pair<word, std::string>> v;
    int32_t last = 0;
    if (wrlstlt(&last) != 0) return v;
    // wrlstlt gives the index of the current entry, one past the newest recorded one. After three
    // recorded codes last is 3 and indexes 0 to 2 are read, leaving out inserts still pending.
    for (int32_t i = 0; i < last; i++) {
      WR_ENTINFO *e = nullptr;
      if (wrgtlet(i, &e) != 0) continue;
      const void *a = nullptr;
      int32_t n = 0;
      // The length of a dumped line's insert counts its terminating zero, which is why the
      // expected texts append '\0'.
      std::string text = wrgtsub(e, 0, &a, &n) == 0 ? std::string((const char *)a, n) : "<none>";
      v.push_back({e->code, text});
    }
    return v;
  }
  // Dumps and records the code given back, as a caller does.
  wrcode dump(NEVO *j) {
    wrcode code = 0;
    wrcode rc = wrjnlDumpToList(j, &code);
    // The dump leaves the last line's code to its caller, with that line's inserts pending in the
    // current entry. Without wradle the newest line would be missing from the list.
    if (rc == 0 && code) wradle(code);
    return rc;
  }
};

using Entries = std::vector<std::pair<word, std::string>>;

TEST_F(Journal, ObjectLayoutAndMethods) {
  NEVO *j = make("named");
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(memcmp(j->eye, "nevo", 4), 0);
  EXPECT_EQ(memcmp(j->eye2, "ffff", 4), 0);
  ASSERT_NE(j->name, nullptr);
  EXPECT_EQ(j->name[0], (zn_char32)'n');
  EXPECT_EQ(j->name[5], 0u);
  EXPECT_EQ(j->dump, wrjnlDumpToList);
  EXPECT_EQ(j->registered, 1u);
  EXPECT_EQ(j->msgreg, g.registry[0]);
  EXPECT_EQ(g.dumprtn, (void *)wrjnlDumpToList) << "the first journal installs the dump routine";
  // The array starts with method number 2, hence the 2 taken off each constant.
  EXPECT_EQ((void *)j->method[ZN_JNL_STS2JNL - 2], (void *)wrjnlStatusToJnl);
  EXPECT_EQ((void *)j->method[ZN_JNL_CONFIG - 2], (void *)wrjnlConfig);
  EXPECT_EQ(wrjnlConcat(j), (int)ZN_NOOP);
  // Registered under its identity until it is destroyed.
  zn_registry *reg = (zn_registry *)g.registry[1];
  zn_journal *found = nullptr;
  // Saved now because the journal cannot be read after wrjnlDestroy, while the second lookup still
  // needs the identity.
  word id = j->regid;
  EXPECT_EQ(reg->op9(reg, id, &found), 0);
  EXPECT_EQ(found, (zn_journal *)j);
  EXPECT_EQ(wrjnlDestroy(j), 0);
  EXPECT_EQ(reg->op9(reg, id, &found), (int)ZN_NOTFOUND);
  // Not a journal.
  word junk[27] = {};
  EXPECT_EQ(wrjnlFlush((NEVO *)junk), (int)WRJNL_NOTJNL);
  EXPECT_EQ(wrjnlDumpToList((NEVO *)junk, nullptr), WRJNL_NOTJNL);
}

TEST_F(Journal, ThreeLinesDumpedAsOneFailureAndItsContinuations) {
  NEVO *j = make();
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(status(j, 2, 0x803FC002u), 0);
  EXPECT_EQ(message(j, 3, "second line"), 0);
  EXPECT_EQ(status(j, 4, 0x803FC00Bu), 0);
  EXPECT_EQ(wrjnlHasData(j), 1);
  wrcode code = 0;
  ASSERT_EQ(wrjnlDumpToList(j, &code), 0);
  // 0x803FC00B with bit 0x40000000 added is 0xC03FC00B. With that bit wradle appends to the list;
  // a code without it would empty the list first.
  EXPECT_EQ((uint32_t)code, 0xC03FC00Bu) << "the third status, as a continuation";
  EXPECT_EQ(wrjnlHasData(j), 0);
  wradle(code);
  // A message carries no status of its own and is recorded under 0x803FC0CD, here 0xC03FC0CD
  // because it follows another line.
  EXPECT_EQ(list(), (Entries{{0x803FC002u, std::string("The kernel library is out of memory.") + '\0'},
                             {0xC03FC0CDu, std::string("second line") + '\0'},
                             {0xC03FC00Bu, std::string("The value was not found.") + '\0'}}));
  wrjnlDestroy(j);
}

TEST_F(Journal, MessagesFormatTheirInserts) {
  NEVO *j = make();
  ASSERT_NE(j, nullptr);
  // %s takes a zn_char32 string and %a a plain char string. The arguments are variadic, so the
  // compiler does not catch a mix-up.
  auto fmt = c32("%s=%d (%04X) %a %%");
  auto word32 = c32("name");
  ASSERT_EQ(znlMessageToJnl((zn_journal *)j, 1, fmt.data(), (int)fmt.size() - 1, word32.data(), -7, 0xBEEF,
                            "bytes"),
            0);
  zn_char32 buf[64];
  int n = 0;
  ASSERT_EQ(znlMessageToBuf((zn_journal *)j, buf, 64, &n, fmt.data(), (int)fmt.size() - 1, word32.data(), 12,
                            0x1F, "b"),
            0);
  // Here n leaves out the terminating zero, unlike the insert lengths in the list.
  EXPECT_EQ(std::string(buf, buf + n), "name=12 (001F) b %");
  ASSERT_EQ(znlStatusToBuf((zn_journal *)j, buf, 64, &n, (int)0x803FC004u), 0);
  EXPECT_EQ(std::string(buf, buf + n), "The operation is not supported by this object.");
  // A status without a message text is formatted as eight hexadecimal digits: 0x12345 gives
  // 00012345.
  ASSERT_EQ(znlStatusToBuf((zn_journal *)j, buf, 64, &n, 0x12345), 0);
  EXPECT_EQ(std::string(buf, buf + n), "Status 00012345.");
  ASSERT_EQ(dump(j), 0);
  // One entry, from the single ToJnl call: the three ToBuf calls format into buf and queue
  // nothing.
  EXPECT_EQ(list(), (Entries{{0x803FC0CDu, std::string("name=-7 (BEEF) bytes %") + '\0'}}));
  wrjnlDestroy(j);
}

TEST_F(Journal, MessageLongerThan1024CharactersIsRefused) {
  NEVO *j = make();
  ASSERT_NE(j, nullptr);
  std::string text(1025, 'x');
  EXPECT_EQ((uint32_t)message(j, 1, text), (uint32_t)ZN_JNL_TOOLONG);
  EXPECT_EQ(wrjnlHasData(j), 0) << "nothing is queued";
  // substr(1) leaves 1,024 characters, the longest text accepted. The dump then gives up the last
  // one to make room for the zero.
  EXPECT_EQ(message(j, 1, text.substr(1)), 0);
  ASSERT_EQ(dump(j), 0);
  auto l = list();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].second.size(), 1024u) << "1,023 characters and the terminating zero";
  wrjnlDestroy(j);
}

TEST_F(Journal, ConfigPassesQueuedLinesOnOldestFirst) {
  NEVO *src = make(), *dst = make();
  ASSERT_TRUE(src && dst);
  message(src, 1, "one");
  status(src, 2, 0x803FC00Bu);
  message(src, 3, "three");
  EXPECT_EQ(wrjnlConfig(src, 0, 0, dst), 0) << "without the flag nothing changes";
  EXPECT_EQ(wrjnlHasData(src), 1);
  EXPECT_EQ(wrjnlConfig(src, ZN_JNL_CFG_DEST, 0, src), (int)ZN_BADARG) << "never its own destination";
  // Setting the destination moves the three queued lines at once, so src is empty before "four"
  // arrives and the order on dst holds.
  EXPECT_EQ(wrjnlConfig(src, ZN_JNL_CFG_DEST, 0, dst), 0);
  EXPECT_EQ(wrjnlHasData(src), 0);
  message(src, 1, "four");  // passed through at once
  EXPECT_EQ(wrjnlHasData(src), 0);
  ASSERT_EQ(dump(dst), 0);
  EXPECT_EQ(list(), (Entries{{0x803FC0CDu, std::string("one") + '\0'},
                             {0xC03FC00Bu, std::string("The value was not found.") + '\0'},
                             {0xC03FC0CDu, std::string("three") + '\0'},
                             {0xC03FC0CDu, std::string("four") + '\0'}}));
  // src still has dst as its destination, so it is destroyed first and never points to a journal
  // that is gone.
  wrjnlDestroy(src);
  wrjnlDestroy(dst);
}

TEST_F(Journal, FlushWithoutDestinationEmptiesAndTeeCopies) {
  NEVO *j = make(), *tee = make(), *dst = make();
  ASSERT_TRUE(j && tee && dst);
  // A start value other than null shows that wrjnlTee really stores null when there was no earlier
  // tee.
  NEVO *old = (NEVO *)1;
  EXPECT_EQ(wrjnlTee(j, tee, &old), 0);
  EXPECT_EQ(old, nullptr);
  message(j, 1, "copied");
  EXPECT_EQ(wrjnlFlush(j), 0);
  EXPECT_EQ(wrjnlHasData(j), 0);
  EXPECT_EQ(wrjnlHasData(tee), 1);
  EXPECT_EQ(wrjnlTee(j, nullptr, &old), 0);
  EXPECT_EQ(old, tee);
  // Flush with a destination passes the lines on.
  message(tee, 1, "second");
  // With the flag set and a null destination there is nowhere to pass lines on to, so "copied" and
  // "second" stay queued.
  wrjnlConfig(tee, ZN_JNL_CFG_DEST, 0, nullptr);
  EXPECT_EQ(wrjnlHasData(tee), 1);
  tee->dest = dst;  // set directly: Config would pass them on at once
  EXPECT_EQ(wrjnlFlush(tee), 0);
  EXPECT_EQ(wrjnlHasData(tee), 0);
  ASSERT_EQ(dump(dst), 0);
  EXPECT_EQ(list(), (Entries{{0x803FC0CDu, std::string("copied") + '\0'},
                             {0xC03FC0CDu, std::string("second") + '\0'}}));
  wrjnlDestroy(j);
  wrjnlDestroy(tee);
  wrjnlDestroy(dst);
}

TEST_F(Journal, DumpFailures) {
  NEVO *j = make();
  ASSERT_NE(j, nullptr);
  // A character the session encoding does not hold.
  auto t = c32("x");
  t[0] = 0x4E00;
  ASSERT_EQ(znlMessageToJnl((zn_journal *)j, 1, t.data(), 1), 0);
  // Queued behind the line that cannot be converted, to show that the dump also frees lines it
  // never got to.
  message(j, 1, "after");
  wrcode code = 0;
  EXPECT_EQ(wrjnlDumpToList(j, &code), WRJNL_BADCHAR);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(wrjnlHasData(j), 0) << "every line is freed after a failure too";
  // A line without a text keeps its status, and one before it is recorded.
  word rec[2] = {0, 0};
  ASSERT_EQ(wrjnlStatusToJnl(j, 1 | ZN_SEV_TEXT, (int)0x803FC009u, rec), 0);
  ASSERT_EQ(wrjnlStatusToJnl(j, 1 | ZN_SEV_TEXT, (int)0x803FC00Bu, rec), 0);
  ASSERT_EQ(wrjnlDumpToList(j, &code), 0);
  EXPECT_EQ((uint32_t)code, 0xC03FC00Bu);
  wradle(code);
  auto l = list();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].first, 0x803FC009u);
  EXPECT_EQ(l[1].first, 0xC03FC00Bu);
  wrjnlDestroy(j);
}

// One per thread, reached through the thread's argument, so it must outlive the thread. The thread
// writes refused, and the test reads it after waiting for the exit event.
struct Writer {
  NEVO *j;
  zn_handle *h;
  int id;
  int lines;
  std::atomic<int> *done;
  wrcode refused;
};

void writer_entry(void *arg) {
  Writer *w = (Writer *)arg;
  auto fmt = c32("t%d n%d");
  // 7 is the length of "t%d n%d" without its zero. The thread and line numbers let the test check
  // order after the dump.
  for (int i = 0; i < w->lines; i++) znlMessageToJnl((zn_journal *)w->j, 1, fmt.data(), 7, w->id, i);
  // A library thread whose user word is 1 cannot dump.
  zn_thread *self = w->h->ops->thread_current(w->h);
  self->user = 1;
  wrcode code = 0;
  // The refusal must leave the queue alone: the main thread later expects 4 * 150 = 600 lines.
  w->refused = wrjnlDumpToList(w->j, &code);
  self->user = 0;
  w->done->fetch_add(1);
}

TEST_F(Journal, MethodsCalledFromSeveralLibraryThreadsAtOnce) {
  NEVO *j = make();
  ASSERT_NE(j, nullptr);
  enum { THREADS = 4, LINES = 150 };
  std::atomic<int> done{0};
  Writer w[THREADS];
  zn_event *ev[THREADS];
  zn_thread *th[THREADS];
  for (int k = 0; k < THREADS; k++) {
    w[k] = {j, h, k, LINES, &done, 0};
    ev[k] = h->ops->event_create(h, nullptr, 0, "writer end");
    zn_thread_attrs at{};
    at.entry = writer_entry;
    at.arg = &w[k];
    at.exit_event = ev[k];
    at.stack_size = 262144;
    th[k] = h->ops->thread_create(h, &at, 0, "writer");
    ASSERT_NE(th[k], nullptr);
  }
  zn_thread *waiter = (zn_thread *)h->default_wait;
  // Waits for one event at a time, so the order in which the threads end does not matter. After
  // the loop each writer has finished and its fields can be read.
  for (int k = 0; k < THREADS; k++) {
    void *objs[1] = {ev[k]};
    int index = -1;
    ASSERT_EQ(waiter->wait(waiter, 1, objs, &index, 1, 0), 0);
  }
  ASSERT_EQ(done.load(), (int)THREADS);
  for (int k = 0; k < THREADS; k++) EXPECT_EQ(w[k].refused, W_ESYSER);
  ASSERT_EQ(dump(j), 0);
  auto l = list();
  ASSERT_EQ(l.size(), (size_t)THREADS * LINES) << "no line lost";
  // Next line number expected from each thread. Lines of different threads may mix freely, but "t2
  // n5" passes only while next[2] is 5, so a gap, repeat or swap within a thread shows up.
  int next[THREADS] = {};
  for (auto &e : l) {
    int t = -1, n = -1;
    ASSERT_EQ(sscanf(e.second.c_str(), "t%d n%d", &t, &n), 2) << e.second;
    ASSERT_TRUE(t >= 0 && t < THREADS);
    EXPECT_EQ(n, next[t]) << "each thread's lines in its own order";
    next[t] = n + 1;
  }
  wrjnlDestroy(j);
  for (auto *e : ev) e->head.destroy(e);
  for (auto *t : th) t->head.destroy(t);
}

// A journal that cannot be made reports to the error journal: the library
// reports the creations it was given the journal for (the pool, the pool's
// lock, the journal's lock), the supervisor the rest (the journal's storage,
// its registration). Counts: the error journal itself takes the first pool,
// two locks, two allocations and the first registration.
TEST_F(Journal, FailuresReportedToTheErrorJournal) {
  for (const char *fail : {"pool_create:2", "lock_create:3", "lock_create:4", "pool_alloc:3",
                           "registry_register:2"}) {
    SCOPED_TRACE(fail);
    // TearDown clears ZNTEST_FAIL, so setenv has to follow it, and SetUp then boots with the
    // failure in place. The framework's own TearDown ends the last round.
    TearDown();
    setenv("ZNTEST_FAIL", fail, 1);
    SetUp();
    NEVO *err = make("errors");
    ASSERT_NE(err, nullptr);
    // With pool_alloc:3, for example, "errors" takes allocations 1 and 2, and the third, made for
    // "second", fails.
    EXPECT_EQ(make("second", err), nullptr);
    ASSERT_EQ(dump(err), 0);
    EXPECT_EQ(list(), (Entries{{0x803FC002u, std::string("The kernel library is out of memory.") + '\0'}}))
        << "one report, severity 4";
    wrjnlDestroy(err);
  }
}

}  // namespace
