// The stand-in kernel library as its callers see it: loaded with dlopen,
// booted through "znBoot", reached only through the handle and its objects.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <iconv.h>
#include <stdarg.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <stdlib.h>
#include <ucontext.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "zn.h"

namespace {

// QEL_ZN_DIR names the directory of the library; without it the path is relative to the working
// directory of the test run.
std::string zn_path() {
  const char *d = getenv("QEL_ZN_DIR");
  return std::string(d ? d : "zn") + "/znmk.so";
}

// The library is opened once and the static handle is kept, so the tests that boot through here
// share one loaded copy. Null means that the library or its entry was not found.
zn_boot_fn boot_entry() {
  static void *lib = dlopen(zn_path().c_str(), RTLD_LAZY);
  return lib ? (zn_boot_fn)dlsym(lib, "znBoot") : nullptr;
}

// Sets a variable for the life of a scope. The destructor removes it and does not bring back an
// earlier value. A local one is gone before the fixture's TearDown destroys the handle.
struct EnvVar {
  std::string name;
  EnvVar(const char *n, const char *v) : name(n) { setenv(n, v, 1); }
  ~EnvVar() { unsetenv(name.c_str()); }
};

// Booting is left to each test instead of SetUp, because the ZNTEST_ variables have to be in the
// environment before the boot. TearDown destroys whatever handle h still holds.
class Zn : public ::testing::Test {
 protected:
  zn_handle *h = nullptr;
  const zn_ops *ops = nullptr;
  // Stores the handle and its operation table in the fixture. On failure both are null, so a test
  // has to assert the result before it uses ops.
  zn_handle *boot() {
    char err[128] = "";
    // The length excludes the closing zero, so 127 is the most that a buffer of 128 can take.
    int len = 127;
    zn_boot_fn b = boot_entry();
    EXPECT_NE(b, nullptr);
    if (!b) return nullptr;
    h = b(0, nullptr, err, &len);
    ops = h ? h->ops : nullptr;
    return h;
  }
  void SetUp() override {}
  void TearDown() override {
    // A test that destroys the handle itself must set h to null, or it would be destroyed a second
    // time here.
    if (h) h->head.destroy(h);
  }
  // Reads a value as a 32-bit integer. The store takes names as 32-bit characters with a count,
  // and the size in bytes goes in by address. The caller gets the return code, with 0 for success.
  int cfg_get_int(const char *name, int32_t *v) {
    zn_char32 n[64];
    int len = zn_c32(n, 64, name);
    uint32_t size = 4;
    return ops->config_get(h, n, len, ZN_CFG_INT32, v, &size);
  }
};

TEST(ZnLibrary, ExportsOnlyTheBootEntry) {
  void *lib = dlopen(zn_path().c_str(), RTLD_LAZY);
  ASSERT_NE(lib, nullptr) << dlerror();
  EXPECT_NE(dlsym(lib, "znBoot"), nullptr);
  // These names must stay hidden, so that callers can reach the library through the handle alone.
  for (const char *internal : {"zn_thread_create", "zn_config_get", "zn_hook_fail", "zn_ops_table"})
    EXPECT_EQ(dlsym(lib, internal), nullptr) << internal;
  // Gives back the reference taken by this test's own dlopen; one held by boot_entry is counted
  // separately.
  dlclose(lib);
}

TEST_F(Zn, HandleHasItsPinnedWords) {
  ASSERT_NE(boot(), nullptr);
  // The tag is four bytes without a closing zero, hence memcmp and not a string comparison.
  EXPECT_EQ(memcmp(h->head.tag, "ZNH ", 4), 0);
  EXPECT_EQ(h->head.handle, h);
  EXPECT_NE(h->head.destroy, nullptr);
  EXPECT_EQ(h->loader_handle, nullptr);
  ASSERT_NE(h->default_wait, nullptr);
  EXPECT_NE(((zn_thread *)h->default_wait)->wait, nullptr);
  // Every operation is there.
  const void *const *slot = (const void *const *)ops;
  // Walks the table as an array of pointers, which holds as long as zn_ops has nothing but
  // pointer-sized entries. The count comes from the type, so an added operation is checked too.
  for (size_t i = 0; i < sizeof(zn_ops) / sizeof(void *); i++) EXPECT_NE(slot[i], nullptr) << i;
}

TEST_F(Zn, BootErrorTextIsCutToTheCallersRoom) {
  EnvVar e("ZNTEST_BOOT_ERROR", "0123456789abcdef");
  char err[32];
  // The fill makes sure that the closing zero found by the string comparison was written by the
  // boot and was not there before.
  memset(err, 'x', sizeof err);
  int len = 10;
  EXPECT_EQ(boot_entry()(0, nullptr, err, &len), nullptr);
  // The length is passed both ways: 10 goes in as room, and 10 comes back as the length of the
  // text cut from 16 characters.
  EXPECT_EQ(len, 10);
  EXPECT_STREQ(err, "0123456789");
}

TEST_F(Zn, BadTestConfigurationFailsTheBoot) {
  // The value is not a number, so the boot must fail and name the variable in its error text.
  EnvVar e("ZNTEST_CONFIG", "host.startingstacksize=lots");
  char err[128] = "";
  int len = 127;
  EXPECT_EQ(boot_entry()(0, nullptr, err, &len), nullptr);
  EXPECT_NE(std::string(err).find("ZNTEST_CONFIG"), std::string::npos);
}

// ---- threads, events, waits ----

struct ThreadProbe {
  zn_handle *h;
  zn_thread *seen_self = nullptr;
  // Starts at 1 so that the 0 expected later must have been read from the thread object.
  word seen_user = 1;
  int code = 0;
  int after_exit = 0;
  size_t stack = 0;
};

// Runs on the new thread and records what it sees there. The probe belongs to the test's stack
// frame, so the test must wait for the thread before it leaves.
void probe_entry(void *arg) {
  ThreadProbe *p = (ThreadProbe *)arg;
  p->seen_self = p->h->ops->thread_current(p->h);
  pthread_attr_t a;
  // This glibc call reports the attributes of the running thread, so the size is that of the real
  // stack and not of the request. The attribute object must be destroyed afterwards.
  pthread_getattr_np(pthread_self(), &a);
  pthread_attr_getstacksize(&a, &p->stack);
  pthread_attr_destroy(&a);
  if (p->seen_self) {
    p->seen_user = p->seen_self->user;
    // Exit on the thread's own object does not come back; the code given here is the one posted to
    // the exit event.
    p->seen_self->exit(p->seen_self, p->code);
  }
  p->after_exit = 1;  // never reached when the exit works
}

TEST_F(Zn, ThreadRunsWithItsStackAndPostsItsExitCode) {
  ASSERT_NE(boot(), nullptr);
  EXPECT_EQ(ops->thread_current(h), nullptr) << "a thread the library did not create";
  zn_event *ev = ops->event_create(h, nullptr, 0, "exit");
  ASSERT_NE(ev, nullptr);
  ThreadProbe p{h};
  p.code = 42;
  zn_thread_attrs at{};
  at.entry = probe_entry;
  at.arg = &p;
  at.exit_event = ev;
  // 524288 + 65536 = 589824 bytes, which the probe must find exactly, without rounding or an added
  // guard area.
  at.stack_size = 524288 + 65536;
  zn_thread *t = ops->thread_create(h, &at, 0, "probe");
  ASSERT_NE(t, nullptr);
  void *objs[1] = {ev};
  int index = -1;
  zn_thread *w = (zn_thread *)h->default_wait;
  // The fifth argument 1 with time-out 0 waits without a limit. The event is posted when the
  // thread ends, so the probe's fields can be read after this.
  ASSERT_EQ(w->wait(w, 1, objs, &index, 1, 0), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(ev->read(ev), 42);
  EXPECT_EQ(p.seen_self, t);
  EXPECT_EQ(p.seen_user, 0u);
  EXPECT_EQ(p.after_exit, 0);
  EXPECT_EQ(p.stack, 524288u + 65536u);
  EXPECT_NE(t->pthread, 0u);
  EXPECT_EQ(t->head.destroy(t), 0);
  ev->head.destroy(ev);
}

// An exit asked for from outside must neither end the caller nor set the code: the event reads 0
// from the plain return, not the 9 passed by the test.
TEST_F(Zn, ExitOfAnotherThreadComesBack) {
  ASSERT_NE(boot(), nullptr);
  zn_event *ev = ops->event_create(h, nullptr, 0, "exit");
  ThreadProbe p{h};
  zn_thread_attrs at{};
  at.entry = [](void *) { /* returns: an exit with 0 */ };
  at.exit_event = ev;
  zn_thread *t = ops->thread_create(h, &at, 0, "short");
  ASSERT_NE(t, nullptr);
  t->exit(t, 9);  // not the caller's own thread: returns
  void *objs[1] = {t};  // a thread object is posted when it ends
  int index = -1;
  zn_thread *w = (zn_thread *)h->default_wait;
  // The wait has a limit this time, so a thread object that is not posted fails the test and does
  // not hang it.
  ASSERT_EQ(w->wait(w, 1, objs, &index, 0, 5000), 0);
  EXPECT_EQ(ev->read(ev), 0);
  t->head.destroy(t);
  ev->head.destroy(ev);
  (void)p;
}

TEST_F(Zn, WaitGivesTheIndexOrTimesOut) {
  ASSERT_NE(boot(), nullptr);
  zn_event *e[3];
  for (auto &x : e) x = ops->event_create(h, nullptr, 0, "e");
  zn_thread *w = (zn_thread *)h->default_wait;
  void *objs[3] = {e[0], e[1], e[2]};
  int index = -1;
  EXPECT_EQ((uint32_t)w->wait(w, 3, objs, &index, 0, 0), ZN_TIMEDOUT) << "time-out 0 without flag looks only";
  EXPECT_EQ((uint32_t)w->wait(w, 3, objs, &index, 0, 30), ZN_TIMEDOUT);
  // The post may come before or after the wait begins. Both orders must work, since a posted event
  // stays posted until it is reset.
  std::thread poster([&] { e[2]->post(e[2], 7); });
  EXPECT_EQ(w->wait(w, 3, objs, &index, 1, 0), 0);
  poster.join();
  // The index is the 0-based place in the array of the object that ended the wait.
  EXPECT_EQ(index, 2);
  EXPECT_EQ(e[2]->read(e[2]), 7);
  // Reset also clears the posted code, so the 7 reads as 0 afterwards.
  EXPECT_EQ(e[2]->reset(e[2]), 0);
  EXPECT_EQ(e[2]->read(e[2]), 0);
  void *bad[1] = {nullptr};
  EXPECT_EQ((uint32_t)w->wait(w, 1, bad, &index, 0, 0), ZN_BADARG);
  for (auto &x : e) x->head.destroy(x);
}

TEST_F(Zn, LocksExcludeEachOther) {
  ASSERT_NE(boot(), nullptr);
  zn_lock *l = ops->lock_create(h, nullptr, "external export lock");
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->obtain(l, 0, 1), 0);
  uint32_t other = 0;
  // The attempt comes from a second thread because exclusion is between threads. It has to return
  // busy at once: if it waited for the lock, the join would hang.
  std::thread t([&] { other = (uint32_t)l->obtain(l, 0, 0); });
  t.join();
  EXPECT_EQ(other, ZN_BUSY);
  EXPECT_EQ(l->release(l), 0);
  EXPECT_EQ(l->obtain(l, 0, 0), 0);
  EXPECT_EQ(l->release(l), 0);
  EXPECT_EQ(l->head.destroy(l), 0);
}

// ---- pools ----

uint32_t usable(void *a) { return (((word *)a)[-1] & ~7u) - 8; }

struct BlockWalk { int blocks = 0; uint32_t chunk_bytes = 0; };
// Follows the ring of blocks from the pool's list head. Word 0 of a block is the address of the
// next one, and an empty pool's head points to itself. Word 3 holds the size with flags in its low
// three bits, of which 16 bytes are the block's own header.
BlockWalk walk(zn_pool *p) {
  BlockWalk w;
  word *head = &p->blocks;
  for (word *b = qp<word>(head[0]); b != head; b = qp<word>(b[0])) {
    w.blocks++;
    w.chunk_bytes += (b[3] & ~7u) - 16;
    // A damaged ring might not lead back to the head, so the walk gives up after 10000 blocks.
    if (w.blocks > 10000) break;
  }
  return w;
}

// Checks the memory layout and not just the calls, because the helpers read the words in front of
// an allocation and in the block headers directly.
TEST_F(Zn, PoolBlocksFollowThePinnedLayout) {
  ASSERT_NE(boot(), nullptr);
  zn_pool_request rq{0, 0, 0};
  zn_pool *p = ops->pool_create(h, &rq, nullptr, "qel wm pool");
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->lock, nullptr);
  EXPECT_EQ(walk(p).blocks, 0);
  std::vector<void *> got;
  for (uint32_t len : {1u, 8u, 13u, 100u, 4096u}) {
    void *a = p->alloc(p, len, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_GE(usable(a), len);
    // The usable size is the length rounded up to a multiple of 8: 1 and 8 give 8, 13 gives 16,
    // 100 gives 104 and 4096 stays 4096.
    EXPECT_LT(usable(a), len + 8);
    got.push_back(a);
  }
  BlockWalk w = walk(p);
  EXPECT_EQ(w.blocks, 5);
  uint32_t sum = 0;
  // Each allocation adds its 8-byte header: 16 + 16 + 24 + 112 + 4104 = 4272 bytes.
  for (void *a : got) sum += usable(a) + 8;
  EXPECT_EQ(w.chunk_bytes, sum);
  // The pool's total also counts the five 16-byte block headers: 4272 + 80 = 4352.
  EXPECT_EQ(p->total, sum + 5 * 16);
  EXPECT_EQ(p->free(p, got[2]), 0);
  EXPECT_EQ(walk(p).blocks, 4);
  // The address is only handed back and not read, since its memory is no longer the test's.
  EXPECT_NE(p->free(p, got[2]), 0) << "a second free is refused";
  int local = 0;
  EXPECT_NE(p->free(p, &local), 0) << "an address of no block is refused";
  // Reallocation keeps the contents, or not with no-copy.
  memcpy(got[0], "A", 1);
  void *r = p->realloc(p, got[0], 5000, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(*(char *)r, 'A');
  // Without copying and with clearing, the 'A' kept by the previous step must be gone.
  void *z = p->realloc(p, r, 9000, ZN_ALLOC_NOCOPY | ZN_ALLOC_ZERO);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(*(char *)z, 0);
  // Both reallocations replaced a block and added none: five allocated less one freed leaves four.
  EXPECT_EQ(walk(p).blocks, 4);
  // Four blocks are still allocated; destroying the pool takes them along and succeeds.
  EXPECT_EQ(p->head.destroy(p), 0);
}

TEST_F(Zn, FixedPoolReusesElementsAndCountsThem) {
  ASSERT_NE(boot(), nullptr);
  // The second field is the element size. The 10 asked for becomes 16 usable bytes for each
  // element.
  zn_pool_request rq{ZN_POOL_FIXED | ZN_POOL_UNSAFE, 10, 0};
  zn_pool *p = ops->pool_create(h, &rq, nullptr, "qel wm pool");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->lock, nullptr) << "a pool that is not thread-safe has no lock";
  EXPECT_EQ(p->attrs, rq.attrs);
  void *a = p->alloc(p, 999, 0);  // the length is the element size
  void *b = p->alloc(p, 1, 0);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(usable(a), 16u);
  // The difference of these two record words is the number of elements in use: 2 here and 1 after
  // the free.
  EXPECT_EQ(p->record[27] - p->record[26], 2u);
  EXPECT_EQ(p->free(p, a), 0);
  EXPECT_EQ(p->record[27] - p->record[26], 1u);
  void *c = p->alloc(p, 12, ZN_ALLOC_ZERO);
  EXPECT_EQ(c, a) << "the freed element is reused";
  // Three allocations have been made, yet there are two blocks, because the freed element went
  // back into use and no new block was taken.
  EXPECT_EQ(walk(p).blocks, 2);
  p->head.destroy(p);
}

TEST_F(Zn, ZeroPoolClearsEveryAllocation) {
  ASSERT_NE(boot(), nullptr);
  zn_pool_request rq{ZN_POOL_ZERO, 0, 0};
  zn_pool *p = ops->pool_create(h, &rq, nullptr, "Stack Block pool");
  // Each round dirties the memory before freeing it, so a later round that gets the same address
  // sees zeros only if the pool clears it again.
  for (int i = 0; i < 4; i++) {
    unsigned char *a = (unsigned char *)p->alloc(p, 64, 0);
    ASSERT_NE(a, nullptr);
    for (int k = 0; k < 64; k++) ASSERT_EQ(a[k], 0);
    memset(a, 0xAB, 64);
    p->free(p, a);
  }
  p->head.destroy(p);
}

// ---- configuration ----

TEST_F(Zn, ConfigurationStoreKeepsTypedValues) {
  ASSERT_NE(boot(), nullptr);
  zn_char32 n[64];
  int len = zn_c32(n, 64, "host.startingstacksize");
  int32_t v = -5;
  uint32_t size = 4;
  EXPECT_NE(ops->config_get(h, n, len, ZN_CFG_INT32, &v, &size), 0);
  EXPECT_EQ(v, -5) << "an absent value leaves the caller's untouched";
  int32_t set = 4096;
  ASSERT_EQ(ops->config_set(h, n, len, ZN_CFG_INT32, &set, 4), 0);
  EXPECT_EQ(cfg_get_int("host.startingstacksize", &v), 0);
  EXPECT_EQ(v, 4096);
  int64_t v64 = 0;
  // The value was stored as 32 bits; reading it as 64 bits needs room for 8 bytes and widens it.
  size = 8;
  EXPECT_EQ(ops->config_get(h, n, len, ZN_CFG_INT64, &v64, &size), 0);
  EXPECT_EQ(v64, 4096);
  EXPECT_EQ(ops->config_delete(h, n, len), 0);
  EXPECT_NE(cfg_get_int("host.startingstacksize", &v), 0);
  EXPECT_NE(ops->config_delete(h, n, len), 0);

  // Strings: a get without a buffer gives the length.
  zn_char32 key[32], val[16], out[16];
  int klen = zn_c32(key, 32, "SSLPVTKEYPASS");
  int vlen = zn_c32(val, 16, "secret");
  // Sizes are in bytes while names are counted in characters: six characters of text make 24
  // bytes.
  ASSERT_EQ(ops->config_set(h, key, klen, ZN_CFG_STR32, val, vlen * 4), 0);
  size = 0;
  // With no buffer the call reports that and still sets the size to the 24 bytes needed, so a
  // caller can ask first and allocate afterwards.
  EXPECT_EQ((uint32_t)ops->config_get(h, key, klen, ZN_CFG_STR32, nullptr, &size), ZN_NOBUFFER);
  EXPECT_EQ(size, (uint32_t)vlen * 4);
  size = sizeof out;
  ASSERT_EQ(ops->config_get(h, key, klen, ZN_CFG_STR32, out, &size), 0);
  EXPECT_EQ(memcmp(out, val, vlen * 4), 0);
  // A zero character follows the text when the buffer has room for it, and the returned size does
  // not count it.
  EXPECT_EQ(out[vlen], 0u);
  // Refusals.
  EXPECT_NE(ops->config_set(h, key, klen, ZN_CFG_INT32, &set, 2), 0);
  // Type 9 is not one the store accepts, even with a size that would suit an integer.
  EXPECT_NE(ops->config_set(h, key, klen, 9, &set, 4), 0);
}

TEST_F(Zn, MemoryCellsGiveTheirAddresses) {
  ASSERT_NE(boot(), nullptr);
  for (const char *name : {"host.znm.memLimit", "host.znm.meminuse"}) {
    zn_char32 n[32];
    int len = zn_c32(n, 32, name);
    // For these names the 64-bit type yields the address of the live cell instead of a number. The
    // size is 4 because a pointer has four bytes in this 32-bit process.
    volatile uint32_t *cell = nullptr;
    uint32_t size = 4;
    ASSERT_EQ(ops->config_get(h, n, len, ZN_CFG_INT64, &cell, &size), 0) << name;
    ASSERT_NE(cell, nullptr);
    uint32_t old = *cell;
    // The exchange shows that the cell can be written atomically through the address. The later
    // read by name must find the new value, so both ways lead to the same storage.
    ASSERT_TRUE(__atomic_compare_exchange_n(cell, &old, 123456u, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST));
    int32_t v = 0;
    EXPECT_EQ(cfg_get_int(name, &v), 0);
    EXPECT_EQ(v, 123456);
  }
}

TEST_F(Zn, TestConfigurationComesFromTheEnvironment) {
  // Entries are separated by semicolons. A plain number is an integer, and a value may carry a
  // type letter such as "s:" or "l:"; the one stored with "l:" can still be read as 32 bits.
  EnvVar e("ZNTEST_CONFIG", "host.startingstacksize=65536;a.b=s:xy;c=l:5");
  ASSERT_NE(boot(), nullptr);
  int32_t v = 0;
  EXPECT_EQ(cfg_get_int("host.startingstacksize", &v), 0);
  EXPECT_EQ(v, 65536);
  EXPECT_EQ(cfg_get_int("c", &v), 0);
  EXPECT_EQ(v, 5);
}

// ---- keys, extensions, services ----

TEST_F(Zn, ThreadKeysArePerThread) {
  ASSERT_NE(boot(), nullptr);
  int a = 0;
  // Static, since the library is given the address of the array and not a copy made by the test.
  static zn_sigentry b[ZN_NSIG];  // key 1 holds a signal-handler array (here without handlers)
  EXPECT_EQ(ops->key_set(h, 0, &a), 0);
  EXPECT_EQ(ops->key_set(h, 1, b), 0);
  EXPECT_EQ(ops->key_get(h, 0), &a);
  EXPECT_EQ(ops->key_get(h, 1), b);
  // Starts non-null, so the null expected afterwards must come from the other thread's own empty
  // slot.
  void *other = &a;
  std::thread t([&] { other = ops->key_get(h, 0); });
  t.join();
  EXPECT_EQ(other, nullptr);
  // Keys 0 and 1 are accepted above; 2 is outside the range.
  EXPECT_EQ((uint32_t)ops->key_set(h, 2, &a), ZN_NOSERVICE);
}

TEST_F(Zn, ServicesAnswerAsTheirCallersExpect) {
  ASSERT_NE(boot(), nullptr);
  zn_char32 n[16];
  // "znelm" is built too: its own tests are in tests/unit/extio_disk.
  for (const char *ext : {"znedavc", "nosuch"}) {
    int len = zn_c32(n, 16, ext);
    EXPECT_EQ(ops->extension_load(h, n, len, nullptr), nullptr) << ext;
  }
  // The security extension is built: an object with its operation table.
  zn_extension *sec = ops->extension_load(h, n, zn_c32(n, 16, "znsecure"), nullptr);
  ASSERT_NE(sec, nullptr);
  EXPECT_NE(sec->ops, nullptr);
  EXPECT_EQ(sec->head.destroy(sec), 0);
  EXPECT_EQ(ops->child_status(h, 1234, 0), 0);
  EXPECT_EQ((uint32_t)ops->child_cancel(h, 1234), ZN_NOOP);
  // A lambda without captures turns into the plain function pointer that the library takes.
  EXPECT_EQ(ops->child_unknown_notify(h, [](int, int) {}), 0);
  EXPECT_EQ(ops->attention_notify(h, [] {}), 0);
  EXPECT_EQ(ops->signals_configure(h, 0, 1), 0);
  EXPECT_EQ(ops->signals_async_thread(h, nullptr, 0), 0);
  EXPECT_EQ(ops->signals_async_thread(h, nullptr, 1), 0);
  zn_memdesc *md = ops->memory_descriptor(h);
  ASSERT_NE(md, nullptr);
  zn_pool_request rq{0, 0, 0};
  // The counter is compared with its own earlier value, because pools made during the boot may be
  // in it already.
  word before = md->counters[0];
  zn_pool *p = ops->pool_create(h, &rq, nullptr, "external export pool");
  EXPECT_EQ(md->counters[0], before + 1);
  p->head.destroy(p);
  ASSERT_NE(ops->thread_descriptor(h), nullptr);
}

// The test hook: "name" every call, "name:N" the Nth, "name:N+" the Nth onward.
struct HookCase { const char *rule; std::vector<bool> fails; };
class ZnHook : public Zn, public ::testing::WithParamInterface<HookCase> {};

TEST_P(ZnHook, FailsTheChosenCalls) {
  // The rule must be in place before the boot, and it is removed when the test body ends.
  EnvVar e("ZNTEST_FAIL", GetParam().rule);
  ASSERT_NE(boot(), nullptr);
  zn_pool_request rq{0, 0, 0};
  zn_pool *p = ops->pool_create(h, &rq, nullptr, "qel wm pool");
  ASSERT_NE(p, nullptr);
  // Calls are counted from 1, so fails[i] describes call i + 1. Successful allocations are freed
  // at once, which lets the pool_free rule run without affecting the expected results.
  for (size_t i = 0; i < GetParam().fails.size(); i++) {
    void *a = p->alloc(p, 8, 0);
    EXPECT_EQ(a == nullptr, (bool)GetParam().fails[i]) << "call " << i + 1;
    if (a) p->free(p, a);
  }
  p->head.destroy(p);
}

// "pool_alloc:2" lets calls 1, 3 and 4 pass, while "pool_alloc:2+" lets just the first one pass.
// Commas join rules, and the count of one name is not moved by calls of another.
INSTANTIATE_TEST_SUITE_P(Rules, ZnHook, ::testing::Values(
    HookCase{"pool_alloc", {true, true, true}},
    HookCase{"pool_alloc:2", {false, true, false, false}},
    HookCase{"pool_alloc:2+", {false, true, true, true}},
    HookCase{"event_create,pool_alloc:3", {false, false, true, false}},
    HookCase{"pool_free", {false, false}}));

TEST_F(Zn, HookFailsCreationsAndExtensions) {
  EnvVar e("ZNTEST_FAIL", "event_create:1,thread_create,lock_create,ext:znelm");
  ASSERT_NE(boot(), nullptr);
  EXPECT_EQ(ops->event_create(h, nullptr, 0, "x"), nullptr);
  zn_event *ev = ops->event_create(h, nullptr, 0, "y");
  EXPECT_NE(ev, nullptr);
  zn_thread_attrs at{};
  // The entry is valid, so a null from thread_create can be put down to the rule and not to a
  // missing argument.
  at.entry = [](void *) {};
  EXPECT_EQ(ops->thread_create(h, &at, 0, "t"), nullptr);
  EXPECT_EQ(ops->lock_create(h, nullptr, "l"), nullptr);
  ev->head.destroy(ev);
}

// The system's own failure points are named in the same rules; each point
// counts its own calls, and a point no rule names never fails.
TEST_F(Zn, TestHookAnswersForTheSystemsPoints) {
  EnvVar e("ZNTEST_FAIL", "vm_puddle:2,pool_alloc");
  ASSERT_NE(boot(), nullptr);
  ASSERT_NE(ops->test_fail, nullptr);
  EXPECT_EQ(ops->test_fail(h, "vm_puddle"), 0);
  // A call for another name comes between the two puddle calls. It must not advance their count:
  // the second puddle call is the one that fails, and the third passes again.
  EXPECT_EQ(ops->test_fail(h, "vm_lake"), 0);
  EXPECT_EQ(ops->test_fail(h, "vm_puddle"), 1);
  EXPECT_EQ(ops->test_fail(h, "vm_puddle"), 0);
  EXPECT_EQ(ops->test_fail(h, nullptr), 0);
}

// ---- national language: converters and measure ----

using Bytes = std::vector<uint8_t>;
using Text32 = std::vector<uint32_t>;

// Lays the characters out in the machine's own byte order, the form that encoding 27 has in these
// tests. An empty vector may have a null data pointer, which memcpy must not be given.
Bytes as_bytes(const Text32 &t) {
  Bytes b(t.size() * 4);
  if (!t.empty()) memcpy(b.data(), t.data(), b.size());
  return b;
}

struct ConvResult { int rc; Bytes out; };

// Converts with a given room and checks the limits that hold for every call, so each test using it
// checks them as well. The output is cut to the written length, which makes it directly
// comparable.
ConvResult run_conv(zn_converter *c, const Bytes &in, uint32_t room) {
  ConvResult r;
  // Eight guard bytes follow the room. The first of them must still be 0xEE afterwards, which
  // shows that the output stopped in time.
  r.out.assign(room + 8, 0xEE);
  uint32_t written = 12345;
  r.rc = c->convert(c, in.data(), (uint32_t)in.size(), r.out.data(), room, &written, 0);
  EXPECT_LE(written, room);
  EXPECT_EQ(r.out[room], 0xEE) << "nothing is written past the room";
  r.out.resize(written);
  return r;
}

struct ConvCase {
  const char *what;
  int from, to;
  Bytes in;
  Bytes out;
  uint32_t rc;
};

// GoogleTest finds this by argument type and prints the name of the case in place of its raw
// bytes.
void PrintTo(const ConvCase &k, std::ostream *os) { *os << k.what; }

class ZnConv : public Zn, public ::testing::WithParamInterface<ConvCase> {};

TEST_P(ZnConv, ConvertsAndRoundTrips) {
  const ConvCase &k = GetParam();
  ASSERT_NE(boot(), nullptr);
  zn_converter *c = ops->converter_create(h, k.from, k.to);
  ASSERT_NE(c, nullptr) << k.what;
  EXPECT_EQ(memcmp(c->head.tag, "ZNCV", 4), 0);
  EXPECT_EQ(c->head.handle, h);
  EXPECT_EQ(c->from, k.from);
  EXPECT_EQ(c->to, k.to);
  ConvResult r = run_conv(c, k.in, 64);
  EXPECT_EQ((uint32_t)r.rc, k.rc) << k.what;
  EXPECT_EQ(r.out, k.out) << k.what;
  // Exactly the room it needs is enough; one byte less is not.
  ConvResult exact = run_conv(c, k.in, (uint32_t)k.out.size());
  EXPECT_EQ((uint32_t)exact.rc, k.rc) << k.what;
  if (!k.out.empty()) {
    // One byte short of the UTF-8 case's 10 leaves room for 9, but its last character needs 4, so
    // whole characters end after 6 bytes.
    ConvResult shorter = run_conv(c, k.in, (uint32_t)k.out.size() - 1);
    EXPECT_EQ((uint32_t)shorter.rc, ZN_CONV_ROOM) << k.what;
    EXPECT_LT(shorter.out.size(), k.out.size());
    EXPECT_EQ(Bytes(k.out.begin(), k.out.begin() + shorter.out.size()), shorter.out)
        << k.what << ": whole characters, as far as they fit";
  }
  // Without substitutions the way back gives the input again.
  if (k.rc == 0) {
    zn_converter *back = ops->converter_create(h, k.to, k.from);
    ASSERT_NE(back, nullptr);
    ConvResult b = run_conv(back, r.out, 64);
    EXPECT_EQ(b.rc, 0) << k.what;
    EXPECT_EQ(b.out, k.in) << k.what;
    EXPECT_EQ(back->head.destroy(back), 0);
  }
  EXPECT_EQ(c->head.destroy(c), 0);
}

const uint32_t SUBST = ZN_CONV_SUBST;
// 0x1F600 tests the surrogates: less 0x10000 it is 0xF600, whose upper ten bits give D83D and
// whose lower ten give DE00. What cannot be converted becomes 0x1A in single-byte targets and
// U+FFFD in Unicode ones.
INSTANTIATE_TEST_SUITE_P(Texts, ZnConv, ::testing::Values(
    ConvCase{"utf-8", 27, 20, as_bytes({0x41, 0xE9, 0x20AC, 0x1F600}),
             {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}, 0},
    ConvCase{"utf-16be", 27, 24, as_bytes({0x41, 0x20AC, 0x1F600}),
             {0x00, 0x41, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00}, 0},
    ConvCase{"utf-16le", 27, 25, as_bytes({0x41, 0x20AC, 0x1F600}),
             {0x41, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}, 0},
    ConvCase{"utf-32be", 27, 26, as_bytes({0x41, 0xE9}), {0, 0, 0, 0x41, 0, 0, 0, 0xE9}, 0},
    ConvCase{"32-bit characters", 27, 27, as_bytes({0x41, 0x10FFFF}),
             {0x41, 0, 0, 0, 0xFF, 0xFF, 0x10, 0}, 0},
    ConvCase{"ascii", 27, 28, as_bytes({'A', 'z', '~'}), {'A', 'z', '~'}, 0},
    ConvCase{"iso 8859-1", 27, 29, as_bytes({0x41, 0xE9, 0xFF}), {0x41, 0xE9, 0xFF}, 0},
    ConvCase{"windows-1252", 27, 62, as_bytes({0x20AC, 0x41, 0x2019}), {0x80, 0x41, 0x92}, 0},
    ConvCase{"between two encodings", 29, 20, {0x63, 0xE9}, {0x63, 0xC3, 0xA9}, 0},
    ConvCase{"utf-16le to windows-1252", 25, 62, {0xAC, 0x20, 0x41, 0x00}, {0x80, 0x41}, 0},
    ConvCase{"empty text", 27, 20, {}, {}, 0},
    // Substitutions: the rest is still converted.
    ConvCase{"euro sign into iso 8859-1", 27, 29, as_bytes({0x41, 0x20AC, 0x42}), {0x41, 0x1A, 0x42}, SUBST},
    ConvCase{"e acute into ascii", 27, 28, as_bytes({0xE9}), {0x1A}, SUBST},
    ConvCase{"a surrogate pair is one character", 24, 29, {0xD8, 0x3D, 0xDE, 0x00, 0x00, 0x41},
             {0x1A, 0x41}, SUBST},
    ConvCase{"a lone surrogate in 32-bit characters", 27, 24, as_bytes({0xD800, 0x41}),
             {0xFF, 0xFD, 0x00, 0x41}, SUBST},
    ConvCase{"invalid utf-8", 20, 27, {0x41, 0xFF, 0x42}, as_bytes({0x41, 0xFFFD, 0x42}), SUBST},
    ConvCase{"utf-8 cut at the end", 20, 27, {0x41, 0xE2, 0x82}, as_bytes({0x41, 0xFFFD}), SUBST},
    ConvCase{"a byte above 127 in ascii", 28, 20, {0x80, 0x41}, {0xEF, 0xBF, 0xBD, 0x41}, SUBST}));

// What glibc's iconv makes of one character: the output bytes, or nothing
// when it refuses it.
Bytes iconv_one(const char *to, const char *from, const Bytes &in) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, (iconv_t)-1) << from << " to " << to;
  Bytes out(16);
  // iconv takes the input by a non-const pointer, though it only reads from it. Both pointers and
  // both counts are moved on by the call.
  char *ip = (char *)in.data(), *op = (char *)out.data();
  size_t il = in.size(), ol = out.size();
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // Input left over counts as a refusal too, so the callers need to test only for an empty result.
  if (r == (size_t)-1 || il) return {};
  // The count now holds the unused room, so the size less that count is what was written.
  out.resize(out.size() - ol);
  return out;
}

