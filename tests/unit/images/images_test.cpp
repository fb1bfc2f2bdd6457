// Vectors, stubs, demand loading and the image database: a world of the
// memory harness with the image manager's tables, its pools, the executable
// registered as the first image and the build's image directory on the
// search path.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "vi.h"
#include "vmtest.h"

extern "C" {
// Stubs of module VI_MWQS: wqsacpt goes through slot 2 and wqslist through slot 22. The test image
// answers 1000 plus the slot number, hence the 1002 and 1022 expected below.
int wqsacpt(int a);
int wqslist(int a);
uint32_t varthst(uint32_t kind, uint32_t mask);
}

namespace {

// Lines written through the log hook, already formatted, in the order they came. SetUp empties the
// list, so counts never carry over from an earlier test.
std::vector<std::string> logged;
// Takes the place of the log writer through printv[YP_SLOG]. It formats before it stores, so tests
// compare finished text; anything past 511 characters is cut off.
int32_t cap_log(const char *format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  logged.push_back(buf);
  return 0;
}

// Counts whole lines equal to s, not lines that contain it, so a changed number or a trailing
// blank makes the count 0.
int count_logged(const std::string &s) {
  int n = 0;
  for (auto &l : logged) n += l == s;
  return n;
}

// Builds a fresh image world for each test. A fatal failure in SetUp, or in add_path called from
// it, keeps the test body from running, while TearDown still runs.
struct Images : testing::Test {
  VV_FIXED *area = nullptr;
  WTTGCB tg{};
  void SetUp() override {
    vm_harness::boot();
    vminit();
    logged.clear();
    // One zeroed block holds all the tables, and the gcb cells below point into it. Tests rely on
    // the zeros, for example for a module name that was never installed.
    area = (VV_FIXED *)calloc(1, sizeof(VV_FIXED));
    word *g = vm_harness::gcb;
    g[GCB_VECTORS] = qw(area->vectors);
    g[GCB_MODOWNER] = qw(area->modowner);
    g[GCB_MODNAME] = qw(area->modname);
    g[GCB_DEMAND] = qw(area->demand);
    g[GCB_VIGCB] = qw(area->vigcb);
    g[GCB_PIDB] = qw(area->pidb);
    g[GCB_VAGC] = qw(area->vagc);
    g[GCB_TGCB] = qw(&tg);
    tg.maintask = &vm_harness::main;
    // A byte of 1 means the task has not entered that module yet; the stub sets it to 0 on the way
    // in.
    memset(vm_harness::main.modbytes, 1, sizeof vm_harness::main.modbytes);
    vm_harness::main.modtab = vm_harness::main.modbytes;
    g[GCB_TSSVEC] = qw(vm_harness::main.modtab);
    vm_harness::printv[YP_SLOG] = qw((void *)cap_log);
    wtsini(&vm_harness::main.delsem);

    // Comes after the gcb cells are set and before the pools are hung on the image manager's
    // block, which is itself one of those cells.
    ASSERT_EQ(hiinbc(), 0);
    VI_GCB *vg = vi_gcb();
    void *owner = &vm_harness::main;
    ASSERT_EQ(wmtpc(&vg->pathpool, 4096, 4096, 0, owner), 0);
    ASSERT_EQ(wmtpcf(&vg->pidbpool, sizeof(PIDB), 75, 75, 0, owner), 0);
    ASSERT_EQ(wmtpcf(&vg->idbpool, sizeof(IDB), 200, 200, 0, owner), 0);
    // The executable's descriptor is the one inside area, not an element of pidbpool, so it lives
    // exactly as long as the tables.
    PIDB *self = gcb_ptr<PIDB>(GCB_PIDB);
    self->mcn_main = mcn_main;
    // The range is half open: 0x1000 plus 0x3FFFEFFF gives 0x3FFFFFFF as the first address outside
    // the executable.
    self->codestart = 4096;
    self->codesize = 0x3FFFEFFF;
    self->flags = VI_PPERM;
    memcpy(self->name, "qel     ", 8);
    self->info = mcn_main(g, self);
    // The descriptor goes on the chain before the exports, because hiexprt answers WIENOIDB for a
    // descriptor it cannot find in the database.
    vg->chain = self;
    hiexprt(VI_MWTBL, wtbl, self);
    hiexprt(VI_MVTBL, vtbl, self);
    add_path(getenv("QEL_IMAGE_DIR"));
  }
  void TearDown() override {
    // Closes whatever a test left open. The walk has to come before the free, since the chain
    // starts in area and the executable's descriptor lies there too. Descriptors without a loader
    // handle are passed over.
    for (PIDB *p = vi_gcb()->chain; p; p = p->next)
      if (p->loader) dlclose(p->loader);
    free(area);
  }
  // Appends a directory to the search path, so directories are searched in the order of the calls.
  // A null dir, as from an unset QEL_IMAGE_DIR, is a fatal failure.
  void add_path(const char *dir) {
    ASSERT_NE(dir, nullptr);
    VI_GCB *vg = vi_gcb();
    size_t n = strlen(dir);
    // The 16 spare bytes take the added slash. WM_ZERO leaves the link null, which the walk to the
    // tail depends on, and ends the text with a zero.
    VI_PATHNODE *node = (VI_PATHNODE *)vmalloc_handler(vg->pathpool, sizeof(VI_PATHNODE) + n + 16, WM_ZERO);
    memcpy(node->text, dir, n);
    node->text[n] = '/';
    // The length counts the slash but no terminator: a directory of 6 characters gives 7.
    node->len = (uint16_t)(n + 1);
    VI_PATHNODE **tail = &vg->paths;
    while (*tail) tail = &(*tail)->next;
    *tail = node;
  }
  // Loads by name for the current task and returns the use record, or null when wiloadv hands none
  // out. Pass rc to see the code, since a null alone does not tell one refusal from another.
  IDB *load(const char *name, word type = VI_CAP, int *rc = nullptr) {
    IDB *u = nullptr;
    int r = wiloadv(&u, name, 256, type, 0, 1);
    if (rc) *rc = r;
    return u;
  }
  // Finds the first use of p that belongs to owner, or null if there is none. An owner may hold
  // several uses, so this is not proof of a single one.
  static IDB *use_of(PIDB *p, word owner) {
    for (IDB *u = p->uses; u; u = u->dnext)
      if (u->owner == owner) return u;
    return nullptr;
  }
};

TEST_F(Images, SupervisorAndHostVectorsHoldTheirServicesBySlot) {
  word *w = qp<word>(vi_vectors()[0]);
  word *v = qp<word>(vi_vectors()[1]);
  // The table holds the address past the header, so slot k is simply w[k] here, while wtbl itself
  // needs VI_VHEADER added.
  EXPECT_EQ(w, wtbl + VI_VHEADER);
  EXPECT_EQ(w[1], qw((void *)vaterm));
  EXPECT_EQ(w[2], qw((void *)vacrash));
  EXPECT_EQ(w[71], qw((void *)hiexprt));
  EXPECT_EQ(w[85], qw((void *)wiloadv));
  EXPECT_EQ(w[265], qw((void *)wyrcget));
  // Some services sit in two slots: 339 and 340 hold the same address, as do 195 and 372, and 196
  // and 373.
  EXPECT_EQ(w[339], w[340]);
  EXPECT_EQ(w[195], w[372]);
  EXPECT_EQ(w[196], w[373]);
  for (int k : {0, 4, 9, 43, 47, 53, 215, 279, 315, 357, 358, 399, 401}) EXPECT_EQ(w[k], 0u) << k;
  EXPECT_EQ(v[1], qw((void *)vaterm));
  EXPECT_EQ(v[14], qw((void *)hipath));
  EXPECT_EQ(v[44], qw((void *)varthst));
  EXPECT_EQ(wtbl[0] | wtbl[1] | wtbl[2], 0u);
  EXPECT_EQ(vi_owners()[0], gcb_ptr<PIDB>(GCB_PIDB));
}

// A named slot whose service this system does not provide answers the
// unsupported-service code on every call and names the service on the
// console the first time; a service in two slots is named once.
TEST_F(Images, SlotsOfServicesNotProvidedAnswerACodeAndNameTheServiceOnce) {
  typedef int32_t (*slot_fn)(word, word, word);
  struct Case {
    int module, slot;
    const char *note;  // nullptr: already named
  } const cases[] = {
      {0, 3, "NOTE:  SERVICE vatrace IS NOT AVAILABLE."},
      {0, 406, "NOTE:  SERVICE wtsetpc IS NOT AVAILABLE."},
      {0, 12, "NOTE:  SERVICE wcdclos IS NOT AVAILABLE."},
      {0, 3, nullptr},
      {1, 17, "NOTE:  SERVICE vmsnap IS NOT AVAILABLE."},
      {1, 38, "NOTE:  SERVICE vuwbdm IS NOT AVAILABLE."},
  };
  for (const Case &c : cases) {
    word *vec = qp<word>(vi_vectors()[c.module]);
    ASSERT_NE(vec[c.slot], 0u) << c.module << "/" << c.slot;
    slot_fn f = (slot_fn)(uintptr_t)vec[c.slot];
    // The first round may show the note, the second must stay silent. The repeated row for slot 3
    // of module 0 checks that the silence lasts after other services were named.
    for (int round = 0; round < 2; round++) {
      vm_harness::console.clear();
      EXPECT_EQ(f(1, 2, 3), W_ENOSUP) << c.module << "/" << c.slot << " round " << round;
      std::vector<std::string> want;
      if (c.note && round == 0) want.push_back(c.note);
      EXPECT_EQ(vm_harness::console, want) << c.module << "/" << c.slot << " round " << round;
    }
  }
  // Called before a console writer is in place, the slot still answers, and
  // its note comes with the first call that can show it.
  word *v = qp<word>(vi_vectors()[1]);
  // Slot 35 is not in the table above, so its note is still due. The call without a writer must
  // not use the note up, or the next call would show nothing.
  slot_fn f = (slot_fn)(uintptr_t)v[35];
  word cons = vm_harness::printv[YP_SCONS];
  vm_harness::printv[YP_SCONS] = 0;
  vm_harness::console.clear();
  EXPECT_EQ(f(0, 0, 0), W_ENOSUP);
  vm_harness::printv[YP_SCONS] = cons;
  EXPECT_TRUE(vm_harness::console.empty());
  EXPECT_EQ(f(0, 0, 0), W_ENOSUP);
  EXPECT_EQ(vm_harness::console, std::vector<std::string>{"NOTE:  SERVICE varefre IS NOT AVAILABLE."});
}

TEST_F(Images, ExportClearsTheHeaderAndRefusesNumbersOutsideTheTable) {
  // The first three words are the header, so slot 0 is vec[3] and slot 1 is vec[4], which holds
  // 21. The odd header values make the clearing visible.
  word vec[8] = {11, 12, 13, 0, 21, 22, 23, 24};
  PIDB *self = gcb_ptr<PIDB>(GCB_PIDB);
  EXPECT_EQ(hiexprt(77, vec, self), 0);
  EXPECT_EQ(vec[0] | vec[1] | vec[2], 0u);
  EXPECT_EQ(vi_vectors()[77], qw(vec + 3));
  EXPECT_EQ(qp<word>(vi_vectors()[77])[1], 21u);
  EXPECT_EQ(vi_owners()[77], self);
  // A number beyond the table writes nothing, not even the vector's header.
  word far[4] = {5, 6, 7, 8};
  // The last valid entry is the one next to the refused number QEL_MODULES, so a write at the end
  // of the table that went one too low would show here.
  word before = vi_vectors()[QEL_MODULES - 1];
  EXPECT_NE(hiexprt(QEL_MODULES, far, self), 0);
  EXPECT_NE(hiexprt(-1, far, self), 0);
  EXPECT_EQ(far[0], 5u);
  EXPECT_EQ(vi_vectors()[QEL_MODULES - 1], before);
}

TEST_F(Images, WideprtPutsBackOnDemandAndIgnoresNumbersOutsideTheTable) {
  word vec[5] = {};
  PIDB *self = gcb_ptr<PIDB>(GCB_PIDB);
  hiexprt(30, vec, self);
  EXPECT_EQ(wideprt(30), 0);
  EXPECT_TRUE(vi_on_demand(30));
  EXPECT_EQ(vi_owners()[30], nullptr);
  // The whole table is copied because a number outside it still gets 0 as its answer; only the
  // unchanged contents show that it was ignored.
  std::vector<word> copy(area->vectors, area->vectors + QEL_MODULES);
  EXPECT_EQ(wideprt(QEL_MODULES), 0);
  EXPECT_EQ(std::vector<word>(area->vectors, area->vectors + QEL_MODULES), copy);
}

TEST_F(Images, DemandVectorLeadsEverySlotToTheBridge) {
  word *d = gcb_ptr<word>(GCB_DEMAND);
  EXPECT_EQ(d[0] | d[1], 0u);
  EXPECT_EQ(vi_demand_base(), qw(d + 3));
  // Every slot a vector may have, up to the largest vector of the system.
  for (int k = -1; k < VI_DEMAND_SLOTS; k++) ASSERT_EQ(d[3 + k], qw((void *)hidmand)) << k;
  static_assert(VI_DEMAND_SLOTS >= VI_WTBL_SLOTS, "even the supervisor vector may go on demand");
  for (int m = 2; m < QEL_MODULES; m++) ASSERT_TRUE(vi_on_demand(m)) << m;  // 0 and 1 exported
}

TEST_F(Images, StubLoadsTheModuleOnItsFirstCallAndReachesTheSlot) {
  ASSERT_EQ(wiinstl(VI_MWQS, "QELWQS  ", 2), 0);
  // Set again so that the 0 checked after the call can only come from the stub.
  vm_harness::main.modbytes[VI_MWQS] = 1;
  EXPECT_EQ(wqsacpt(7), 1002);
  EXPECT_EQ(vm_harness::main.modbytes[VI_MWQS], 0) << "the stub marks the module entered";
  EXPECT_EQ(wqslist(9), 1022);
  EXPECT_EQ(wqsacpt(8), 1002);
  // Three calls went through two slots, yet the module started once: later calls reach the loaded
  // vector without another start.
  EXPECT_EQ(count_logged("NOTE: QELWQS: module 443 started."), 1);
  EXPECT_EQ(count_logged("QELWQS: slot 2 called with 7"), 1);
  EXPECT_EQ(count_logged("QELWQS: slot 22 called with 9"), 1);
  EXPECT_EQ(vi_gcb()->nloaded, 1u);
  PIDB *p = vi_owners()[VI_MWQS];
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->flags & VI_PDEMAND);
  EXPECT_FALSE(vi_on_demand(VI_MWQS));
  // Both hold counts are back at zero, so the load that ran inside the call released what it took.
  EXPECT_EQ(vi_task()->hold, 0);
  EXPECT_EQ(vi_task()->hold2, 0);
}

