// Task blocks, run environments, events and stacks: layouts and the edge
// cases of single services.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <chrono>
#include <thread>
#include "world.h"
#include "../../../tasks/vtlocal.h"

using namespace world;

namespace {

TEST(Layout, BlocksKeepTheirWordOffsets) {
  EXPECT_EQ(20u, sizeof(WTECB));
  EXPECT_EQ(12u, sizeof(WTSEM));
  EXPECT_EQ(36u, sizeof(WTSHR));
  EXPECT_EQ(0u, offsetof(WTTCB, self));
  EXPECT_EQ(4u, offsetof(WTTCB, name));
  EXPECT_EQ(31u * 4, offsetof(WTREB, slots0));
}

TEST(Stacks, SizeIsAtLeastOneMegabyteInStepsOf128K) {
  struct { uint32_t minstack, size; } cases[] = {
      {0, 1048576}, {100000, 1048576}, {1048576, 1048576}, {1200000, 1310720}, {1310721, 1441792}};
  for (auto &c : cases) EXPECT_EQ(c.size, ht_stack_size(c.minstack)) << c.minstack;
}

WTREB *cur_reb() { return gcb_ptr<WTTCB>(GCB_WTSELF)->curreb; }

struct Booted : ::testing::TestWithParam<int> {
  void SetUp() override {
    boot(GetParam());
    vt_tgcb()->errlevel = 1;
  }
  void TearDown() override { shutdown(); }
};

TEST_P(Booted, KernelTasksAfterStartUp) {
  std::vector<std::string> names;
  for (word t = wtnext(0); t; t = wtnext(t)) {
    WTTCB *x = qp<WTTCB>(t);
    names.push_back(std::string(x->name, 8) + "/" + std::to_string(x->priority));
  }
  std::vector<std::string> want = {"MAIN    /5", "IDLETASK/9", "EVENTTSK/0", "qelxkern/5"};
  EXPECT_EQ(want, names);
  EXPECT_EQ(vthstid(), wtnext(0));
  EXPECT_EQ(65536u, vt_tgcb()->minstack);
  WTTCB *k = vt_tgcb()->kerneltask;
  EXPECT_EQ((word)WT_NOT_INIT, k->state);
  WTREB *kreb = vt_tgcb()->kernelreb;
  EXPECT_EQ(0, memcmp(kreb->name, "Kernel  ", 8));
  EXPECT_EQ(kreb, gcb_ptr<WTTCB>(GCB_WTSELF)->curreb);
  EXPECT_EQ(GetParam() == WT_MODE_THREADS ? 1u : 0u, gcb_word(GCB_THREADMODE));
  EXPECT_EQ(GetParam() == WT_MODE_THREADS ? 1u : 0u, vt_tgcb()->tcbkey);
}

// The task-state listings take whole lines only: a room that holds two
// lines and a half gives two lines, and the index listing records the ids
// of the tasks it lists before as much of the trailer as fits.
TEST_P(Booted, ListingsKeepToTheirRoom) {
  char full[1000];
  int n = vtglist(full, sizeof full);
  ASSERT_EQ((int)strlen(full), n);
  std::vector<std::string> lines;
  for (const char *p = full; *p;) {
    const char *e = strchr(p, '\n');
    ASSERT_NE(e, nullptr);
    lines.emplace_back(p, e - p + 1);
    p = e + 1;
  }
  ASSERT_EQ(4u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("[MAIN    ] [RUNNING ] pri[5]"));
  EXPECT_NE(std::string::npos, lines[3].find("[qelxkern] [NOT_INIT] pri[5]"));
  EXPECT_STREQ("NOT_INIT", vtdstate(vt_tgcb()->kerneltask->self));
  EXPECT_STREQ("UNKNOWN ", vtdstate(0));

  int room = (int)(lines[0].size() + lines[1].size() + lines[2].size() / 2 + 1);
  std::vector<char> cut(room, 'x');
  EXPECT_EQ((int)(lines[0].size() + lines[1].size()), vtglist(cut.data(), room));
  EXPECT_EQ(lines[0] + lines[1], std::string(cut.data()));

  word ids[4] = {};
  char named[200];
  EXPECT_EQ(2, vtgtname(named, sizeof named, ids, 2, "Index? "));
  EXPECT_EQ(vt_tgcb()->maintask->self, ids[0]);
  EXPECT_EQ(0u, ids[2]);
  std::string text(named);
  EXPECT_EQ(0u, text.find("[  1] "));
  EXPECT_NE(std::string::npos, text.find("\n[  2] "));
  EXPECT_EQ(text.size() - 7, text.rfind("Index? "));
  char small[60];
  vtgtname(small, sizeof small, ids, 4, "Index? ");
  EXPECT_EQ(59u, strlen(small));  // one line of 30 bytes, then the trailer cut to the room

  char rq[400];
  vtdrunq(rq, sizeof rq);
  EXPECT_EQ(0u, std::string(rq).find("[Priority 0]\n"));
  EXPECT_NE(std::string::npos, std::string(rq).find("[Priority 4]\n"));
  EXPECT_EQ(std::string::npos, std::string(rq).find("[Priority 5]"));
  char tb[16] = "stale";
  EXPECT_EQ(0, vtgettb(nullptr, (int)vt_tgcb()->kerneltask->seq, tb, sizeof tb, nullptr));
  EXPECT_STREQ("", tb);
  EXPECT_EQ((int)WTENOTSK, vtgettb("no number", 0, tb, sizeof tb, nullptr));
}

// Thread mode gives every task a thread of its own; user contexts run every
// task on the thread of MAIN.
TEST_P(Booted, TasksRunOnTheirVehiclesThreads) {
  static pthread_t seen[3];
  Task t[3];
  for (int i = 0; i < 3; i++)
    spawn(t[i], i == 0 ? "T0" : i == 1 ? "T1" : "T2", 5, [i] {
      seen[i] = pthread_self();
      vtdoit();  // all three exist at once
    });
  join({&t[0], &t[1], &t[2]});
  pthread_t main = pthread_self();
  for (int i = 0; i < 3; i++) {
    if (GetParam() == WT_MODE_THREADS) {
      EXPECT_FALSE(pthread_equal(main, seen[i])) << i;
      for (int j = 0; j < i; j++) EXPECT_FALSE(pthread_equal(seen[j], seen[i])) << j << " " << i;
    } else {
      EXPECT_TRUE(pthread_equal(main, seen[i])) << i;
    }
  }
}

// Every service that takes a task id gives its answer for no task to an id
// that names no live task: a task that ended, an address that cannot be read
// and a block that looks like a task (its first word its own address) but
// was never made by the task manager.
TEST_P(Booted, StaleAndWildTaskIdsGetTheNoTaskAnswer) {
  Task ended;
  spawn(ended, "ENDED", 5, [] {});
  join({&ended});
  for (int i = 0; i < 3; i++) vtdoit();  // the dispatcher releases its block
  void *page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, page);
  static WTTCB forged;
  memset(&forged, 0, sizeof forged);
  forged.self = qw(&forged);
  forged.ringnext = forged.ringprev = &forged;
  forged.child = forged.sibling = forged.parent = &forged;
  forged.curreb = reinterpret_cast<WTREB *>(&forged);
  forged.modtab = forged.modbytes;
  struct Call {
    const char *service;
    std::function<word(word)> call;
    word none;
  } calls[] = {
      {"wtnext", [](word id) { return wtnext(id); }, 0},
      {"wtchild", [](word id) { return wtchild(id); }, 0},
      {"wtsiblng", [](word id) { return wtsiblng(id); }, 0},
      {"wtgpar", [](word id) { return wtgpar(id); }, 0},
      {"wtrcgov", [](word id) { return wtrcgov(id); }, 0},
      {"wtetxr", [](word id) { return qw((void *)wtetxr(id, [](word, word) {})); }, 0},
      {"wtecxr", [](word id) { return qw((void *)wtecxr(id, [](word, word) {})); }, 0},
      {"wtstpri", [](word id) { return (word)wtstpri(id, 3); }, (word)WTSBDTSK},
      {"wtinfo", [](word id) { word r[11]; return (word)wtinfo(id, r); }, (word)WTSBDTSK},
      {"wtdelet", [](word id) { return (word)wtdelet(id, 0, 0); }, (word)WTSBDTSK},
      {"wtmerge", [](word id) { return (word)wtmerge(id, nullptr, 0, nullptr, nullptr, 0, 0, nullptr); },
       (word)WTENOTSK},
      {"wtrcrt", [](word id) { WTREB *r = nullptr; return (word)wtrcrt(id, nullptr, "R", 1, 0, 0, 0, &r); },
       (word)WTENOTSK},
      {"wtcreat parent", [](word id) { word t = 0; return (word)wtcreat(&t, "X", 1, id, 0) | t; },
       (word)WTENOTSK},
      {"vtrnext", [](word id) { return qw(vtrnext(id, nullptr)); }, 0},
      {"vtrcset", [](word id) { int c = 0; return qw(vtrcset(id, nullptr, &c)) | (word)c; }, (word)WTSBDTSK},
      {"vvtssiu ask", [](word id) { return (word)vvtssiu(5, id, 0); }, 0},
      {"vvtssiu set", [](word id) { return (word)vvtssiu(5, id, 1); }, 0},
      {"vtheap", [](word id) { return qw(vtheap(id)); }, 0},
  };
  struct { const char *what; word id; } ids[] = {
      {"ended", ended.id}, {"unreadable", qw(page)}, {"forged", qw(&forged)}};
  for (auto &i : ids)
    for (auto &c : calls) EXPECT_EQ(c.none, c.call(i.id)) << c.service << " of an id " << i.what;
  EXPECT_EQ(0u, forged.modbytes[5]) << "the forged block was not written";
  munmap(page, 4096);
  // The running task and MAIN are still found.
  EXPECT_EQ(vthstid(), wtgpar(wtchild(vthstid())));
  word info[11];
  EXPECT_EQ(0, wtinfo(1, info));
  EXPECT_EQ(0, wtinfo(vthstid(), info));
}