TEST_F(Zn, SingleByteConvertersAgreeWithIconv) {
  // The fixed single-byte encodings against 32-bit characters convert
  // without iconv: every byte, and characters around each table's edges,
  // come out as iconv gives them (a refused one as the substitution).
  ASSERT_NE(boot(), nullptr);
  struct Enc { int number; const char *name; } encs[] = {{28, "ASCII"}, {29, "ISO-8859-1"}, {62, "WINDOWS-1252"}};
  // Besides characters inside the tables, the list has values just outside them, a surrogate
  // (0xD800) and a number beyond the last Unicode character (0x110000).
  std::vector<uint32_t> chars = {0x00, 0x41, 0x7F, 0x80, 0x81, 0x9F, 0xA0, 0xE9, 0xFF, 0x100, 0x152, 0x192,
                                 0x2C6, 0x2013, 0x201A, 0x2022, 0x20AC, 0x2122, 0xD800, 0xFFFD, 0x10FFFF, 0x110000};
  for (const Enc &e : encs) {
    zn_converter *in = ops->converter_create(h, e.number, 27);
    zn_converter *out = ops->converter_create(h, 27, e.number);
    ASSERT_TRUE(in && out) << e.name;
    for (int b = 0; b < 256; b++) {
      Bytes want = iconv_one("UTF-32LE", e.name, {(uint8_t)b});
      ConvResult r = run_conv(in, {(uint8_t)b}, 8);
      if (want.empty()) {
        EXPECT_EQ((uint32_t)r.rc, ZN_CONV_SUBST) << e.name << " byte " << b;
        // These are the four bytes of U+FFFD in little-endian order.
        EXPECT_EQ(r.out, Bytes({0xFD, 0xFF, 0x00, 0x00})) << e.name << " byte " << b;
      } else {
        EXPECT_EQ(r.rc, 0) << e.name << " byte " << b;
        EXPECT_EQ(r.out, want) << e.name << " byte " << b;
      }
    }
    // Adds U+2080 to U+209F. Their low bytes fall in 0x80 to 0x9F, the range where windows-1252
    // differs from ISO 8859-1, so a lookup that ignored the high byte would show.
    for (int b = 0x80; b < 0xA0; b++) chars.push_back(0x2000 + (uint32_t)b);
    for (uint32_t v : chars) {
      Bytes c = as_bytes({v});
      Bytes want = iconv_one(e.name, "UTF-32LE", c);
      ConvResult r = run_conv(out, c, 8);
      if (want.empty()) {
        EXPECT_EQ((uint32_t)r.rc, ZN_CONV_SUBST) << e.name << " U+" << std::hex << v;
        EXPECT_EQ(r.out, Bytes({0x1A})) << e.name << " U+" << std::hex << v;
      } else {
        EXPECT_EQ(r.rc, 0) << e.name << " U+" << std::hex << v;
        EXPECT_EQ(r.out, want) << e.name << " U+" << std::hex << v;
      }
    }
    // A character cut at the end is one substitution; no room, no output.
    ConvResult cut = run_conv(out, {0x41, 0, 0, 0, 0x42, 0}, 8);
    EXPECT_EQ((uint32_t)cut.rc, ZN_CONV_SUBST) << e.name;
    EXPECT_EQ(cut.out, Bytes({0x41, 0x1A})) << e.name;
    // Each input byte becomes four output bytes, so two of them need 8 and a room of 7 is too
    // small.
    EXPECT_EQ((uint32_t)run_conv(in, {0x41, 0x42}, 7).rc, ZN_CONV_ROOM) << e.name;
    EXPECT_EQ(in->head.destroy(in), 0);
    EXPECT_EQ(out->head.destroy(out), 0);
  }
}