// Names match whatever their case. Each load gets a use record of its own, while the descriptor
// and the open file are shared, so nloaded stays at 1.
TEST_F(Images, LoadingTwiceSharesOneDescriptorAndOneOpen) {
  IDB *a = load("QELWQS  ");
  IDB *b = load("qelwqs  ");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->pidb, b->pidb);
  EXPECT_EQ(vi_gcb()->nloaded, 1u);
  EXPECT_EQ(memcmp(a->pidb->name, "qelwqs  ", 8), 0);
  word entry = 0;
  EXPECT_EQ(viidb2g(a, &entry), 0);
  EXPECT_EQ(entry, qw((void *)a->pidb->modentry->entry));
}

// One load that must fail. The console text is the bare format with its %8s unfilled, because the
// harness keeps that message as it was passed.
struct Refusal {
  const char *name;
  word type;
  wrcode code;
  const char *console;  // the console text (format), or null
};

TEST_F(Images, EveryRefusalHasItsCodeClosesTheFileAndReleasesTheHolds) {
  const Refusal cases[] = {
      {"qelbmag ", VI_CAP, WIENCOMP, "ERROR:  LOAD MODULE %8s NOT COMPATIBLE WITH QEL SYSTEM REVISION."},
      {"qelbflg ", VI_CAP, WIENCOMP, "ERROR:  LOAD MODULE %8s NOT COMPATIBLE WITH QEL SYSTEM REVISION."},
      {"qelbent ", VI_CAP, WIELOADC, nullptr},
      {"qelbmod ", VI_CAP, WIENOMOD, nullptr},
      {"qelbtyp ", VI_ENG, WIETYPE, nullptr},
      {"qelnone ", VI_CAP, WIENFND, nullptr},
      {"*abc    ", VI_CAP, WIENFND, nullptr},
      {"../qelwo", VI_CAP, WIENFND, nullptr},
      {"qel/wob ", VI_CAP, WIENFND, nullptr},
  };
  // Every case must leave no holds, no open file and no descriptor, so each one starts from the
  // same state as the first and the order of the rows does not matter.
  for (const Refusal &c : cases) {
    vm_harness::console.clear();
    int rc = 0;
    EXPECT_EQ(load(c.name, c.type, &rc), nullptr) << c.name;
    EXPECT_EQ(rc, c.code) << c.name;
    EXPECT_EQ(vi_task()->hold, 0) << c.name;
    EXPECT_EQ(vi_task()->hold2, 0) << c.name;
    EXPECT_EQ(vi_gcb()->nloaded, 0u) << c.name << ": the file is closed again";
    EXPECT_EQ(vvilkup(c.name), nullptr) << c.name << ": the descriptor is dropped";
    if (c.console) {
      ASSERT_EQ(vm_harness::console.size(), 1u) << c.name;
      EXPECT_EQ(vm_harness::console[0], c.console);
    }
  }
  // Checked over all nine cases together: exactly one of them gets as far as the missing entry
  // point.
  EXPECT_EQ(count_logged("ERROR: Cannot find main entry point."), 1);
  EXPECT_EQ(vi_gcb()->chain->next, nullptr);
}

