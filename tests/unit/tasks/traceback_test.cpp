// Tracebacks over the frame-pointer chain, the labels of frames, the jump
// back out of a walk that faults, the deferred callbacks the event task
// runs, and the message cache of internal texts.
#include <dlfcn.h>
#include <pthread.h>
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <sys/auxv.h>
#include <ucontext.h>
#include <stdarg.h>
#include <sys/mman.h>
#include <algorithm>
#include <string>
#include <vector>
#include "world.h"
#include "options.h"
#include "../../../tasks/vtlocal.h"

using namespace world;

// The loader's lookups and the thread library's stack query, counted: the
// walk must make none.
int loader_calls;
extern "C" {
int __real_dladdr(const void *, Dl_info *);
int __real_dladdr1(const void *, Dl_info *, void **, int);
int __real_dl_iterate_phdr(int (*)(struct dl_phdr_info *, size_t, void *), void *);
int __real_dlinfo(void *, int, void *);
int __wrap_dladdr(const void *a, Dl_info *i) {
  __atomic_add_fetch(&loader_calls, 1, __ATOMIC_SEQ_CST);
  return __real_dladdr(a, i);
}
int __wrap_dladdr1(const void *a, Dl_info *i, void **x, int f) {
  __atomic_add_fetch(&loader_calls, 1, __ATOMIC_SEQ_CST);
  return __real_dladdr1(a, i, x, f);
}
int __wrap_dl_iterate_phdr(int (*cb)(struct dl_phdr_info *, size_t, void *), void *d) {
  __atomic_add_fetch(&loader_calls, 1, __ATOMIC_SEQ_CST);
  return __real_dl_iterate_phdr(cb, d);
}
int __wrap_dlinfo(void *h, int r, void *a) {
  __atomic_add_fetch(&loader_calls, 1, __ATOMIC_SEQ_CST);
  return __real_dlinfo(h, r, a);
}
// The thread library's stack query reads a file and takes locks for the
// main thread: counted with the loader's calls.
int __real_pthread_getattr_np(pthread_t, pthread_attr_t *);
int __wrap_pthread_getattr_np(pthread_t t, pthread_attr_t *a) {
  __atomic_add_fetch(&loader_calls, 1, __ATOMIC_SEQ_CST);
  return __real_pthread_getattr_np(t, a);
}
}

namespace {

std::vector<std::string> lines;
int32_t record_line(const char *format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  lines.push_back(buf);
  return 0;
}

void array_catcher(int s, siginfo_t *info, void *uc) {
  zn_sigentry *a = gcb_ptr<zn_sigentry>(GCB_SIGHANDLERS);
  a[s].handler(s, info, uc);
}

struct Traceback : ::testing::TestWithParam<int> {
  struct sigaction saved{};
  word savedslot = 0;
  void SetUp() override {
    boot(GetParam());
    lines.clear();
    savedslot = yp_vector()[YP_SLOG];
    yp_vector()[YP_SLOG] = qw((void *)record_line);
    struct sigaction a;
    memset(&a, 0, sizeof a);
    a.sa_sigaction = array_catcher;
    a.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&a.sa_mask);
    sigaction(SIGSEGV, &a, &saved);
  }
  void TearDown() override {
    sigaction(SIGSEGV, &saved, nullptr);
    yp_vector()[YP_SLOG] = savedslot;
    shutdown();
  }
};

// Kept out of line, so that each has a frame of its own for the walker to
// name.
extern "C" __attribute__((noinline)) int tb_inner(char *buf, size_t room, const char *start) {
  int r = vttrcbkb(1, "Title", 50, start, 0, 0, buf, room, "|");
  __asm__ volatile("" ::: "memory");
  return r;
}
extern "C" __attribute__((noinline)) int tb_outer(char *buf, size_t room, const char *start) {
  int r = tb_inner(buf, room, start);
  __asm__ volatile("" ::: "memory");
  return r;
}

}  // namespace