TEST_F(Zn, ConverterForAnUnknownEncodingIsNull) {
  ASSERT_NE(boot(), nullptr);
  // Rows without a name iconv knows (IBM 425, the unnamed double-byte rows,
  // "any") have none.
  for (auto pair : std::vector<std::pair<int, int>>{{27, 999}, {0, 27}, {27, -1}, {201, 27}, {27, 21}, {204, 27}})
    EXPECT_EQ(ops->converter_create(h, pair.first, pair.second), nullptr)
        << pair.first << " to " << pair.second;
}

TEST_F(Zn, ConvertersForTheRowsOfTheEncodingTable) {
  ASSERT_NE(boot(), nullptr);
  struct Case { int from, to; std::vector<uint8_t> in, out; } cases[] = {
      {97, 29, {0xC1, 0x81, 0xF0, 0x40}, {'A', 'a', '0', ' '}},  // IBM 1047
      {30, 20, {0xA3}, {0xC5, 0x81}},                             // ISO 8859-2: L with stroke
      {134, 20, {0xA4, 0xA2}, {0xE3, 0x81, 0x82}},                // EUC-JP: hiragana a
  };
  for (const Case &c : cases) {
    zn_converter *cv = ops->converter_create(h, c.from, c.to);
    ASSERT_NE(cv, nullptr) << c.from << " to " << c.to;
    uint8_t out[16];
    uint32_t written = 0;
    EXPECT_EQ(0, cv->convert(cv, c.in.data(), (uint32_t)c.in.size(), out, sizeof out, &written, 0));
    EXPECT_EQ(std::vector<uint8_t>(out, out + written), c.out) << c.from << " to " << c.to;
    cv->head.destroy(cv);
  }
}