TEST_F(Images, TheLastUseEndsTheModuleAndPutsItBackOnDemand) {
  ASSERT_EQ(wiinstl(VI_MWQS, "QELWQS  ", 2), 0);
  EXPECT_EQ(wqsacpt(1), 1002);
  PIDB *p = vi_owners()[VI_MWQS];
  ASSERT_NE(p, nullptr);
  // The stub's first call left a use record owned by the calling task and marked with the module
  // number. Dropping that record is what ends the module.
  IDB *u = use_of(p, qw(vi_task()));
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->module, (word)VI_MWQS);
  EXPECT_EQ(widelet(u, 0), 0);
  EXPECT_EQ(count_logged("NOTE: QELWQS: module 443 ended."), 1);
  // Without IMGUNLOAD the image stays loaded, yet its module has ended: it
  // goes back on demand, and the next call starts it again.
  EXPECT_TRUE(vi_on_demand(VI_MWQS));
  EXPECT_EQ(vi_owners()[VI_MWQS], nullptr);
  EXPECT_EQ(vi_gcb()->nloaded, 1u);
  // The second call starts the module again in the image that is still open: two start lines, but
  // nloaded stays at 1.
  EXPECT_EQ(wqsacpt(2), 1002);
  EXPECT_EQ(count_logged("NOTE: QELWQS: module 443 started."), 2);
  EXPECT_EQ(vi_gcb()->nloaded, 1u);
}