// The registry of task blocks grows with the tasks: every one of many live
// tasks is found, and once they are deleted none is.
TEST_P(Booted, ManyTaskIdsAreFoundUntilTheirTasksGo) {
  std::vector<word> ids;
  for (int i = 0; i < 300; i++) {
    word id = 0;
    ASSERT_EQ(0, wtcreat(&id, "MANY", 4, 1, 0)) << i;
    ids.push_back(id);
  }
  word info[11];
  for (word id : ids) EXPECT_EQ(0, wtinfo(id, info));
  for (size_t i = 0; i < ids.size(); i += 2) EXPECT_EQ(0, wtdelet(ids[i], 0, 0)) << i;
  for (int i = 0; i < 3; i++) vtdoit();  // the dispatcher releases their blocks
  for (size_t i = 0; i < ids.size(); i++)
    EXPECT_EQ(i % 2 ? 0 : WTSBDTSK, wtinfo(ids[i], info)) << i;
  for (size_t i = 1; i < ids.size(); i += 2) EXPECT_EQ(0, wtdelet(ids[i], 0, 0)) << i;
  for (int i = 0; i < 3; i++) vtdoit();
  for (word id : ids) EXPECT_EQ(WTSBDTSK, wtinfo(id, info));
}

TEST_P(Booted, FullNamesInsideAndOutsideTheBlock) {
  std::string n31(31, 'a'), n32(32, 'b');
  word a = 0, b = 0;
  ASSERT_EQ(0, wtcreat(&a, n31.c_str(), 31, 1, 0));
  ASSERT_EQ(0, wtcreat(&b, n32.c_str(), 32, 1, 0));
  WTTCB *ta = qp<WTTCB>(a), *tb = qp<WTTCB>(b);
  EXPECT_EQ(ta->namebuf, ta->fullname);
  EXPECT_NE(tb->namebuf, tb->fullname);
  word info[11];
  ASSERT_EQ(0, wtinfo(b, info));
  EXPECT_EQ(n32, std::string(qp<char>(info[0]), info[1]));
  EXPECT_EQ(0, memcmp(tb->name, "bbbbbbbb", 8));
  EXPECT_EQ((int)WTSBDTSK, wtinfo(qw(&info), info));
  EXPECT_EQ((int)WTENOTSK, wtcreat(&a, "x", 1, 0, 0));
  EXPECT_EQ(b, wtchild(1));
  EXPECT_EQ(a, wtsiblng(b));
  wtdelet(a, 0, 0);
  wtdelet(b, 0, 0);
}