TEST_F(Zn, LocaleObjectsAndNeedsConversion) {
  ASSERT_NE(boot(), nullptr);
  zn_char32 en[5] = {'e', 'n', '_', 'U', 'S'}, ja[5] = {'j', 'a', '_', 'J', 'P'}, bad[3] = {'x', 'y', 'z'};
  zn_object *a = ops->locale_create(h, en, 5), *b = ops->locale_create(h, ja, 5);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ops->locale_create(h, bad, 3), nullptr);
  EXPECT_EQ(0, a->destroy(a));
  EXPECT_EQ(0, b->destroy(b));
  // ASCII text is already valid ISO 8859-1 and UTF-8, so it needs no conversion, but IBM 1047 has
  // other codes for the same letters. Encoding 201 has no converter, and the answer is an error
  // code instead of yes or no.
  struct Case { int from, to, want; } cases[] = {
      {29, 29, 0}, {28, 29, 0}, {28, 20, 0}, {28, 97, 1}, {29, 62, 1}, {25, 29, 1}, {201, 29, (int)ZN_NOSERVICE},
  };
  for (const Case &c : cases) EXPECT_EQ(c.want, ops->nls_needs_conversion(h, c.from, c.to)) << c.from << "," << c.to;
}

// The library's own status journal (handle word 5): its lines go to the
// operation log with the inserts in place and the locale handed over.
TEST_F(Zn, OwnStatusJournalLogsLinesWithItsLocale) {
  char path[] = "zn_jnl_XXXXXX";  // in the test's working directory
  // mkstemp creates the file under a unique name. Only the name is wanted, so the descriptor is
  // closed and the library opens the log itself.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  EnvVar log("ZNTEST_LOG", path);
  ASSERT_NE(boot(), nullptr);
  zn_journal *j = (zn_journal *)h->context;
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(memcmp(j->tag, "ZNJL", 4), 0);
  zn_char32 enc[6] = {'l', 'a', 't', 'i', 'n', '1'}, fr[5] = {'f', 'r', '_', 'F', 'R'};
  // Each insert is a pair of words, the address of 32-bit characters and their count. The casts
  // rely on an address fitting into one word.
  word args[6] = {(word)(uintptr_t)enc, 6, (word)(uintptr_t)fr, 5, (word)(uintptr_t)fr, 5};
  // The method array starts with the operation numbered 2, hence the subtraction from the
  // operation's number.
  EXPECT_EQ(0, j->method[ZN_JNL_STS2JNL - 2](j, 3, (int)0x803FE81Cu, (const word *)args));
  zn_object *loc = ops->locale_create(h, fr, 5);
  ASSERT_NE(loc, nullptr);
  EXPECT_EQ((int)ZN_BADARG, ops->journal_locale(h, j, (zn_object *)h)) << "no locale object";
  zn_journal other{};
  EXPECT_EQ((int)ZN_BADARG, ops->journal_locale(h, &other, loc)) << "not the library's journal";
  EXPECT_EQ(0, ops->journal_locale(h, j, loc));
  // The message below is logged after this destroy and must still show the locale's name.
  EXPECT_EQ(0, loc->destroy(loc)) << "the journal keeps only the name";
  zn_char32 msg[4] = {'h', 'i', ' ', '%'};
  word one[1] = {7};
  zn_char32 m2[3] = {'n', '%', 'd'};
  EXPECT_EQ(0, j->method[ZN_JNL_MSG2JNL - 2](j, 2, m2, 3, (const word *)one));
  EXPECT_EQ(0, j->method[ZN_JNL_HASDATA - 2](j)) << "it keeps no lines";
  // The buffer has four characters, so the call is valid only because the length of 2000 is
  // refused before the text is read.
  EXPECT_EQ((int)ZN_JNL_TOOLONG, j->method[ZN_JNL_MSG2JNL - 2](j, 2, msg, 2000, (const word *)nullptr));
  // Destroyed before the log is read back, so nothing is still waiting to be written; the null
  // keeps TearDown from doing it again.
  h->head.destroy(h);
  h = nullptr;
  std::vector<std::string> lines;
  FILE *f = fopen(path, "r");
  ASSERT_NE(f, nullptr);
  char buf[512];
  while (fgets(buf, sizeof buf, f)) {
    std::string l(buf);
    // Other operations write to the same log, so just the journal lines are kept, without their
    // line ends.
    if (l.rfind("journal_", 0) == 0) lines.push_back(l.substr(0, l.size() - 1));
  }
  fclose(f);
  unlink(path);
  // The two refused journal_locale calls and the message that was too long must leave no line. The
  // first line shows "-" because no locale had been handed over yet.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "journal_status 3 0x803FE81C [-] The session encoding latin1 does not match the encoding of "
                      "locale fr_FR; text written for locale fr_FR may not be shown correctly.");
  EXPECT_EQ(lines[1], "journal_locale fr_FR");
  EXPECT_EQ(lines[2], "journal_message 2 [fr_FR] n7");
}