// With VI_FIMGUNLOAD set, dropping the last use also closes the file and removes the descriptor,
// where otherwise the image would stay loaded.
TEST_F(Images, ImgunloadClosesTheImageWithItsLastUse) {
  vi_gcb()->flags |= VI_FIMGUNLOAD;
  IDB *u = load("QELWQS  ");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(vi_gcb()->nloaded, 1u);
  EXPECT_EQ(widelet(u, 0), 0);
  EXPECT_EQ(vi_gcb()->nloaded, 0u);
  EXPECT_EQ(vvilkup("qelwqs  "), nullptr);
  EXPECT_EQ(widelet(u, 0) == 0, false) << "a dropped record is refused";
}

TEST_F(Images, LoadedImagesRecordTheRangeTheyOccupy) {
  ASSERT_EQ(wiinstl(VI_MWQS, "QELWQS  ", 2), 0);
  EXPECT_EQ(wqsacpt(1), 1002);
  PIDB *p = vi_owners()[VI_MWQS];
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->codesize, 0u);
  word slot2 = qp<word>(vi_vectors()[VI_MWQS])[2];
  // An address inside the image is in its range; start plus size is the first one outside. The
  // search by address must lead to the same descriptor.
  EXPECT_EQ(vipcinpidb(p, slot2), 1);
  EXPECT_EQ(vipcinpidb(p, p->codestart + p->codesize), 0);
  EXPECT_EQ(vipcgtpidb(slot2), p);
  EXPECT_NE(p->loader, nullptr);
}