TEST_P(Booted, ResourceKeysComeInFourArrays) {
  WTREB *r = nullptr;
  ASSERT_EQ(0, wtrcrt(1, vt_tgcb()->kernelreb, "KEYS", 4, 0, 0, 0, &r));
  WMPOOL *p = r->pool;
  EXPECT_EQ(1024u, p->isa);
  EXPECT_EQ(8192u, p->osa);
  word key = 0, first = 0, k26 = 0;
  int rc = 0, n = 0;
  while ((rc = wtrscrt(r, &key, (word)n, nullptr)) == 0) {
    if (n == 0) first = key;
    if (n == 25) k26 = key;
    n++;
  }
  EXPECT_EQ(0x10000u, first);
  EXPECT_EQ(0x20000u, k26);
  EXPECT_EQ(6475, n);
  EXPECT_EQ((int)W_ENOMEM, rc);
  EXPECT_EQ(6474u, *wtrslot(r, 0x40000 + 5399));
  wtrdel(r);
}

TEST_P(Booted, CleanUpRoutinesReplaceAndRemove) {
  WTREB *r = nullptr;
  ASSERT_EQ(0, wtrcrt(1, vt_tgcb()->kernelreb, "CLN", 3, 0, 0, 0, &r));
  wtr_cleanup_fn f1 = [](WTREB *, word) { note("f1"); };
  wtr_cleanup_fn f2 = [](WTREB *, word) { note("f2"); };
  wtr_cleanup_fn prev = (wtr_cleanup_fn)1;
  EXPECT_EQ(0, wtrscln(r, 7, f1, &prev));
  EXPECT_EQ(nullptr, prev);
  EXPECT_EQ(0, wtrscln(r, 7, f2, &prev));
  EXPECT_EQ(f1, prev);
  EXPECT_EQ(0, wtrscln(r, 7, nullptr, &prev));
  EXPECT_EQ(f2, prev);
  EXPECT_EQ(0, wtrscln(r, 7, nullptr, &prev));
  EXPECT_EQ(nullptr, prev);
  wtrsset(r, 8, 99);
  wtrscln(r, 8, f1, &prev);
  EXPECT_EQ(0, wtrsdel(r, 8));
  EXPECT_EQ(0u, r->slots0[8]);
  EXPECT_EQ("f1", joined());
  wtrdel(r);
  EXPECT_EQ("f1", joined());  // the removed routine is not called again
}