TEST_F(Zn, ConverterRefusesBadArguments) {
  ASSERT_NE(boot(), nullptr);
  zn_converter *c = ops->converter_create(h, 27, 20);
  ASSERT_NE(c, nullptr);
  // Starts at 7 to show that a refused call still sets the count to 0.
  uint32_t written = 7;
  char out[8];
  EXPECT_EQ((uint32_t)c->convert(c, nullptr, 4, out, 8, &written, 0), ZN_BADARG);
  EXPECT_EQ(written, 0u);
  uint32_t a = 'A';
  EXPECT_EQ((uint32_t)c->convert(c, &a, 4, nullptr, 8, &written, 0), ZN_BADARG);
  EXPECT_EQ((uint32_t)c->convert(c, &a, 4, out, 0, &written, 0), ZN_CONV_ROOM);
  // A zeroed object carries no tag, and the converter must notice that before it uses anything
  // else in it.
  zn_converter fake{};
  EXPECT_EQ((uint32_t)c->convert(&fake, &a, 4, out, 8, &written, 0), ZN_BADARG);
  EXPECT_EQ(c->head.destroy(c), 0);
  // A converter left alive goes with the handle.
  EXPECT_NE(ops->converter_create(h, 62, 27), nullptr);
}

struct MeasureCase { int kind, encoding; Text32 text; int bytes; };
void PrintTo(const MeasureCase &k, std::ostream *os) {
  *os << "kind " << k.kind << " into " << k.encoding << ", " << k.text.size() << " characters";
}
class ZnMeasure : public Zn, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(ZnMeasure, GivesTheBytesInTheEncoding) {
  ASSERT_NE(boot(), nullptr);
  Text32 t = GetParam().text;
  // The measure call gets no length, so the text must end with a zero character.
  t.push_back(0);
  int n = ops->nls_measure(h, GetParam().kind, GetParam().encoding, t.data());
  // A negative expectation stands for any negative result; the exact code is not compared.
  if (GetParam().bytes < 0) EXPECT_LT(n, 0);
  else EXPECT_EQ(n, GetParam().bytes);
}