TEST(TracebackLabel, FormsOfALabel) {
  struct {
    QELTBFRAME f;
    const char *want;
  } cases[] = {
      {{"m", "f", "s", "g", 0x1000, 16, 0, 0, 0, 0}, "m:f:s:g+0x10"},
      {{"m", nullptr, nullptr, "g", 0x1000, 0, 0, 0, 0, 0}, "m:g"},
      {{nullptr, nullptr, nullptr, "g", 0x1000, 0, 0, 0, 0, 0}, "g"},
      {{"m", nullptr, nullptr, nullptr, 0x1234abcd, 4, 0, 0, 0, 0}, "m:0x1234abcd(?)"},
  };
  char buf[64];
  for (auto &c : cases) {
    qeltb_label(buf, sizeof buf, &c.f);
    EXPECT_STREQ(c.want, buf);
  }
  qeltb_label(buf, sizeof buf, nullptr);
  EXPECT_STREQ("0x?(?)", buf);
  // A room too small keeps a terminated prefix.
  qeltb_label(buf, 4, &cases[0].f);
  EXPECT_STREQ("m:f", buf);
}

// The walk of the calling task names its callers, innermost first.
TEST_P(Traceback, OwnWalkNamesTheCallers) {
  char buf[1000];
  tb_outer(buf, sizeof buf, nullptr);
  std::string s = buf;
  ASSERT_EQ(0u, s.find("Title\n\n")) << s;
  size_t in = s.find(":tb_inner+0x"), out = s.find(":tb_outer+0x");
  EXPECT_NE(std::string::npos, in) << s;
  EXPECT_NE(std::string::npos, out) << s;
  EXPECT_LT(in, out) << s;
}

// Labels go from the host encoding into the session encoding; with the two
// the same, or either unknown, they are written as they are.
TEST_P(Traceback, LabelsAreTranscodedIntoTheSessionEncoding) {
  struct {
    int32_t host, session;
    const char *want;
  } cases[] = {
      {29, 29, ":tb_inner+0x"},
      {29, 97, "\x7a\xa3\x82\x6d\x89\x95\x95\x85\x99\x4e\xf0\xa7"},  // EBCDIC 1047
      {0, 97, ":tb_inner+0x"},
  };
  WZTXGCB *tx = vztx_gcb();
  ASSERT_NE(nullptr, tx);
  const int32_t host = tx->hostenc, session = tx->session;
  for (auto &c : cases) {
    tx->hostenc = c.host;
    tx->session = c.session;
    char buf[1000];
    tb_outer(buf, sizeof buf, nullptr);
    EXPECT_NE(std::string::npos, std::string(buf).find(c.want)) << c.host << "->" << c.session;
    EXPECT_EQ(0u, std::string(buf).find("Title\n\n"));  // the title is the caller's own text
  }
  tx->hostenc = host;
  tx->session = session;
}

// The limit of frames, a start function that no frame has, task 0.
TEST_P(Traceback, LimitsStartFunctionAndNoTask) {
  char buf[1000];
  vttrcbkb(1, nullptr, 1, nullptr, 0, 0, buf, sizeof buf, "|");
  std::string one = buf;
  EXPECT_EQ(1, (int)std::count(one.begin(), one.end(), '|')) << one;
  vttrcbkb(1, "T", 50, "no_such_function", 0, 0, buf, sizeof buf, "|");
  EXPECT_STREQ("T\n\nNo Traceback Available|", buf);
  vttrcbkb(1, nullptr, 50, "tb_", 0, 0, buf, sizeof buf, "|");
  EXPECT_STREQ("No Traceback Available|", buf);
  // The walk passes frames up to the one whose name begins with the start
  // text and lists the frames behind it.
  tb_outer(buf, sizeof buf, "tb_in");
  EXPECT_EQ(0u, std::string(buf).find("Title\n\n")) << buf;
  EXPECT_EQ(std::string::npos, std::string(buf).find("tb_inner")) << buf;
  EXPECT_NE(std::string::npos, std::string(buf).find(":tb_outer+0x")) << buf;
  EXPECT_EQ(0, vttrcbk(0, "Task Traceback", 50, nullptr, 0, 0));
  EXPECT_EQ(1, vt_trace_back(0, buf, sizeof buf, "\n", nullptr));
  EXPECT_TRUE(lines.empty());
  // To the log: the title, an empty line, then a line a frame.
  vttrcbk(1, "Task Traceback", 3, nullptr, 0, 0);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_LE(lines.size(), 5u);
  EXPECT_EQ("Task Traceback", lines[0]);
  EXPECT_EQ("", lines[1]);
}