TEST_P(Booted, ARebWhosePoolFailsIsNotLinked) {
  // The storage goes back when the pool cannot be made: the parent keeps
  // its children and the task its environments as they were.
  WTTCB *self = gcb_ptr<WTTCB>(GCB_WTSELF);
  WTREB *parent = vt_tgcb()->kernelreb, *r = nullptr, *kept = nullptr;
  ASSERT_EQ(0, wtrcrt(1, parent, "KEPT", 4, 0, 0, 0, &kept));
  WTREB *child = parent->child, *first = self->firstreb;
  EXPECT_NE(0, wtrcrt(1, parent, "HUGE", 4, 0, 0xFFFFF000u, 0xFFFFF000u, &r));
  EXPECT_EQ(nullptr, r);
  EXPECT_EQ(child, parent->child);
  EXPECT_EQ(first, self->firstreb);
  wtrdel(kept);
  EXPECT_EQ(child, kept);
}

TEST_P(Booted, DeletingTheCurrentReb) {
  WTTCB *self = gcb_ptr<WTTCB>(GCB_WTSELF);
  WTREB *parent = self->curreb, *r = nullptr;
  ASSERT_EQ(0, wtrcrt(1, parent, "CUR", 3, 0, 0, 0, &r));
  int code;
  vtrcset(1, r, &code);
  EXPECT_EQ(r->pool, gcb_ptr<WMPOOL>(GCB_REBPOOL));
  wtrdel(r);
  EXPECT_EQ(parent, self->curreb);
  EXPECT_EQ(parent->pool, gcb_ptr<WMPOOL>(GCB_REBPOOL));
}