// The first text takes 1 + 2 + 3 = 6 bytes in UTF-8, and in UTF-16 the second case takes 2 + 4.
// The long one is 3000 characters of 3 bytes. An unknown encoding or a kind other than 27 gives a
// negative result.
INSTANTIATE_TEST_SUITE_P(Texts, ZnMeasure, ::testing::Values(
    MeasureCase{27, 20, {0x41, 0xE9, 0x20AC}, 6},
    MeasureCase{27, 29, {0x41, 0xE9, 0x20AC}, 3},  // the substitution counts
    MeasureCase{27, 24, {0x41, 0x1F600}, 6},
    MeasureCase{27, 27, {0x41, 0x42}, 8},
    MeasureCase{27, 20, {}, 0},
    MeasureCase{27, 20, Text32(3000, 0x20AC), 9000},  // longer than one pass
    MeasureCase{27, 999, {0x41}, -1},
    MeasureCase{20, 29, {0x41}, -1}));

TEST_F(Zn, LanguageObjectLivesWithTheHandle) {
  ASSERT_NE(boot(), nullptr);
  zn_object *n = (zn_object *)h->nls;
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(memcmp(n->tag, "ZNLS", 4), 0);
  EXPECT_EQ(n->handle, h);
  // The object belongs to the handle, so a caller's destroy does nothing, and the handle keeps
  // pointing to it.
  EXPECT_EQ((uint32_t)n->destroy(n), ZN_NOOP);
  EXPECT_EQ(h->nls, n);
  EXPECT_LT(ops->nls_measure(h, 27, 20, nullptr), 0);
}

// ---- journal registries ----

TEST_F(Zn, RegistriesAreCreatedConfiguredAndDestroyed) {
  ASSERT_NE(boot(), nullptr);
  word attrs1[6] = {0x40010000u, 0, 0, 0, 0, 0};
  word attrs2[4] = {0, 1, 1, 0x40000000u};
  zn_registry *r1 = ops->registry_create(h, attrs1, sizeof attrs1);
  zn_registry *r2 = ops->registry_create(h, attrs2, sizeof attrs2);
  ASSERT_TRUE(r1 && r2);
  EXPECT_NE(r1, r2);
  EXPECT_EQ(r2->head.handle, h);
  EXPECT_EQ(r2->configure(r2, 0, 1), 0);
  const word *w = (const word *)r1;
  // Reads the object as plain words to pin the place of configure in memory, on which callers that
  // go by word number depend.
  EXPECT_EQ(w[7], (word)(uintptr_t)r1->configure) << "configure is operation 7";
  EXPECT_EQ((uint32_t)r1->op3(r1), ZN_NOOP);
  EXPECT_EQ((uint32_t)r1->op5(r1), ZN_NOOP);
  // Formatting into a buffer of 32-bit characters, cut to its room.
  zn_char32 fmt[] = {'a', '%', 'd', '-', '%', '0', '4', 'x', 0};
  word args[2] = {(word)-12, 0xab};
  zn_char32 buf[16];
  int len = -1;
  ASSERT_EQ(r1->format_message(r1, buf, 16, &len, fmt, 8, args), 0);
  // "a" + "-12" + "-" + "00ab" makes 1 + 3 + 1 + 4 = 9 characters; the closing zero is not
  // counted.
  EXPECT_EQ(len, 9);
  EXPECT_EQ(std::u32string((const char32_t *)buf, 9), U"a-12-00ab");
  EXPECT_EQ(buf[9], 0u);
  ASSERT_EQ(r1->format_message(r1, buf, 4, &len, fmt, 8, args), 0);
  EXPECT_EQ(len, 3) << "room 4 holds three characters and the zero";
  ASSERT_EQ(r1->format_status(r1, buf, 16, &len, 0x00000042u, nullptr), 0);
  EXPECT_EQ(std::u32string((const char32_t *)buf, (size_t)len), U"Status 00000042");
  // Registration of journals: an identity, found until it is released.
  zn_journal jn{};
  word id = 0;
  zn_journal *found = nullptr;
  // op8 hands out an identity for the journal, op9 finds the journal by it and op10 releases it.
  // After the release both op9 and op10 report that it is not found.
  ASSERT_EQ(r2->op8(r2, &jn, &id), 0);
  EXPECT_EQ(r2->op9(r2, id, &found), 0);
  EXPECT_EQ(found, &jn);
  EXPECT_EQ(r2->op10(r2, id), 0);
  EXPECT_EQ((uint32_t)r2->op9(r2, id, &found), ZN_NOTFOUND);
  EXPECT_EQ((uint32_t)r2->op10(r2, id), ZN_NOTFOUND);
  zn_registry fake{};
  EXPECT_EQ((uint32_t)r1->configure(&fake, 0, 1), ZN_BADARG);
  // Saved now because it is called once more after r1 is gone, when the pointer can no longer be
  // read from the object.
  zn_destroy_fn destroy = r1->head.destroy;
  EXPECT_EQ(r2->head.destroy(r2), 0);
  EXPECT_EQ(destroy(r1), 0);
  EXPECT_EQ((uint32_t)destroy(&fake), ZN_BADARG);
  // One left alive goes with the handle.
  EXPECT_NE(ops->registry_create(h, nullptr, 0), nullptr);
}

TEST_F(Zn, RegistryRefusesAttributesItCannotTake) {
  ASSERT_NE(boot(), nullptr);
  word attrs[20] = {};
  // Six bytes are not a whole number of words. Below, a length without an address and a list of 80
  // bytes are refused as well, while 64 bytes are accepted.
  EXPECT_EQ(ops->registry_create(h, attrs, 6), nullptr);
  EXPECT_EQ(ops->registry_create(h, nullptr, 8), nullptr);
  EXPECT_EQ(ops->registry_create(h, attrs, sizeof attrs), nullptr);
  zn_registry *r = ops->registry_create(h, attrs, 64);
  ASSERT_NE(r, nullptr);
  r->head.destroy(r);
}

TEST_F(Zn, HookFailsConvertersAndRegistries) {
  // Each name has its own count: the first converter fails and the second works, while the
  // registries do the reverse. A name without a number fails on every call.
  EnvVar e("ZNTEST_FAIL", "converter_create:1,registry_create:2,nls_measure");
  ASSERT_NE(boot(), nullptr);
  EXPECT_EQ(ops->converter_create(h, 27, 29), nullptr);
  zn_converter *c = ops->converter_create(h, 27, 29);
  ASSERT_NE(c, nullptr);
  c->head.destroy(c);
  word attrs[4] = {0, 1, 1, 0x40000000u};
  zn_registry *r = ops->registry_create(h, attrs, sizeof attrs);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(ops->registry_create(h, attrs, sizeof attrs), nullptr);
  r->head.destroy(r);
  zn_char32 t[2] = {0x41, 0};
  EXPECT_LT(ops->nls_measure(h, 27, 20, t), 0);
}

// ---- signals ----