// A task that waits: in user-context mode its saved frame starts its walk;
// on a thread of its own it has no frame that can be read.
TEST_P(Traceback, WaitingTaskFromItsSavedFrame) {
  static WTECB go;
  wtgclr(&go);
  Task t;
  spawn(t, "WAITER", 5, [] {
    WTECB *l[1] = {&go};
    wtgwait(nullptr, 1, 1, l);
  });
  wttimer(10, 0, nullptr);
  char buf[1000];
  EXPECT_EQ(0, vt_trace_back(t.id, buf, sizeof buf, "\n", nullptr));
  std::string s = buf;
  EXPECT_NE(std::string::npos, s.find("Traceback Name[WAITER  ]")) << s;
  size_t frames = std::count(s.begin(), s.end(), '\n');
  if (GetParam() == WT_MODE_CONTEXTS) EXPECT_GT(frames, 4u) << s;
  else EXPECT_EQ(4u, frames) << s;  // the title's own lines only
  wtgpost(&go, 0);
  join({&t});
}

// A frame link that the bounds cannot catch (the task's stack said to hold
// an unreadable page): the fault goes back to the walk, which ends the
// traceback; the task goes on, with no fault counted.
TEST_P(Traceback, FaultInsideTheWalkJumpsBack) {
  long pg = sysconf(_SC_PAGESIZE);
  char *area = (char *)mmap(nullptr, 2 * pg, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, (void *)area);
  WTTCB *me = vt_tcb(1);
  char *base = me->stackbase;
  word size = me->stacksize;
  me->stackbase = area;
  me->stacksize = 2 * pg;
  char buf[200];
  word fp = qw(area) + 64;
  vttrcbkb(1, "T", 50, nullptr, fp, 0x1234, buf, sizeof buf, "|", fp);
  me->stackbase = base;
  me->stacksize = size;
  munmap(area, 2 * pg);
  std::string s = buf;
  EXPECT_EQ(0u, s.find("T\n\n")) << s;
  EXPECT_NE(std::string::npos, s.find("No Traceback Available|")) << s;
  EXPECT_EQ(0u, me->nestfault);
  EXPECT_EQ(0u, me->tbrecov);
}

// Deferred callbacks: queued from a task, run by the event task in list
// order (newest first), each once.
std::vector<std::pair<word, word>> called;
void cb(word a, word b) { called.push_back({a, b}); }
TEST_P(Traceback, DeferredCallbacksRunInTheEventTask) {
  called.clear();
  WTTGCB *tg = vt_tgcb();
  EXPECT_EQ((int)WTSBDHDL, vtaddcb(&tg->sg.cblist, nullptr, 0, 0));
  ASSERT_EQ(0, vtaddcb(&tg->sg.cblist, cb, 1, 10));
  ASSERT_EQ(0, vtaddcb(&tg->sg.cblist, cb, 2, 20));
  EXPECT_TRUE(called.empty());
  for (int i = 0; i < 5 && called.size() < 2; i++) wttimer(10, 0, nullptr);
  std::vector<std::pair<word, word>> want = {{2, 20}, {1, 10}};
  EXPECT_EQ(want, called);
  EXPECT_EQ(nullptr, tg->sg.cblist);
  // A private list runs where it is asked to.
  WTCBNODE *mine = nullptr;
  vtaddcb(&mine, cb, 3, 30);
  vtexeccb(&mine);
  EXPECT_EQ(3u, called.back().first);
  EXPECT_EQ(nullptr, mine);
  EXPECT_EQ(0, vt_check_wqs());
}