TEST_F(Images, ModuleUseRecordsAndTheirRefusals) {
  IDB *u = nullptr;
  // A number beyond the table and a module without an owner get the same code. Once the module
  // runs, asking twice gives the same record, not a second one.
  EXPECT_EQ(wis2idb(&u, QEL_MODULES), WIENOIDB);
  EXPECT_EQ(wis2idb(&u, VI_MWQS), WIENOIDB) << "no owner yet";
  ASSERT_EQ(wiinstl(VI_MWQS, "QELWQS  ", 2), 0);
  EXPECT_EQ(wqsacpt(1), 1002);
  EXPECT_EQ(wis2idb(&u, VI_MWQS), 0);
  ASSERT_NE(u, nullptr);
  IDB *again = nullptr;
  EXPECT_EQ(wis2idb(&again, VI_MWQS), 0);
  EXPECT_EQ(again, u);
}

TEST_F(Images, InstallingKeepsANameWhoseImageIsInPlace) {
  EXPECT_EQ(wiinstl(VI_MWQS, "QELWQS  ", 1), 0);
  // A refused installation stores nothing: the name's first byte is still the zero from the fresh
  // tables.
  EXPECT_EQ(wiinstl(200, "QELNONE ", 1), WIENFND);
  EXPECT_EQ(area->modname[200].c[0], 0);
  EXPECT_EQ(wqsacpt(1), 1002);
  // Once the module has started, its name is fixed. Another name is refused, while the same name
  // in other letters is accepted.
  EXPECT_EQ(wiinstl(VI_MWQS, "QELWOB  ", 0), WIEOTHER);
  EXPECT_EQ(wiinstl(VI_MWQS, "qelwqs  ", 0), 0) << "the same name again";
  EXPECT_EQ(wifind("QELWQS  ", 0), 0);
  EXPECT_EQ(wifind("QELNONE ", 0), WIWNFND);
}