TEST_P(Booted, EcbEdges) {
  WTECB e{};
  WTECB *l[1] = {&e};
  wtgpost(&e, 5);
  int idx = -2;
  EXPECT_EQ(0, wtgwait(&idx, 1, 1, l));
  EXPECT_EQ(0, idx);
  EXPECT_EQ(1u, e.posted);  // a wait never consumes a post
  WRFL *frame = reinterpret_cast<WRFL *>(&e);
  EXPECT_EQ((int)WTWISPST, wtgtstl(&e, &frame));
  EXPECT_EQ(nullptr, frame);
  e.waiter = reinterpret_cast<WTTCB *>(&e);  // as if a task waited on it
  EXPECT_EQ((int)WTEGBUSY, wtgwait(nullptr, 1, 1, l));
  EXPECT_EQ((int)WTEGBUSY, wtgclr(&e));
  e.waiter = nullptr;
  EXPECT_EQ(0, wtgclr(&e));
  EXPECT_EQ(0, wtgtstl(&e, &frame));
}

// A linked frame lands in the run environment the descriptor names, else in
// the running task's current one.
TEST_P(Booted, EcbFrameInTheDescriptorsEnvironment) {
  WTREB *other = nullptr;
  ASSERT_EQ(0, wtrcrt(1, cur_reb(), "OTHER", 5, 0, 0, 0, &other));
  struct { const char *what; WTREB *parm; WTREB *lands; } cases[] = {
      {"named", other, other}, {"none", nullptr, cur_reb()}};
  for (auto &c : cases) {
    WTECB e;
    WTECBDSC d = {-1, c.parm};
    ASSERT_EQ(0, wtginit(&e, &d)) << c.what;
    WRFL *f = e.frame;
    ASSERT_NE(nullptr, f) << c.what;
    EXPECT_EQ(c.lands, f->reb) << c.what;
    EXPECT_EQ(0, wtgterm(&e)) << c.what;
  }
  wtrdel(other);
}

TEST_P(Booted, MisusedSemaphoresAreReported) {
  WTSEM s;
  wtsini(&s);
  EXPECT_EQ((int)WTEAHERR, vtsfr(&s));
  EXPECT_EQ(0, vtsgt(&s, WTSEM_SHARED));
  EXPECT_EQ((int)WTSEMSME, wtstid(&s, 1));
  EXPECT_EQ((int)WTSEMBSY, vtsgt(&s, WTSEM_NOWAIT));  // exclusive no-wait against a shared hold
  EXPECT_EQ((int)WTSEMSME, wtstid(&s, 1));
  EXPECT_EQ(0, vtsfr(&s));
  EXPECT_EQ(0, wtstid(&s, 1));
  EXPECT_EQ(0u, s.master);
  // The fast path takes a free semaphore and gives it back.
  EXPECT_EQ(0u, vtsfast_get(&s));
  EXPECT_EQ((int)WTSEMXME, wtstid(&s, 1));
  EXPECT_EQ((int)WTSEMXME, wtstid(nullptr, 1));
  vtsfast_free(&s);
  EXPECT_EQ(0u, s.master);
  EXPECT_EQ(0, wtstid(nullptr, 1));
}

TEST_P(Booted, MergeWithoutRebWaitsForOne) {
  Task t;
  word id = 0;
  ASSERT_EQ(0, wtcreat(&id, "LATE", 4, 1, 0));
  WTTCB *x = qp<WTTCB>(id);
  x->entry = [](word, word) { note("late runs"); };
  ASSERT_EQ(0, wtmerge(id, nullptr, 0, nullptr, &t.end, 0, 0, nullptr));
  EXPECT_EQ((word)WT_NOT_INIT, x->state);
  EXPECT_TRUE(x->deferred & WTD_MERGE);
  int code = -1;
  vtrcset(id, vt_tgcb()->kernelreb, &code);
  EXPECT_EQ(0, code);
  EXPECT_EQ((word)WT_READY, x->state);
  join({&t});
  EXPECT_EQ("late runs", joined());
}

TEST_P(Booted, SystemTasksSurviveDefaultActions) {
  WTTGCB *tg = vt_tgcb();
  EXPECT_FALSE(vt_default_deletes(tg->idletask, 1));
  EXPECT_FALSE(vt_default_deletes(tg->eventtask, 14));
  EXPECT_TRUE(vt_default_deletes(tg->kerneltask, 1));
  EXPECT_FALSE(vt_default_deletes(tg->kerneltask, 2));
}