// The message cache: texts by number in a 2,048-byte area; a text that no
// longer fits is given back uncached; numbers outside the slots are not
// cached.
TEST_P(Traceback, MessageCacheKeepsTexts) {
  WTTGCB *tg = vt_tgcb();
  EXPECT_EQ(2048u, tg->msgcache[0]);
  EXPECT_EQ(nullptr, vt_msgcache_get(141));
  char text[] = "SYSTEM DEADLOCK DETECTED.";
  const char *kept = vt_msgcache_put(141, text);
  EXPECT_NE(text, kept);
  text[0] = 'X';  // the cache holds its own copy
  EXPECT_STREQ("SYSTEM DEADLOCK DETECTED.", vt_msgcache_get(141));
  EXPECT_EQ(kept, vt_msgcache_get(141));
  EXPECT_EQ(vt_msgcache_get(141), vvthmsg(141));  // no read once cached
  std::string big(1000, 'a');
  EXPECT_NE(big.c_str(), vt_msgcache_put(1, big.c_str()));
  EXPECT_NE(big.c_str(), vt_msgcache_put(2, big.c_str()));
  // 26 + 2 x 1,001 bytes used: a third does not fit and is not cached.
  EXPECT_EQ(big.c_str(), vt_msgcache_put(3, big.c_str()));
  EXPECT_EQ(nullptr, vt_msgcache_get(3));
  EXPECT_EQ(26u + 2 * 1001u, tg->msgcache[2]);
  const char *small = vt_msgcache_put(4, "fits");
  EXPECT_STREQ("fits", vt_msgcache_get(4));
  EXPECT_EQ(small, vt_msgcache_get(4));
  EXPECT_EQ(text, vt_msgcache_put(-1, text));
  EXPECT_EQ(text, vt_msgcache_put(100000, text));
  EXPECT_EQ(nullptr, vt_msgcache_get(100000));
  EXPECT_STREQ("SYSTEM DEADLOCK DETECTED.", vt_msgcache_get(141));
}

namespace {
// A fault: an undefined instruction, whose handler walks the task from the
// faulting context and resumes after it.
char fault_buf[1000];
int calls_in_walk = -1;
void walk_on_fault(int, siginfo_t *, void *p) {
  ucontext_t *uc = (ucontext_t *)p;
  greg_t *r = uc->uc_mcontext.gregs;
  int before = __atomic_load_n(&loader_calls, __ATOMIC_SEQ_CST);
  vttrcbkb(1, "F", 50, nullptr, (word)r[REG_ESP], (word)r[REG_EIP], fault_buf, sizeof fault_buf,
           "|", (word)r[REG_EBP]);
  calls_in_walk = __atomic_load_n(&loader_calls, __ATOMIC_SEQ_CST) - before;
  r[REG_EIP] += 2;  // past the ud2
}
extern "C" __attribute__((noinline)) void tb_faulter(void) {
  volatile int local[4];  // a frame of its own
  local[0] = 1;
  __asm__ volatile("ud2" ::: "memory");
  local[1] = local[0];
}
extern "C" __attribute__((noinline)) void tb_fault_outer(void) {
  tb_faulter();
  __asm__ volatile("" ::: "memory");
}
}  // namespace

// The walk inside a fault handler names the frames from the record made
// outside it: no call into the dynamic loader, the main program labelled
// by its own name.
TEST_P(Traceback, WalkFromAFaultMakesNoLoaderCall) {
  loader_calls = 0;
  qeltb_refresh();
  EXPECT_GT(loader_calls, 0);  // the counting is live
  struct sigaction a, old;
  memset(&a, 0, sizeof a);
  a.sa_sigaction = walk_on_fault;
  a.sa_flags = SA_SIGINFO;
  sigemptyset(&a.sa_mask);
  sigaction(SIGILL, &a, &old);
  fault_buf[0] = 0;
  calls_in_walk = -1;
  tb_fault_outer();
  sigaction(SIGILL, &old, nullptr);
  EXPECT_EQ(0, calls_in_walk);
  std::string s = fault_buf;
  size_t in = s.find("tasks_traceback:tb_faulter+0x"), out = s.find("tasks_traceback:tb_fault_outer+0x");
  EXPECT_NE(std::string::npos, in) << s;
  EXPECT_NE(std::string::npos, out) << s;
  EXPECT_LT(in, out) << s;
  // The walks of the other tests make none either.
  loader_calls = 0;
  char buf[1000];
  tb_outer(buf, sizeof buf, nullptr);
  EXPECT_NE(std::string::npos, std::string(buf).find(":tb_inner+0x")) << buf;
  EXPECT_EQ(0, loader_calls);
}