TEST_F(Images, ImagesThatEveryUserMayReplaceAreNotLoaded) {
  // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/qelimgXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string src = std::string(getenv("QEL_IMAGE_DIR")) + "/qelvsub";
  std::string dst = std::string(dir) + "/qelvmth";
  ASSERT_EQ(system(("cp " + src + " " + dst).c_str()), 0);
  // Only the directory is opened to everyone; the file keeps its mode. The same file is found
  // again after the 0755 below, so the directory's mode decides.
  chmod(dir, 0777);
  vi_gcb()->paths = nullptr;
  add_path(dir);
  vm_harness::console.clear();
  EXPECT_EQ(wifind("QELVMTH ", 0), WIWNFND);
  ASSERT_EQ(vm_harness::console.size(), 1u);
  EXPECT_EQ(vm_harness::console[0], "ERROR:  IMAGE FILE %s IS WRITABLE BY ALL USERS AND IS NOT LOADED.");
  chmod(dir, 0755);
  EXPECT_EQ(wifind("QELVMTH ", 0), 0);
  unlink(dst.c_str());
  rmdir(dir);
}

TEST_F(Images, ASearchDirectoryListedTwiceIsSearchedTwice) {
  vi_gcb()->paths = nullptr;
  char dir[] = "/tmp/qelimgXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  add_path(dir);
  add_path(dir);
  // The two entries before this one name an empty directory, so the hit comes from the third. The
  // misses on the way must leave the code at 0, and the length counts the terminating zero.
  add_path(getenv("QEL_IMAGE_DIR"));
  int len = 0;
  wrcode code = 0;
  char *path = hipath("qelwob  ", &len, nullptr, 0, &code);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::string(path), std::string(getenv("QEL_IMAGE_DIR")) + "/qelwob");
  EXPECT_EQ(len, (int)strlen(path) + 1);
  EXPECT_EQ(code, 0);
  rmdir(dir);
}