TEST_P(Booted, EveryTaskButMainHasAGuardedStackInContextMode) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *idle = tg->idletask;
  if (GetParam() == WT_MODE_CONTEXTS) {
    EXPECT_NE(nullptr, idle->stackblock);
    EXPECT_EQ(0u, qw(idle->stackbase) % 4096);
    EXPECT_EQ(nullptr, tg->maintask->stackblock);
  } else {
    EXPECT_EQ(nullptr, idle->stackblock);
  }
}

// With no task eligible at all the dispatcher makes one pass over the queues
// and then waits for a wake-up with the mutex released, instead of scanning
// forever: here another thread makes the tasks eligible again.
TEST_P(Booted, NothingEligibleWaitsForWork) {
  WTTGCB *tg = vt_tgcb();
  __atomic_store_n(&tg->mask, 0u, __ATOMIC_SEQ_CST);
  std::thread th([tg] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    __atomic_store_n(&tg->mask, (word)WT_MASK_NORMAL, __ATOMIC_SEQ_CST);
    htwidle();
  });
  EXPECT_EQ(0, vtdoit());
  th.join();
  EXPECT_EQ(gcb_ptr<WTTCB>(GCB_WTSELF), tg->maintask);
}

// The kernel's own tasks are built-in programs of the executable: a named
// sub-image of the executable's descriptor, whose one use is the task's.
PIDB *executable() { return gcb_ptr<PIDB>(GCB_PIDB); }
int uses_of(PIDB *p, word owner = 0) {
  int n = 0;
  for (IDB *u = p ? p->uses : nullptr; u; u = u->dnext) n += !owner || u->owner == owner;
  return n;
}
word stack_word(IDB *use) {
  word info[10] = {0};
  wiinfo(use, info);
  return info[2];
}
int tasks_named(const char *n8) {
  int n = 0;
  for (word t = wtnext(0); t; t = wtnext(t)) n += memcmp(qp<WTTCB>(t)->name, n8, 8) == 0;
  return n;
}

TEST_P(Booted, KernelTasksAreBuiltInProgramsOfTheExecutable) {
  WTTGCB *tg = vt_tgcb();
  struct { const char *name; word id; void (*fn)(word, word); } k[] = {
      {"idletask", vt_id(tg->idletask), vvtidle}, {"eventtsk", vt_id(tg->eventtask), vvtevnt}};
  for (auto &c : k) {
    PIDB *p = vvilkup(c.name);
    ASSERT_NE(nullptr, p) << c.name;
    EXPECT_EQ(executable(), p->main);
    EXPECT_TRUE(p->flags & VI_PSUBNAME);
    EXPECT_EQ(qw((void *)c.fn), qw((void *)p->entry));
    ASSERT_EQ(1, uses_of(p));
    EXPECT_EQ(c.id, p->uses->owner);
    EXPECT_EQ((word)VI_KLOAD, p->uses->kind);
    EXPECT_EQ(p->uses, qp<WTTCB>(c.id)->image);
    EXPECT_EQ(c.fn, qp<WTTCB>(c.id)->entry);
    EXPECT_EQ(16384u, stack_word(p->uses));
  }
}

WTECB prog_started[2], prog_never;
void prog_returns(word, word) {
  note("returns");
  wtgpost(&prog_started[0], 0);
}
void prog_waits(word, word) {
  note("waits");
  wtgpost(&prog_started[1], 0);
  WTECB *l[1] = {&prog_never};
  wtgwait(nullptr, 1, 1, l);
}