// What a handler saw.
struct SigSeen {
  // Atomic because the handler may run on another thread than the one that polls it.
  std::atomic<int> calls{0};
  pthread_t thread{};
  bool on_altstack = false;
  void *addr = nullptr;
  bool has_context = false;
};
SigSeen seen;
sigjmp_buf fault_jump;

void note_signal(int, siginfo_t *info, void *uc) {
  stack_t ss;
  // Called without a new stack, sigaltstack only reports the current state. SS_ONSTACK is set
  // while the caller is running on the alternate stack.
  seen.on_altstack = sigaltstack(nullptr, &ss) == 0 && (ss.ss_flags & SS_ONSTACK);
  seen.thread = pthread_self();
  seen.addr = info ? info->si_addr : nullptr;
  // REG_EIP is the instruction pointer of 32-bit x86. A value other than 0 shows that the context
  // was filled from the interrupted code.
  seen.has_context = uc && ((ucontext_t *)uc)->uc_mcontext.gregs[REG_EIP] != 0;
  // Counted last, so a thread that sees the count change finds the other fields already set.
  seen.calls++;
}
void leave_fault(int s, siginfo_t *info, void *uc) {
  note_signal(s, info, uc);
  // Returning from a fault handler would run the faulting instruction again, so the handler leaves
  // through the jump set up by the test.
  siglongjmp(fault_jump, 1);
}

struct ZnSig : Zn {
  using Zn::h;
  using Zn::ops;
  // Indexed by signal number; a zeroed entry has no handler. Its address is handed over with key
  // 1, and it lives as long as the fixture object.
  zn_sigentry array[ZN_NSIG] = {};
  struct sigaction before[ZN_NSIG];
  const std::vector<int> sigs = {SIGSEGV, SIGUSR1, SIGUSR2, SIGABRT, SIGFPE};
  // The actions are saved before the boot, so what TearDown compares with is the state without the
  // library.
  void SetUp() override {
    seen.calls = 0;
    seen.thread = pthread_t{};
    for (int s : sigs) sigaction(s, nullptr, &before[s]);
    ASSERT_NE(boot(), nullptr);
  }
  void TearDown() override {
    // The handle has to be destroyed before the comparison, since that is what restores the
    // actions.
    Zn::TearDown();
    h = nullptr;
    // The destroyed handle has put back every earlier action.
    for (int s : sigs) {
      struct sigaction now;
      sigaction(s, nullptr, &now);
      EXPECT_EQ((void *)before[s].sa_sigaction, (void *)now.sa_sigaction) << s;
    }
  }
  // Runs fn on a thread of the library and waits for its end.
  void on_library_thread(void (*fn)(void *), void *arg) {
    zn_thread_attrs at{};
    at.entry = fn;
    at.arg = arg;
    zn_thread *t = ops->thread_create(h, &at, 0, "sig");
    ASSERT_NE(t, nullptr);
    void *objs[1] = {t};
    zn_thread *w = (zn_thread *)h->default_wait;
    ASSERT_EQ(w->wait(w, 1, objs, nullptr, 0, 5000), 0);
    t->head.destroy(t);
  }
};

// Carries the fixture into the lambdas and brings back the thread's identity; left becomes 1 when
// the handler jumped out.
struct FaultRun {
  ZnSig *test;
  pthread_t self;
  int left;
};

// A segmentation fault runs its handler on the faulting thread, on that
// thread's alternate stack, with the fault's address and the real context,
// even while asynchronous signals are meant for another thread.
TEST_F(ZnSig, SegvRunsOnTheFaultingThreadOnItsAlternateStack) {
  array[SIGSEGV] = {leave_fault, (word)SA_ONSTACK};
  ASSERT_EQ(ops->signals_async_thread(h, nullptr, 0), 0);  // this thread
  FaultRun run{this, {}, 0};
  on_library_thread(
      [](void *a) {
        FaultRun *r = (FaultRun *)a;
        r->self = pthread_self();
        // Handed over on the library's thread, because the keys are kept per thread and the
        // alternate stack has to belong to this one.
        r->test->ops->key_set(r->test->h, 1, r->test->array);
        // Address 16 lies in the first page, which is normally not mapped. The volatile qualifiers
        // keep the compiler from dropping the store or reasoning about the address.
        volatile int *volatile bad = (volatile int *)16;
        // The second argument saves the signal mask. The signal is blocked while its handler runs,
        // and without the saved mask it would stay blocked after the jump.
        if (sigsetjmp(fault_jump, 1) == 0) *bad = 1;
        else r->left = 1;
      },
      &run);
  EXPECT_EQ(1, run.left);
  EXPECT_EQ(1, seen.calls.load());
  EXPECT_TRUE(pthread_equal(run.self, seen.thread));
  EXPECT_TRUE(seen.on_altstack);
  EXPECT_EQ((void *)16, seen.addr);
  EXPECT_TRUE(seen.has_context);
}

// A floating-point fault without the alternate-stack flag runs on the
// faulting thread's own stack.
// Divides by what it is given; a zero raises the floating-point signal the
// test is about, which the sanitizer must not stop first.
__attribute__((no_sanitize("undefined"))) static int divide_seven(volatile int *by) { return 7 / *by; }

TEST_F(ZnSig, FaultWithoutTheFlagRunsOnTheThreadsStack) {
  array[SIGFPE] = {leave_fault, 0};
  ASSERT_EQ(ops->signals_async_thread(h, nullptr, 0), 0);
  FaultRun run{this, {}, 0};
  on_library_thread(
      [](void *a) {
        FaultRun *r = (FaultRun *)a;
        r->self = pthread_self();
        r->test->ops->key_set(r->test->h, 1, r->test->array);
        // Volatile, so the division is carried out at run time; on x86 an integer division by zero
        // raises SIGFPE.
        volatile int zero = 0;
        if (sigsetjmp(fault_jump, 1) == 0) r->left = divide_seven(&zero);
        else r->left = 1;
      },
      &run);
  EXPECT_EQ(1, run.left);
  EXPECT_TRUE(pthread_equal(run.self, seen.thread));
  EXPECT_FALSE(seen.on_altstack);
}

// An abort that a thread raises to itself is its own fault and runs there.
TEST_F(ZnSig, AbortRaisedByAThreadRunsOnIt) {
  array[SIGABRT] = {leave_fault, 0};
  // The test's own thread is named for asynchronous signals, so the check fails if the abort is
  // treated as one and sent there.
  ASSERT_EQ(ops->signals_async_thread(h, nullptr, 0), 0);
  FaultRun run{this, {}, 0};
  on_library_thread(
      [](void *a) {
        FaultRun *r = (FaultRun *)a;
        r->self = pthread_self();
        r->test->ops->key_set(r->test->h, 1, r->test->array);
        // raise sends to the calling thread. The handler jumps back here, so the abort does not
        // end the process.
        if (sigsetjmp(fault_jump, 1) == 0) raise(SIGABRT);
        else r->left = 1;
      },
      &run);
  EXPECT_EQ(1, run.left);
  EXPECT_TRUE(pthread_equal(run.self, seen.thread));
}

// Asynchronous signals go to the named thread, whichever thread receives
// them; the named thread uses the array last handed over when it has none.
TEST_F(ZnSig, AsyncSignalGoesToTheNamedThread) {
  array[SIGUSR1] = {note_signal, 0};
  // Handed over on the test's thread. The named thread sets no array of its own and has to fall
  // back on this one.
  ASSERT_EQ(ops->key_set(h, 1, array), 0);
  struct Named {
    ZnSig *test;
    pthread_t self;
    std::atomic<bool> named{false};
  } named{this, {}};
  zn_thread_attrs at{};
  at.entry = [](void *a) {
    Named *n = (Named *)a;
    n->self = pthread_self();
    n->test->ops->signals_async_thread(n->test->h, nullptr, 0);
    // Set last, so the signal is not sent before the thread is registered and its identity is
    // stored.
    n->named = true;
    // The thread must stay alive to take the signal. It looks up to 5000 times at intervals of
    // about a millisecond, so a lost signal fails the test and does not hang it.
    for (int i = 0; i < 5000 && seen.calls.load() == 0; i++) usleep(1000);
  };
  at.arg = &named;
  zn_thread *t = ops->thread_create(h, &at, 0, "async");
  ASSERT_NE(t, nullptr);
  while (!named.named) usleep(100);
  // A third thread signals itself, which makes it the receiver without being the named thread; the
  // handler must still run on the named one.
  std::thread other([] { pthread_kill(pthread_self(), SIGUSR1); });
  other.join();
  void *objs[1] = {t};
  zn_thread *w = (zn_thread *)h->default_wait;
  ASSERT_EQ(w->wait(w, 1, objs, nullptr, 0, 5000), 0);
  t->head.destroy(t);
  EXPECT_EQ(1, seen.calls.load());
  EXPECT_TRUE(pthread_equal(named.self, seen.thread));
}