TEST_F(Images, TheExecutableOutlivesItsLastUse) {
  PIDB *self = gcb_ptr<PIDB>(GCB_PIDB);
  // The use is made by hand because SetUp registers the executable directly, without going through
  // wiloadv.
  IDB *u = vi_new_use(self, qw(vi_task()), 0, VI_KLOAD);
  ASSERT_NE(u, nullptr);
  // Ending its modules would call slot 1 of wtbl and vtbl: vaterm.
  EXPECT_EQ(widelet(u, 1), 0);
  EXPECT_EQ(vi_vectors()[0], qw(wtbl + VI_VHEADER));
  EXPECT_EQ(vi_vectors()[1], qw(vtbl + VI_VHEADER));
  EXPECT_EQ(vi_owners()[0], self);
  EXPECT_EQ(vi_gcb()->chain, self);
}

TEST_F(Images, PlainLibrariesKeepTheirCaseAndComeFromTheLibraryPath) {
  char dir[] = "/tmp/qelimgXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string lib = std::string(dir) + "/Abc.so";
  // An empty file is enough, since these services look for the name and do not load the library.
  FILE *f = fopen(lib.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  const char *old = getenv("LD_LIBRARY_PATH");
  // The value is copied because setenv may invalidate the pointer getenv returned; afterwards old
  // serves only to tell set from unset.
  std::string saved = old ? old : "";
  setenv("LD_LIBRARY_PATH", dir, 1);
  EXPECT_EQ(wisfind("Abc.so  "), 0);
  EXPECT_EQ(wisfind("abc.so  "), WIWNFND);
  EXPECT_EQ(wifind("Abc.so  ", 0), WIWNFND) << "an image name is lower-cased and searched on PATH";
  int len = 0;
  char *path = hipath("Abc.so  ", &len, nullptr, VI_OS, nullptr);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::string(path), lib);
  if (old) setenv("LD_LIBRARY_PATH", saved.c_str(), 1);
  else unsetenv("LD_LIBRARY_PATH");
  unlink(lib.c_str());
  rmdir(dir);
}