TEST_P(Booted, ABuiltInProgramTaskHoldsItsUseUntilItIsDeleted) {
  memset(prog_started, 0, sizeof prog_started);
  memset(&prog_never, 0, sizeof prog_never);
  word a = 0, b = 0;
  ASSERT_EQ(0, vtcrtsk(1, "PROGA", prog_returns, 4, 0, &a));
  ASSERT_EQ(0, vtcrtsk(1, "PROGB", prog_waits, 6, 65536, &b));
  PIDB *pa = vvilkup("proga   "), *pb = vvilkup("progb   ");
  ASSERT_NE(nullptr, pa);
  ASSERT_NE(nullptr, pb);
  EXPECT_EQ(executable(), pa->main);
  ASSERT_EQ(1, uses_of(pa, a));
  ASSERT_EQ(1, uses_of(pb, b));
  WTTCB *ta = qp<WTTCB>(a), *tb = qp<WTTCB>(b);
  EXPECT_EQ(pa->uses, ta->image);
  EXPECT_EQ(prog_returns, ta->entry);
  EXPECT_EQ(0, memcmp(ta->name, "PROGA   ", 8));
  EXPECT_TRUE(ta->classflags & WTC_SYSTEM);
  EXPECT_EQ(4u, ta->priority);
  EXPECT_EQ((word)WT_READY, tb->state);
  // 0 stands for the default stack word; a given one is kept.
  EXPECT_EQ(16384u, stack_word(pa->uses));
  EXPECT_EQ(65536u, stack_word(pb->uses));
  if (GetParam() == WT_MODE_CONTEXTS) {
    EXPECT_NE(nullptr, ta->stackblock);
    EXPECT_NE(nullptr, tb->stackblock);
  }
  WTECB *l[2] = {&prog_started[0], &prog_started[1]};
  wtgwait(nullptr, 2, 2, l);
  // A program that returns is deleted, and its registration goes with its use.
  for (int i = 0; i < 10 && vvilkup("proga   "); i++) vtdoit();
  EXPECT_EQ(nullptr, vvilkup("proga   "));
  EXPECT_EQ(0, tasks_named("PROGA   "));
  // So does one deleted by another task while it waits.
  EXPECT_EQ(0, wtdelet(b, 0, 0));
  EXPECT_EQ(nullptr, vvilkup("progb   "));
  EXPECT_EQ(0, tasks_named("PROGB   "));
  std::string log = joined();
  EXPECT_NE(std::string::npos, log.find("returns"));
  EXPECT_NE(std::string::npos, log.find("waits"));
  // The name can be registered again afterwards.
  word c = 0;
  ASSERT_EQ(0, vtcrtsk(1, "PROGB", prog_waits, 6, 0, &c));
  EXPECT_EQ(1, uses_of(vvilkup("progb   "), c));
  EXPECT_EQ(0, wtdelet(c, 0, 0));
  EXPECT_EQ(nullptr, vvilkup("progb   "));
}

// A second start of a kernel task under a name that is registered already
// uses that registration; the name held for another routine, or by someone
// else, is refused and leaves no task behind.
TEST_P(Booted, ARegisteredNameIsUsedAgainOnlyForItsOwnRoutine) {
  WTTGCB *tg = vt_tgcb();
  PIDB *p = vvilkup("idletask");
  ASSERT_NE(nullptr, p);
  word second = 0;
  ASSERT_EQ(0, vtcrtsk(vt_id(tg->maintask), "IDLETASK", vvtidle, 9, 32768, &second));
  EXPECT_EQ(p, vvilkup("idletask"));
  EXPECT_EQ(2, uses_of(p));
  EXPECT_EQ(1, uses_of(p, second));
  EXPECT_EQ(1, uses_of(p, vt_id(tg->idletask)));
  EXPECT_EQ(vvtidle, qp<WTTCB>(second)->entry);
  EXPECT_EQ(2, tasks_named("IDLETASK"));

  word other = 7;
  EXPECT_EQ((int)WIESUBEX, vtcrtsk(1, "IDLETASK", prog_returns, 5, 0, &other));
  EXPECT_EQ(0u, other);
  EXPECT_EQ(2, tasks_named("IDLETASK"));
  EXPECT_EQ(2, uses_of(p));
  EXPECT_EQ(qw((void *)vvtidle), qw((void *)p->entry));

  EXPECT_EQ(0, wtdelet(second, 0, 0));
  EXPECT_EQ(p, vvilkup("idletask"));
  EXPECT_EQ(1, uses_of(p));
  EXPECT_EQ(1, uses_of(p, vt_id(tg->idletask)));
  EXPECT_EQ(1, tasks_named("IDLETASK"));

  // A name another component registered under the executable stays its own.
  ASSERT_EQ(0, viname("ALIEN   ", (vi_modentry_fn)(void *)prog_returns, nullptr, executable()));
  word alien = 7;
  EXPECT_EQ((int)WIESUBEX, vtcrtsk(1, "ALIEN", prog_returns, 5, 0, &alien));
  EXPECT_EQ(0u, alien);
  EXPECT_EQ(0, tasks_named("ALIEN   "));
  ASSERT_NE(nullptr, vvilkup("alien   "));
  EXPECT_EQ(0, uses_of(vvilkup("alien   ")));
  EXPECT_EQ(nullptr, vvilkup("alien   ")->modentry);
  EXPECT_EQ(0, vtdoit());
}