// The record names an address as the loader's own lookup does: object and
// exported symbol (the program's own, the C library's, the kernel's page).
TEST_P(Traceback, RecordNamesAsTheLoaderDoes) {
  word vsys = (word)getauxval(AT_SYSINFO);
  const word addrs[] = {qw((void *)&tb_outer) + 3, qw((void *)&qeltb_label) + 1,
                        qw((void *)&snprintf) + 2, qw((void *)&sigaction), qw((void *)&dlopen) + 4,
                        vsys, vsys + 1};
  for (word ip : addrs) {
    if (!ip) continue;
    QELTBFRAME f;
    ASSERT_TRUE(qeltb_task(&f, vt_tcb(1), 1, ip, 0));
    ASSERT_TRUE(qeltb_next(&f));
    Dl_info info;
    const ElfW(Sym) *sym = nullptr;
    ASSERT_NE(0, __real_dladdr1((void *)(uintptr_t)ip, &info, (void **)&sym, RTLD_DL_SYMENT));
    std::string module = info.dli_fname ? info.dli_fname : "";
    module = module.substr(module.rfind('/') + 1);
    EXPECT_EQ(module, f.module ? f.module : "") << std::hex << ip;
    if (info.dli_sname && sym && sym->st_size) {
      EXPECT_STREQ(info.dli_sname, f.function) << std::hex << ip;
      EXPECT_EQ(ip - qw(info.dli_saddr), f.offset);
    }
  }
}

namespace {
char image_buf[1000];
int walk_into_buffer(void *) {
  image_buf[0] = 0;
  return vttrcbkb(1, nullptr, 50, nullptr, 0, 0, image_buf, sizeof image_buf, "|");
}
using image_call = int (*)(int (*)(void *), void *);
}  // namespace

// An image loaded after start: opened behind the record's back its frames
// go unnamed (the walk asks the loader nothing); loaded as the system
// loads images, its exported and its hidden routines are named.
TEST_P(Traceback, ImageLoadedAfterStartIsNamed) {
  void *h = dlopen(TBIMAGE, RTLD_NOW);
  ASSERT_NE(nullptr, h) << dlerror();
  image_call call = (image_call)dlsym(h, "tb_image_call");
  ASSERT_NE(nullptr, call);
  call(walk_into_buffer, nullptr);
  std::string s = image_buf;
  EXPECT_EQ(std::string::npos, s.find("tb_image_call")) << s;
  EXPECT_NE(std::string::npos, s.find("(?)|")) << s;
  dlclose(h);

  PIDB p;
  memset(&p, 0, sizeof p);
  p.type = VI_OS;
  VI_INFO *(*entry)(word *, PIDB *) = nullptr;
  ASSERT_EQ(0, hiload(TBIMAGE, &p, &entry));
  call = (image_call)dlsym(p.loader, "tb_image_call");
  ASSERT_NE(nullptr, call);
  call(walk_into_buffer, nullptr);
  s = image_buf;
  size_t in = s.find("|libtbimage.so:tb_image_inner+0x"), out = s.find("|libtbimage.so:tb_image_call+0x");
  EXPECT_NE(std::string::npos, in) << s;
  EXPECT_NE(std::string::npos, out) << s;
  EXPECT_LT(in, out) << s;
  EXPECT_NE(std::string::npos, s.find("walk_into_buffer")) << s;
  EXPECT_EQ(0, hipurge(&p));
}

INSTANTIATE_TEST_SUITE_P(Modes, Traceback, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return i.param == WT_MODE_CONTEXTS ? "contexts" : "threads";
                         });