// Use records and descriptors handed in by images are looked up in the
// database before they are read: one that is not there (a look-alike that
// points at a real descriptor, one whose words are wild, one already
// dropped) gets the service's answer for no record, and nothing is changed.
TEST_F(Images, UseRecordsAndDescriptorsFromOutsideAreCheckedBeforeUse) {
  IDB *real = load("QELWQS  ");
  ASSERT_NE(real, nullptr);
  PIDB *p = real->pidb;
  // Every field but the link is that of a real record, so only its address gives it away; a check
  // of the contents would accept it.
  IDB lookalike = *real;
  lookalike.dnext = nullptr;
  static word wild[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
  IDB *dropped = load("QELVSUB ");
  ASSERT_NE(dropped, nullptr);
  ASSERT_EQ(widelet(dropped, 0), 0);
  struct Case {
    const char *what;
    IDB *use;
  } const cases[] = {
      {"look-alike", &lookalike}, {"wild", (IDB *)wild}, {"dropped", dropped}};
  for (const Case &c : cases) {
    // The outputs start out nonzero, so the zeros and nulls checked below show that the services
    // clear them when they refuse.
    word entry = 7, info[10] = {};
    void *a = (void *)1, *h = (void *)1;
    EXPECT_EQ(viidb2g(c.use, &entry), WIENOIDB) << c.what;
    EXPECT_EQ(entry, 0u) << c.what;
    EXPECT_EQ(hiidb2h(c.use, &h), WIENOIDB) << c.what;
    EXPECT_EQ(h, nullptr) << c.what;
    EXPECT_EQ(hiidb2f(c.use, "mcn_main", &a), WIENOSYM) << c.what;
    EXPECT_EQ(vigcntlc(c.use), 0u) << c.what;
    // This service reports success even for an unknown record; the zero in info[1] is what tells
    // the caller that nothing was found.
    EXPECT_EQ(wiinfo(c.use, info), 0) << c.what;
    EXPECT_EQ(info[1], 0u) << c.what;
    EXPECT_EQ(widelet(c.use, 0), WIENOIDB) << c.what;
  }
  EXPECT_EQ(p->uses, real) << "the real use stays";
  // A descriptor that is not in the database is refused the same way.
  PIDB fake = *p;
  word out = 0, vec[4] = {};
  const struct {
    const char *what;
    PIDB *pidb;
  } descs[] = {{"copy", &fake}, {"wild", (PIDB *)wild}};
  for (auto &d : descs) {
    EXPECT_EQ(vid2g(0x1234, &out, 1, d.pidb), WIENOIDB) << d.what;
    EXPECT_EQ(vir2g(0x1234, &out, &vm_harness::host, d.pidb), WIENOIDB) << d.what;
    EXPECT_EQ(hiexprt(77, vec, d.pidb), WIENOIDB) << d.what;
  }
  EXPECT_NE(vi_owners()[77], &fake);
}

TEST_F(Images, SymbolsSubImagesAndAddressUses) {
  IDB *u = load("QELWQS  ");
  ASSERT_NE(u, nullptr);
  void *a = nullptr;
  EXPECT_EQ(hiidb2f(u, "mcn_main", &a), 0);
  EXPECT_EQ(a, (void *)u->pidb->mcn_main);
  EXPECT_EQ(hiidb2f(u, "no_such_symbol", &a), WIENOSYM);
  EXPECT_EQ(a, nullptr);
  void *h = nullptr;
  EXPECT_EQ(hiidb2h(u, &h), 0);
  EXPECT_EQ(h, u->pidb->loader);

  static VI_MODENTRY sub = {};
  // Names a second entry inside the loaded image. The sub-image gets its own descriptor tied to
  // the main one, and loading it opens no further file.
  EXPECT_EQ(viname("qelsub1 ", nullptr, &sub, u->pidb), 0);
  EXPECT_EQ(viname("QELSUB1 ", nullptr, &sub, u->pidb), WIESUBEX);
  PIDB *s = vvilkup("qelsub1 ");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->main, u->pidb);
  IDB *su = load("QELSUB1 ");
  ASSERT_NE(su, nullptr) << "a named sub-image loads through its main image";
  EXPECT_EQ(su->pidb, s);
  EXPECT_EQ(vi_gcb()->nloaded, 1u);

  // Address uses are recorded once per owner and give the address back.
  word out = 0, task = qw(vi_task());
  EXPECT_EQ(vid2g(0x1234, &out, 1, u->pidb), 0);
  EXPECT_EQ(out, 0x1234u);
  EXPECT_EQ(vid2g(0x5678, &out, task, u->pidb), 0);
  // Both calls together must leave a single VI_KTASKADDR record on the descriptor.
  int n = 0;
  for (IDB *x = u->pidb->uses; x; x = x->dnext) n += x->kind == VI_KTASKADDR;
  EXPECT_EQ(n, 1);
  EXPECT_EQ(vid2g(0, &out, task, u->pidb), 0);
  EXPECT_EQ(out, 0u);
  // Without a descriptor the run-environment form answers W_ENOSUP and gives back 0 instead of the
  // address.
  EXPECT_EQ(vir2g(0x99, &out, &vm_harness::host, nullptr), W_ENOSUP);
  EXPECT_EQ(out, 0u);
  word src[3] = {1, 2, 3}, dst[3] = {};
  EXPECT_EQ(virv2g(src, dst, 3, &vm_harness::host, u->pidb), 0);
  EXPECT_EQ(dst[2], 3u);
  // The run environment's uses go with it.
  EXPECT_EQ(virterm(&vm_harness::host), 0);
  for (IDB *x = u->pidb->uses; x; x = x->dnext) EXPECT_NE(x->kind, VI_KREBADDR);
}

// In a child process: with no descriptor left, the search stops with its code.
static int search_without_descriptors() {
  // The number returned is the lowest one free. If it is 5, then 0 to 4 are taken, and a limit of
  // 5 allows no others, so the next open fails with EMFILE.
  int next = open("/dev/null", O_RDONLY);
  struct rlimit rl = {(rlim_t)next, (rlim_t)next};
  close(next);
  setrlimit(RLIMIT_NOFILE, &rl);
  wrcode code = 0;
  char *path = hipath("qelwob  ", nullptr, nullptr, 0, &code);
  return path == nullptr && code == WIEMFILE ? 0 : 1;
}

TEST_F(Images, RunningOutOfDescriptorsStopsTheSearch) {
  // The limit is lowered in the death test's child, hard limit included, so the other tests keep
  // their descriptors. Exit code 0 means both the null path and WIEMFILE were seen.
  EXPECT_EXIT(_exit(search_without_descriptors()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