INSTANTIATE_TEST_SUITE_P(Modes, Booted, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return i.param == WT_MODE_CONTEXTS ? "contexts" : "threads";
                         });

std::vector<std::string> ring_names() {
  std::vector<std::string> names;
  for (word t = wtnext(0); t; t = wtnext(t)) names.push_back(std::string(qp<WTTCB>(t)->name, 8));
  return names;
}

// Shut-down deletes every task under MAIN: the system tasks, the kernel task
// that never started, a task waiting with a waiting child and a task that
// was created but never merged. Only MAIN is left in the ring.
struct ShutDown : ::testing::TestWithParam<int> {};
TEST_P(ShutDown, LeavesOnlyMain) {
  boot(GetParam());
  vt_tgcb()->errlevel = 1;
  static Task parent, child;
  spawn(parent, "PARENT", 5, [] {
    spawn(child, "CHILD", 5, [] {
      WTECB never{};
      WTECB *l[1] = {&never};
      wtgwait(nullptr, 1, 1, l);
    });
    WTECB never{};
    WTECB *l[1] = {&never};
    wtgwait(nullptr, 1, 1, l);
  });
  word unmerged = 0;
  ASSERT_EQ(0, wtcreat(&unmerged, "UNMERGED", 8, 1, 0));
  for (int i = 0; i < 3; i++) vtdoit();
  std::vector<std::string> before = {"MAIN    ", "IDLETASK", "EVENTTSK", "qelxkern",
                                     "PARENT  ", "UNMERGED", "CHILD   "};
  EXPECT_EQ(before, ring_names());
  shutdown();
  EXPECT_EQ(std::vector<std::string>{"MAIN    "}, ring_names());
  EXPECT_EQ(0u, wtchild(vt_id(vt_tgcb()->maintask)));
}
INSTANTIATE_TEST_SUITE_P(Modes, ShutDown, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return i.param == WT_MODE_CONTEXTS ? "contexts" : "threads";
                         });

#if defined(QEL_SANITIZE)
// The sanitizer's own handler reports the fault and exits.
bool guard_fault(int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 1; }
const char *const guard_text = "SEGV|stack-overflow";
#else
bool guard_fault(int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGSEGV; }
const char *const guard_text = "";
#endif

// A write just below the usable base of a task's stack hits the guard page
// and faults at once instead of corrupting the neighbouring storage.
TEST(GuardPage, OverflowIsCaught) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        boot(WT_MODE_CONTEXTS);
        Task t;
        spawn(t, "DEEP", 5, [] {
          volatile char *below = gcb_ptr<WTTCB>(GCB_WTSELF)->stackbase - 1;
          *below = 1;
          note("not reached");
        });
        join({&t});
        exit(0);
      },
      guard_fault, guard_text);
}

TEST(GuardPage, RunawayRecursionIsCaught) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        boot(WT_MODE_CONTEXTS);
        Task t;
        spawn(t, "RECURSE", 5, [] {
          struct R {
            static int down(int n) {
              volatile char pad[512];
              pad[0] = (char)n;
              return n > 1000000 ? pad[0] : down(n + 1) + pad[0];
            }
          };
          note(std::to_string(R::down(0)));
        });
        join({&t});
        exit(0);
      },
      guard_fault, guard_text);
}

}  // namespace

// A process started without an argument 0 still names the executable's own
// image, so the task manager's built-in programs load under it and the
// kernel tasks exist.
struct NoArgv0 : ::testing::TestWithParam<int> {};
TEST_P(NoArgv0, KernelTasksStillStart) {
  boot(GetParam(), true);
  vt_tgcb()->errlevel = 1;
  PIDB *self = gcb_ptr<PIDB>(GCB_PIDB);
  ASSERT_NE(nullptr, self->path);
  EXPECT_STREQ("/proc/self/exe", self->path);
  std::vector<std::string> want = {"MAIN    ", "IDLETASK", "EVENTTSK", "qelxkern"};
  EXPECT_EQ(want, ring_names());
  shutdown();
}
INSTANTIATE_TEST_SUITE_P(Modes, NoArgv0, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return i.param == WT_MODE_CONTEXTS ? "contexts" : "threads";
                         });
