// UUIDs over a small world: a global control block with its extension
// anchors, a system pool over malloc that checks every free, and a stubbed
// clock. Python's uuid module reads what was made.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "../checkpool.h"
#include "util.h"
#include "memory.h"
#include "supervisor.h"
#include "tasks.h"

namespace {

// The clock: t0 for the first `until` reads, then t1.
double t0 = 0, t1 = 0;
// With until at n, the first n reads return t0 and later ones t1. The tests also use the read
// count to see how often the clock was asked.
int reads = 0, until = 0;
double stub_clock() { return ++reads <= until ? t0 : t1; }

// Sets up just the control block words that the generator looks at. The state it creates hangs on
// an anchor of this world, so it starts afresh in each test.
class Uuids : public ::testing::Test {
 protected:
  word gcb[GCB_WORDS] = {};
  word anchors[21] = {};
  VZ_GCB vz = {};
  TestPool pool;
  word *saved = nullptr;
  void SetUp() override {
    saved = v_global_gcb_anchor;
    v_global_gcb_anchor = gcb;
    gcb[GCB_EXTANCH] = qw(anchors);
    gcb[GCB_SYSPOOL] = qw(&pool.p);
    memcpy(vz.eye, VZ_GCB_EYE, 8);
    static const char pid[] = "4711";
    vz.hostinfo.pid = pid;
    vz.hostinfo.pidlen = 4;
    gcb[GCB_VZGCB] = qw(&vz);
    reads = 0;
    // So high that the clock stands still at t0 unless a test lowers it.
    until = 1 << 30;
    t0 = 1720000000.000125;
    vzclkstb(stub_clock);
  }
  void TearDown() override {
    // Must run while the anchor still points to this world, because the state is found and freed
    // through it. The two checks after it then prove that the anchor was cleared and no storage
    // left.
    wzuutrm();
    EXPECT_EQ(0u, anchors[WZUU_ANCHOR]);
    EXPECT_TRUE(pool.live.empty()) << "the state was not freed";
    vzclkstb(nullptr);
    v_global_gcb_anchor = saved;
  }
};

// The buffer has one zeroed byte beyond the 36 characters of the text form.
std::string text_of(const WZUUID &u) {
  char t[37] = {};
  EXPECT_EQ(0, wzuuits(&u, t));
  return std::string(t, 36);
}

// Dumps the bytes as they lie in memory, with the integer fields low byte first; this is the order
// that Python's bytes_le expects. Each snprintf also writes a zero, which the next pair
// overwrites.
std::string hex16(const WZUUID &u) {
  const uint8_t *b = (const uint8_t *)&u;
  char h[33];
  for (int i = 0; i < 16; ++i) snprintf(h + 2 * i, 3, "%02x", b[i]);
  return h;
}

struct PyView {
  std::string text;
  int version;
  int rfc;
  uint64_t time;
  int clock_seq;
  uint64_t node;
};

// Writes one hex line per UUID to a temporary file and lets a python3 process print its reading of
// each. The script sits in single quotes of the shell, so it must not contain any itself. Without
// python3 the result is empty, which the caller notices by its size.
std::vector<PyView> python_reads(const std::vector<WZUUID> &us) {
  std::string in;
  for (const WZUUID &u : us) in += hex16(u) + "\n";
  char path[] = "/tmp/qel_uuid_in_XXXXXX";
  int fd = mkstemp(path);
  EXPECT_EQ((ssize_t)in.size(), write(fd, in.data(), in.size()));
  close(fd);
  std::string cmd = std::string("python3 -c '") +
                    "import sys, uuid\n"
                    "for line in sys.stdin:\n"
                    "    u = uuid.UUID(bytes_le=bytes.fromhex(line.strip()))\n"
                    "    print(str(u).upper(), u.version, int(u.variant == uuid.RFC_4122), u.time,\n"
                    "          u.clock_seq, u.node)\n" +
                    "' < " + path;
  FILE *p = popen(cmd.c_str(), "r");
  std::vector<PyView> out;
  char line[256];
  while (p && fgets(line, sizeof line, p)) {
    PyView v{};
    std::istringstream s(line);
    // The order must match the print call of the script, since the fields are told apart by
    // position alone.
    s >> v.text >> v.version >> v.rfc >> v.time >> v.clock_seq >> v.node;
    out.push_back(v);
  }
  if (p) pclose(p);
  unlink(path);
  return out;
}

TEST_F(Uuids, TextFormAndBack) {
  WZUUID u{0x12345678, 0x9ABC, 0x1DEF, 0x80, 0x01, {0x34, 0x37, 0x31, 0x31, 0x31, 0x32}};
  EXPECT_EQ("12345678-9ABC-1DEF-8001-343731313132", text_of(u));
  WZUUID back;
  // Filled with a pattern first, so a byte that the parser does not store makes the comparison
  // fail.
  memset(&back, 0xEE, sizeof back);
  EXPECT_EQ(0, wzuusti("12345678-9ABC-1DEF-8001-343731313132", &back));
  EXPECT_EQ(0, memcmp(&u, &back, 16));
  // Lower-case digits read too; separators are not checked.
  EXPECT_EQ(0, wzuusti("12345678x9abcx1defx8001x343731313132", &back));
  EXPECT_EQ(0, memcmp(&u, &back, 16));
}

// Three UUIDs come from a clock standing still and a fourth from 10 ms later. The first three must
// share a slot and differ by their counter; the fourth starts another slot at counter 0.
TEST_F(Uuids, MadeLocallyAndReadByPython) {
  std::vector<WZUUID> us(3);
  for (WZUUID &u : us) EXPECT_EQ(0x202E, wzuuicr(&u));
  t0 += 0.01;
  us.resize(4);
  EXPECT_EQ(0x202E, wzuuicr(&us[3]));
  std::vector<PyView> py = python_reads(us);
  ASSERT_EQ(us.size(), py.size()) << "python3 is needed";
  const uint64_t unix_to_1582 = 0x01B21DD213814000ull;  // Python's offset of 1970 from 1582
  for (size_t i = 0; i < us.size(); ++i) {
    EXPECT_EQ(text_of(us[i]), py[i].text);
    EXPECT_EQ(1, py[i].version);
    EXPECT_EQ(1, py[i].rfc);
    EXPECT_EQ(0x0001, py[i].clock_seq);  // bytes 80 01: the variant bits over sequence 1
    EXPECT_EQ(0x343731313132ull, py[i].node);  // "471112": the pid 4711, then "12"
    // Python's time is in units of 100 ns. Its low 12 bits hold the counter, so a slot lasts 4096
    // units or 0.0004096 s, and the time read back lies at most that far behind the clock.
    double when = (double)(py[i].time - unix_to_1582) / 1e7;
    double made = i < 3 ? 1720000000.000125 : 1720000000.010125;
    EXPECT_LE(when, made) << i;
    EXPECT_GT(when, made - 0.0004096) << i;
    EXPECT_EQ(i < 3 ? i : 0, py[i].time & 0xFFF) << "the counter of the slot";
  }
  EXPECT_EQ(py[0].time >> 12, py[2].time >> 12);
  EXPECT_NE(py[0].time >> 12, py[3].time >> 12);
}

// One slot yields the counters 0 to 1024. The 1026th call reads t0 once more, finds the slot used
// up and reads again until the clock has moved: 1025 + 2 = 1027 reads. The step of 0.0005 s is
// longer than a slot, so the next read is certain to fall into a new one.
TEST_F(Uuids, The1026thInASlotWaitsForTheNextSlot) {
  until = 1026;
  t1 = t0 + 0.0005;
  WZUUID u;
  for (int i = 0; i < 1025; ++i) {
    ASSERT_EQ(0x202E, wzuuicr(&u));
    ASSERT_EQ((uint32_t)i, u.time_low & 0xFFF);
  }
  uint32_t slot = u.time_low & ~0xFFFu;
  EXPECT_EQ(1025, reads);
  ASSERT_EQ(0x202E, wzuuicr(&u));
  EXPECT_EQ(1027, reads) << "the clock read again";
  EXPECT_EQ(0u, u.time_low & 0xFFF);
  EXPECT_NE(slot, u.time_low & ~0xFFFu);
}

TEST_F(Uuids, NodeFromTheProcessIdText) {
  // A process id shorter than six characters is filled up with "12345...", a longer one is cut:
  // "9" gives "912345" and "1234567" gives "123456".
  struct Case { const char *pid; const char *node; } cases[] = {
      {"4711", "471112"}, {"1234567", "123456"}, {"9", "912345"},
  };
  for (auto &c : cases) {
    vz.hostinfo.pid = c.pid;
    vz.hostinfo.pidlen = (int32_t)strlen(c.pid);
    WZUUID u;
    wzuuicr(&u);
    EXPECT_EQ(std::string(c.node), std::string((const char *)u.node, 6)) << c.pid;
  }
  // Without the host information, the process id itself.
  gcb[GCB_VZGCB] = 0;
  WZUUID u;
  wzuuicr(&u);
  std::string pid = std::to_string(getpid()) + "1234567890";
  EXPECT_EQ(pid.substr(0, 6), std::string((const char *)u.node, 6));
}

// Fills in a pattern whose bytes differ from the 0x80 of a locally made UUID, so the test can tell
// which source was used.
wrcode service_fills(WZUUSTATE *, WZUUID *u) {
  memset(u, 0x5A, sizeof *u);
  return 0;
}
wrcode service_fails(WZUUSTATE *, WZUUID *) { return wrcode(0x80001234u); }

TEST_F(Uuids, GeneratorService) {
  struct Case { wzuu_service fn; uint32_t rc; bool local; } cases[] = {
      {service_fills, 0, false},
      {service_fails, 0x4000202E, true},
  };
  for (auto &c : cases) {
    TestPool svcpool;
    // The state is built by hand but from the fixture's pool and with the size WZUU_LARGE, because
    // wzuutrm frees it there and the pool checks each free. The block and the array belong to the
    // service's own pool, with lengths that match blocklen and count.
    WZUUSTATE *st = (WZUUSTATE *)pool.p.alloc(&pool.p, WZUU_LARGE, WM_ZERO);
    st->service = 1;
    st->routine = c.fn;
    st->pool = &svcpool.p;
    st->block = svcpool.p.alloc(&svcpool.p, 100, 0);
    st->blocklen = 100;
    st->array = svcpool.p.alloc(&svcpool.p, 3 * 16, 0);
    st->count = 3;
    anchors[WZUU_ANCHOR] = qw(st);
    WZUUID u;
    memset(&u, 0, sizeof u);
    // If the service fails, the caller still gets a UUID, made locally, and the code 0x4000202E in
    // place of the service's own.
    EXPECT_EQ(c.rc, (uint32_t)wzuuicr(&u));
    EXPECT_EQ(c.local ? 0x80 : 0x5A, u.clock_hi_variant);
    // Ends the state within the loop: the next case hangs its own on the same anchor, and svcpool
    // goes out of scope here.
    wzuutrm();
    EXPECT_TRUE(svcpool.live.empty()) << "the service's block and array were not freed";
  }
}

// The failing service's code goes on the running task's return-code list.
TEST_F(Uuids, TheServicesCodeIsOnTheTasksList) {
  TestPool states, inserts, heap;
  WR_GCB g{};
  g.statepool = &states.p;
  g.pool = &inserts.p;
  gcb[GCB_WRGCB] = qw(&g);
  WTTCB *tcb = (WTTCB *)calloc(1, sizeof(WTTCB));
  tcb->self = qw(tcb);
  tcb->heappool = &heap.p;
  // The task's return-code list must exist before the task is made the current one, since the
  // failure is recorded through that word.
  ASSERT_EQ(0, wrtinit(tcb));
  gcb[GCB_WTSELF] = qw(tcb);
  TestPool svcpool;
  WZUUSTATE *st = (WZUUSTATE *)pool.p.alloc(&pool.p, WZUU_LARGE, WM_ZERO);
  st->service = 1;
  st->routine = service_fails;
  st->pool = &svcpool.p;
  anchors[WZUU_ANCHOR] = qw(st);
  WZUUID u;
  EXPECT_EQ(0x4000202Eu, (uint32_t)wzuuicr(&u));
  int32_t last = -1;
  EXPECT_EQ(0, wrlstlt(&last));
  WR_ENTINFO *e = nullptr;
  ASSERT_EQ(0, wrgtlet(last - 1, &e));  // the last entry; last itself is the current one
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(0x80001234u, e->code);
  // The state goes first, then the list, then the task block. The two words are cleared because
  // TearDown calls wzuutrm again and must not find a freed task.
  wzuutrm();
  wrtterm(tcb);
  free(tcb);
  gcb[GCB_WTSELF] = 0;
  gcb[GCB_WRGCB] = 0;
}

TEST_F(Uuids, NoMemoryForTheState) {
  // The very first allocation fails. The anchor must then stay zero, or TearDown would come upon a
  // state that does not exist.
  pool.failafter = 0;
  WZUUID u;
  EXPECT_EQ(0x80000803u, (uint32_t)wzuuicr(&u));
  EXPECT_EQ(0u, anchors[WZUU_ANCHOR]);
}

}  // namespace