// A thread that receives an array is given an alternate stack; mode 16
// gives the caught signals their default action and mode 32 the actions in
// force before.
TEST_F(ZnSig, HandOverGivesAnAltStackAndConfigureTakesTheCatchersBack) {
  array[SIGUSR2] = {note_signal, 0};
  bool has_stack = false;
  // A new thread does not inherit an alternate stack from its creator, so one found here comes
  // from the hand-over.
  std::thread th([&] {
    ops->key_set(h, 1, array);
    stack_t ss;
    has_stack = sigaltstack(nullptr, &ss) == 0 && !(ss.ss_flags & SS_DISABLE);
  });
  th.join();
  EXPECT_TRUE(has_stack);
  struct sigaction now;
  sigaction(SIGUSR2, nullptr, &now);
  EXPECT_TRUE(now.sa_flags & SA_SIGINFO);
  // The installed function is the library's own catcher and no longer the action saved before the
  // boot.
  EXPECT_NE((void *)before[SIGUSR2].sa_sigaction, (void *)now.sa_sigaction);
  ASSERT_EQ(ops->signals_configure(h, 0, ZN_SIG_DEFAULT), 0);
  sigaction(SIGUSR2, nullptr, &now);
  EXPECT_EQ(SIG_DFL, now.sa_handler);
  ASSERT_EQ(ops->key_set(h, 1, array), 0);  // installed again
  ASSERT_EQ(ops->signals_configure(h, 0, ZN_SIG_CLEANUP), 0);
  sigaction(SIGUSR2, nullptr, &now);
  EXPECT_EQ((void *)before[SIGUSR2].sa_sigaction, (void *)now.sa_sigaction);
}

// The library tracks no child: once the system has named its routine for
// unknown children, every child that ends is handed to it (pid and status)
// from the child signal, nothing is reaped, and the catcher goes with the
// handle.
std::atomic<int> child_pid{0}, child_status{-1};
void note_child(int pid, int status) {
  // The status is stored before the pid because the test polls the pid; in the other order it
  // could read an old status.
  child_status = status;
  child_pid = pid;
}

TEST_F(ZnSig, ChildSignalGoesToTheRoutineForUnknownChildren) {
  // SIGCHLD is not among the signals saved by the fixture, so this test keeps and compares the
  // action itself.
  struct sigaction old;
  sigaction(SIGCHLD, nullptr, &old);
  child_pid = 0;
  ASSERT_EQ(ops->child_unknown_notify(h, note_child), 0);
  ASSERT_EQ(ops->key_set(h, 1, array), 0);
  pid_t c = fork();
  // _exit ends the child without running the exit handlers or flushing the buffers copied from the
  // test process.
  if (c == 0) _exit(9);
  ASSERT_GT(c, 0);
  for (int i = 0; i < 5000 && child_pid.load() == 0; i++) usleep(1000);
  EXPECT_EQ(child_pid.load(), (int)c);
  // The routine gets the exit code itself; the raw wait status for an exit with 9 would be 9 * 256
  // = 2304.
  EXPECT_EQ(child_status.load(), 9);
  int st = 0;
  EXPECT_EQ(waitpid(c, &st, 0), c);  // still there to be reaped by its waiter
  EXPECT_EQ(WEXITSTATUS(st), 9);
  h->head.destroy(h);
  h = nullptr;
  struct sigaction now;
  sigaction(SIGCHLD, nullptr, &now);
  EXPECT_EQ((void *)old.sa_sigaction, (void *)now.sa_sigaction);
}

}  // namespace

// ---- failures reported to a caller's journal ----

namespace {
struct RecJournal {
  // Must stay the first member: the library knows only the address of this part, and rec_of casts
  // it back to the whole object.
  zn_journal j{};
  std::atomic<int> reports{0};
  std::atomic<int> last_status{0}, last_severity{0};
};
RecJournal *rec_of(zn_journal *j) { return (RecJournal *)j; }
// The journal methods take variable arguments; for the status operation these are the severity and
// then the status. The return value 0 reports success to the library.
int rec_status(zn_journal *j, ...) {
  va_list ap;
  va_start(ap, j);
  int sev = va_arg(ap, int), st = va_arg(ap, int);
  va_end(ap);
  rec_of(j)->last_severity = sev;
  rec_of(j)->last_status = st;
  rec_of(j)->reports++;
  return 0;
}
struct Creator {
  zn_handle *h;
  RecJournal *jr;
  bool pool_null, lock_null, ext_null;
  zn_extension *ext;
};
// Makes three creations on a library thread with the recording journal and keeps the outcome of
// each for the test to check after the thread has ended.
void creator_entry(void *arg) {
  Creator *c = (Creator *)arg;
  zn_pool_request req{0, 0, 0};
  c->pool_null = c->h->ops->pool_create(c->h, &req, &c->jr->j, "p") == nullptr;
  c->lock_null = c->h->ops->lock_create_journal(c->h, nullptr, &c->jr->j) == nullptr;
  zn_char32 n[16];
  c->ext = c->h->ops->extension_load(c->h, n, zn_c32(n, 16, "znsecure"), &c->jr->j);
  c->ext_null = c->ext == nullptr;
}
}  // namespace

TEST_F(Zn, CreationsReportTheirFailureToTheJournalFromLibraryThreads) {
  EnvVar fail("ZNTEST_FAIL", "pool_create,lock_create,secure_identity");
  ASSERT_NE(boot(), nullptr);
  RecJournal jr;
  // This is the only method filled in, so a failure has to be reported through the status
  // operation to be recorded.
  jr.j.method[ZN_JNL_STS2JNL - 2] = rec_status;
  Creator c{h, &jr, false, false, false, nullptr};
  zn_event *ev = ops->event_create(h, nullptr, 0, "end");
  zn_thread_attrs at{};
  at.entry = creator_entry;
  at.arg = &c;
  at.exit_event = ev;
  at.stack_size = 262144;
  zn_thread *t = ops->thread_create(h, &at, 0, "creator");
  ASSERT_NE(t, nullptr);
  void *objs[1] = {ev};
  int index = -1;
  zn_thread *w = (zn_thread *)h->default_wait;
  // The journal and the creator are local to the test, so the thread must have ended before either
  // is read or goes out of scope.
  ASSERT_EQ(w->wait(w, 1, objs, &index, 1, 0), 0);
  EXPECT_TRUE(c.pool_null);
  EXPECT_TRUE(c.lock_null);
  EXPECT_FALSE(c.ext_null) << "the extension itself loads";
  // One report comes from the pool and one from the lock. The extension loads in spite of the
  // secure_identity rule and reports nothing.
  EXPECT_EQ(jr.reports.load(), 2);
  EXPECT_EQ((uint32_t)jr.last_status.load(), (uint32_t)ZN_NOMEM);
  EXPECT_EQ(jr.last_severity.load(), 4);
  // Without a journal a failure is only a null.
  zn_pool_request req{0, 0, 0};
  EXPECT_EQ(ops->pool_create(h, &req, nullptr, "p"), nullptr);
  if (c.ext) c.ext->head.destroy(c.ext);
  t->head.destroy(t);
  ev->head.destroy(ev);
}

// The memory tracer: the flag byte from the environment, handles from 1 on,
// and one text line a record in the trace file.
TEST_F(Zn, MemoryTracerRecordsToItsFile) {
  char path[] = "/tmp/zn_memtrace_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  EnvVar f("ZNTEST_MEMTRACE", "3");
  EnvVar file("ZNTEST_MEMTRACE_FILE", path);
  // The local name hides the fixture's member, but boot has set that member too, so TearDown still
  // destroys the handle.
  zn_handle *h = boot();
  ASSERT_NE(h, nullptr);
  const uint8_t *flags = h->ops->memtrace_flags(h);
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(3, *flags);
  word rec[ZN_MTR_RECORD / 4] = {1};
  ((uint8_t *)rec)[5] = 0x20;
  // The trace line prints words 2 to 7 of the record, so word 6 appears as the fifth number. Byte
  // 5 of the record is the two-digit value in front of the colon.
  rec[6] = 0x41424344;
  word id = h->ops->memtrace_register(h, rec);
  EXPECT_GE(id, 1u);
  ((uint8_t *)rec)[5] = 0xE0;
  rec[2] = 1;
  rec[4] = 0xFFF00000u;
  rec[6] = 2;
  // The second argument appears in the line as the handle of the record, here 0 and not the one
  // registered above.
  EXPECT_EQ(0, h->ops->memtrace_write(h, 0, rec));
  EXPECT_EQ(0, h->ops->memtrace_unregister(h, id));
  EXPECT_NE(0, h->ops->memtrace_unregister(h, 0));
  // The file is read while the handle is still alive, so each line must have reached it by the
  // time the call that wrote it returned.
  FILE *in = fopen(path, "r");
  ASSERT_NE(in, nullptr);
  char l1[128] = "", l2[128] = "", l3[128] = "";
  ASSERT_TRUE(fgets(l1, sizeof l1, in) && fgets(l2, sizeof l2, in) && fgets(l3, sizeof l3, in));
  fclose(in);
  unlink(path);
  char want[128];
  snprintf(want, sizeof want, "register %u 20: 00000000 00000000 00000000 00000000 41424344 00000000\n",
           (unsigned)id);
  EXPECT_STREQ(want, l1);
  EXPECT_STREQ("record 0 E0: 00000001 00000000 FFF00000 00000000 00000002 00000000\n", l2);
  snprintf(want, sizeof want, "unregister %u\n", (unsigned)id);
  EXPECT_STREQ(want, l3);
}
