// Library assignment, deassignment, the walk over the libraries and the
// library reset: which librefs share a block, which names and paths are
// refused, what the last deassignment leaves, what a reset removes, and
// that a failed assignment gives back everything it took.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "dlworld.h"

namespace {

// The tests' own print vector. SetUp fills it from the installed one and points GCB_PRINTV at it,
// so a test can set or clear the VC_PV_LIBFIND slot without changing the original table.
word printv[YP_SLOTS];

// The session layer's libref finder: the librefs the test assigned.
std::vector<WC_LIBREF *> known;
// Matches by block address, so librefs that share a block are equal to it and the first one in
// known wins. It answers 0 with the eight blank-padded characters copied, or 1 when no libref in
// known has that block.
int32_t finder(void *, WC_MEMBER *d) {
  for (WC_LIBREF *l : known)
    if (l->library == d->library) {
      memcpy(d->libref, l->libref, 8);
      return 0;
    }
  return 1;
}

// Gives each test a fresh directory and a print vector without a libref finder. The vector is put
// back before the base class tears down.
struct Assign : DataLib {
  std::string dir;
  word saved = 0;
  void SetUp() override {
    DataLib::SetUp();
    // mkdtemp writes the unique suffix over the X characters, so the template has to be a writable
    // array and not a literal.
    char t[] = "/tmp/dlasgnXXXXXX";
    dir = mkdtemp(t);
    saved = gcb_word(GCB_PRINTV);
    word *old = gcb_ptr<word>(GCB_PRINTV);
    for (int i = 0; i < YP_SLOTS; i++) printv[i] = old ? old[i] : 0;
    // No finder is the starting state; a test that needs one calls hook(). The difference shows in
    // the return code of a duplicate assignment.
    printv[VC_PV_LIBFIND] = 0;
    gcb_word(GCB_PRINTV) = qw(printv);
    // The list holds addresses of librefs that were locals of an earlier test, so none may be
    // carried over.
    known.clear();
  }
  void TearDown() override {
    gcb_word(GCB_PRINTV) = saved;
    std::string cmd = "rm -rf '" + dir + "'";
    // The empty if consumes the result of system, and a cleanup that fails does not fail the test.
    if (system(cmd.c_str())) {}
    DataLib::TearDown();
  }
  std::string at(const std::string &n) { return dir + "/" + n; }
  void touch(const std::string &p) { close(open(p.c_str(), O_CREAT | O_WRONLY, 0644)); }
  void hook() { printv[VC_PV_LIBFIND] = qw((void *)finder); }
  static void *owner() { return vt_current()->curreb; }
  // Assigns name to path (empty: none) with the engine and flags.
  wrcode asg(WC_LIBREF &l, const char *name, const std::string &path, const char *engine = "QELE7   ",
             word flags = 0, VC_LIBOPTS *opts = nullptr) {
    // A libref is eight characters padded with blanks and has no terminator, so name may have at
    // most eight characters. An empty name leaves it all blank.
    memset(&l, 0, sizeof l);
    memset(l.libref, ' ', 8);
    memcpy(l.libref, name, strlen(name));
    l.owner = owner();
    // An empty path becomes a null pointer with length 0, which leaves the service to find the
    // directory itself, as in the MYENV rows further down.
    char *p = path.empty() ? nullptr : const_cast<char *>(path.c_str());
    int32_t n = (int32_t)path.size();
    // The service takes the flags, path and length by address. These locals receive whatever it
    // writes back, so a test that wants the outputs has to call wclasgn directly.
    word fl = flags;
    return wclasgn(&l, engine, &p, &n, opts, &fl);
  }
  // One assignment and deassignment: what the services make once per process.
  void warm() {
    // Tests that compare pool counts run this before the first count, otherwise storage that is
    // made once and kept would look like a leak.
    WC_LIBREF l;
    ASSERT_EQ(0, asg(l, "WARM", dir));
    ASSERT_EQ(0, wcldasn(&l));
  }
  // Counts library blocks, not librefs: two librefs that share one block give 1.
  int chain() {
    int n = 0;
    for (VC_PDI *p = vc_gcb()->libs; p; p = p->next) n++;
    return n;
  }
  // A library option record with its assignment copy, as the option parser makes it.
  VC_LIBOPTS *record() {
    WMPOOL *g = vm_gcb()->syspool;
    VC_LIBOPTS *r = (VC_LIBOPTS *)vmalloc_handler(g, sizeof(VC_LIBOPTS), WM_ZERO);
    // An assignment takes over this copy, while the record itself stays with the caller, who frees
    // it with wclpfre.
    r->copy = (VC_LIBOPTS *)vmalloc_handler(g, sizeof(VC_LIBOPTS), WM_ZERO);
    r->lockmode = r->copy->lockmode = VC_LOCK_NONE;
    return r;
  }
};

TEST_F(Assign, LibrefsShareABlockByDirectoryAndEngine) {
  mkdir(at("d").c_str(), 0700);
  // The first libref is on "d" with QELE7 in every row; only the second varies. "d/." shows that
  // the directory decides and not its spelling. Without a finder the block is still shared, but
  // the code is 0 instead of WCWDUP. Another engine gets a block of its own, so the chain then
  // holds two.
  struct Case { const char *second; const char *engine2; bool finder; bool same; wrcode rc; } cases[] = {
      {"d", "QELE7   ", true, true, WCWDUP},
      {"d/.", "QELE7   ", true, true, WCWDUP},
      {"d/.", "QELE7   ", false, true, 0},
      {"d", "QELV7SEQ", true, false, 0},
  };
  for (auto &c : cases) {
    if (c.finder) hook();
    WC_LIBREF a, b;
    ASSERT_EQ(0, asg(a, "FIRST", at("d")));
    // Added only after the assignment has filled in a.library, which is what the finder compares.
    known.push_back(&a);
    EXPECT_EQ(c.rc, asg(b, "SECOND", at(c.second), c.engine2)) << c.second << " " << c.engine2;
    EXPECT_EQ(c.same, a.library == b.library) << c.second;
    EXPECT_EQ(c.same ? 1 : 2, chain()) << c.second;
    if (c.same) {
      EXPECT_EQ(2, a.library->lrefs);
    }
    EXPECT_EQ(0, wcldasn(&b));
    EXPECT_EQ(0, wcldasn(&a));
    EXPECT_EQ(0, chain()) << c.second;
    // a and b end with this pass, so their addresses must leave the list. The slot is cleared as
    // well, because the third row has to run without the finder that the rows before it installed.
    known.clear();
    printv[VC_PV_LIBFIND] = 0;
  }
}

TEST_F(Assign, AutomaticLibrefTakesTheNameThatAlreadyNamesTheLibrary) {
  mkdir(at("d").c_str(), 0700);
  hook();
  WC_LIBREF a, b, c;
  ASSERT_EQ(0, asg(a, "FIRST", at("d")));
  known.push_back(&a);
  // The finder answers FIRST for the block, so the blank libref receives that name. The count
  // stays at 1, where an ordinary second assignment would make it 2.
  EXPECT_EQ(0, asg(b, "", at("d/."), "QELE7   ", WCL_AUTO));
  EXPECT_EQ(std::string("FIRST   "), std::string(b.libref, 8));
  EXPECT_EQ(a.library, b.library);
  EXPECT_EQ(1, a.library->lrefs);  // the name was taken over
  // With the list empty the finder answers 1, so the next automatic assignment has no name to take
  // over. It gets a generated one, the name passed in is dropped, and the shared block now counts
  // two librefs.
  known.clear();
  EXPECT_EQ(0, asg(c, "IGNORED", at("d"), "QELE7   ", WCL_AUTO));
  EXPECT_EQ(std::string("WC000001"), std::string(c.libref, 8));
  EXPECT_EQ(2, a.library->lrefs);
}

TEST_F(Assign, NamesAndPathsOfLibrefs) {
  mkdir(at("d").c_str(), 0700);
  // USER names a real directory, so the refusal of the USER row without a path cannot come from a
  // missing directory. MYENV has the same value and is accepted.
  setenv("USER", at("d").c_str(), 1);
  setenv("MYENV", at("d").c_str(), 1);
  // Keeps the environment of the test run from supplying a directory for this name.
  unsetenv("NOSUCH");
  struct Case { const char *name; bool path; word flags; wrcode rc; const char *after; } cases[] = {
      {"MYENV", false, 0, 0, "MYENV   "},
      {"USER", false, 0, WCENOASN, "USER    "},
      {"USER", true, 0, 0, "USER    "},
      {"NOSUCH", false, 0, WCENOASN, "NOSUCH  "},
      {"", true, 0, 0, "WC000001"},
      {"", true, 0, 0, "WC000002"},
      {"A-B", true, 0, WCEBDLNM, "A-B     "},
      {"A B", true, 0, WCEBDLNM, "A B     "},
      {"#x-y", true, 0, 0, "#x-y    "},
      {"_LIB9", true, 0, 0, "_LIB9   "},
      {"KNOWN", true, WCL_KNOWN, WCENOASN, "KNOWN   "},
      {"MYENV", false, WCL_KNOWN, 0, "MYENV   "},
  };
  // The name is checked after refusals too: a refused libref keeps its text. The two blank names
  // get WC000001 and WC000002, although the first has been deassigned by the time the second is
  // made.
  for (auto &c : cases) {
    WC_LIBREF l;
    EXPECT_EQ(c.rc, asg(l, c.name, c.path ? at("d") : "", "QELE7   ", c.flags)) << c.name;
    EXPECT_EQ(std::string(c.after), std::string(l.libref, 8)) << c.name;
    if (c.rc == 0) {
      EXPECT_EQ(at("d"), std::string(l.library->path, (size_t)l.library->pathlen)) << c.name;
      // The mask leaves two bits to compare, so other flags set by the assignment do not matter.
      EXPECT_EQ(WCL_RANDOM, l.flags & 0x30) << c.name;
      EXPECT_EQ(0, wcldasn(&l));
    } else {
      EXPECT_EQ(nullptr, l.library) << c.name;
    }
    EXPECT_EQ(0, chain()) << c.name;
  }
  unsetenv("MYENV");
}

TEST_F(Assign, PathOutputsAndDeviceKinds) {
  mkdir(at("d").c_str(), 0700);
  mkfifo(at("fifo").c_str(), 0600);
  touch(at("plain"));
  // "none" is never created: that gives the warning WCWNOLIB, yet a block is made. The same fifo
  // is refused by QELE7 and accepted by QELV7SEQ, with another device and access value.
  struct Case { const char *path; const char *engine; wrcode rc; int32_t device; word access; } cases[] = {
      {"d", "QELE7   ", 0, HC_DISK, 0x20},
      {"none", "QELE7   ", WCWNOLIB, HC_DISK, 0x20},
      {"plain", "QELE7   ", WCEBDLIB, 0, 0},
      {"fifo", "QELE7   ", WCEBDLIB, 0, 0},
      {"fifo", "QELV7SEQ", 0, HC_PIPE, 0x10},
  };
  for (auto &c : cases) {
    WC_LIBREF l;
    // The libref is built by hand because asg() keeps the path and length outputs to itself, and
    // they are what this test examines.
    memset(&l, 0, sizeof l);
    memcpy(l.libref, "LIB     ", 8);
    l.owner = owner();
    // The added slash makes the caller's text differ from the expanded path, so "d/" goes in and
    // "d" must come out.
    std::string path = at(c.path) + "/";
    char *p = const_cast<char *>(path.c_str());
    int32_t n = (int32_t)path.size();
    word fl = 0;
    EXPECT_EQ(c.rc, wclasgn(&l, c.engine, &p, &n, nullptr, &fl)) << c.path << " " << c.engine;
    // The warning counts as an assignment, so its libref must be deassigned like that of a
    // success.
    if (c.rc == 0 || c.rc == WCWNOLIB) {
      // The outputs name the block's expanded path, not the caller's text.
      EXPECT_EQ(l.library->path, p);
      EXPECT_EQ(at(c.path), std::string(p, (size_t)n));
      EXPECT_EQ(c.device, l.library->device) << c.path;
      EXPECT_EQ(c.access, l.library->access) << c.path;
      EXPECT_EQ(0, wcldasn(&l));
    }
    EXPECT_EQ(0, chain()) << c.path;
  }
}

TEST_F(Assign, DeassignmentKeepsTheBlockUntilTheLastLibref) {
  mkdir(at("d").c_str(), 0700);
  WC_LIBREF a, b;
  ASSERT_EQ(0, asg(a, "A", at("d")));
  ASSERT_EQ(0, asg(b, "B", at("d")));
  // Kept aside because deassignment clears a.library, while the block lives on for B.
  VC_PDI *p = a.library;
  EXPECT_EQ(0, wcldasn(&a));
  EXPECT_EQ(nullptr, a.library);
  EXPECT_EQ(WCWNOASN, wcldasn(&a));  // a second time takes nothing from B
  EXPECT_EQ(1, p->lrefs);
  EXPECT_EQ(1, chain());
  // With this flag the last deassignment lowers the count to 0 but leaves the block on the chain,
  // which is why p can still be read afterwards.
  p->flags |= VC_PREMOVE;
  EXPECT_EQ(0, wcldasn(&b));
  EXPECT_EQ(1, chain());  // kept for termination
  EXPECT_EQ(p, vc_gcb()->libs);
  EXPECT_EQ(0, p->lrefs);
  EXPECT_EQ(WCWNOASN, wcldasn(&b));
}

TEST_F(Assign, WalkVisitsTheNewestLibraryFirst) {
  mkdir(at("d1").c_str(), 0700);
  mkdir(at("d2").c_str(), 0700);
  WC_LIBREF a, b;
  ASSERT_EQ(0, asg(a, "OLD", at("d1")));
  ASSERT_EQ(0, asg(b, "NEW", at("d2")));
  // A null pointer starts the walk. Each call moves p one block on, and WC_END follows the last
  // one.
  VC_PDI *p = nullptr;
  ASSERT_EQ(0, wclnext(&p));
  EXPECT_EQ(b.library, p);
  ASSERT_EQ(0, wclnext(&p));
  EXPECT_EQ(a.library, p);
  EXPECT_EQ(WC_END, wclnext(&p));
  EXPECT_EQ(0, wcldasn(&b));
  p = nullptr;
  ASSERT_EQ(0, wclnext(&p));
  EXPECT_EQ(a.library, p);  // the freed block has left the chain
  EXPECT_EQ(WC_END, wclnext(&p));
}

TEST_F(Assign, ResetDeletesMemberFilesAndRemovesAnEmptiedLibrary) {
  // A file that is no member is not an error: the reset still answers 0 and deletes the members,
  // but the directory stays even when its removal was asked for.
  struct Case { const char *what; word flags; bool foreign; wrcode rc; bool dir; } cases[] = {
      {"members only, remove", WCL_RESET_REMOVE, false, 0, false},
      {"with a foreign file, remove", WCL_RESET_REMOVE, true, 0, true},
      {"members only, keep", 0, false, 0, true},
  };
  for (auto &c : cases) {
    std::string d = at("lib");
    mkdir(d.c_str(), 0700);
    // The three names cover a lower-case extension, an upper-case one and one of another pattern;
    // all must be recognised as members.
    touch(d + "/a.qel7bdat");
    touch(d + "/b.QEL7BCAT");
    touch(d + "/c.qsd02");
    if (c.foreign) touch(d + "/notes.txt");
    WC_LIBREF l;
    ASSERT_EQ(0, asg(l, "LIB", d));
    EXPECT_EQ(c.rc, wclrset(&l, c.flags)) << c.what;
    struct stat st;
    EXPECT_EQ(c.dir, stat(d.c_str(), &st) == 0) << c.what;
    EXPECT_NE(0, stat((d + "/a.qel7bdat").c_str(), &st)) << c.what;
    EXPECT_NE(0, stat((d + "/b.QEL7BCAT").c_str(), &st)) << c.what;
    EXPECT_NE(0, stat((d + "/c.qsd02").c_str(), &st)) << c.what;
    if (c.foreign) {
      EXPECT_EQ(0, stat((d + "/notes.txt").c_str(), &st)) << c.what;
    }
    EXPECT_EQ(0, wcldasn(&l));
    // All rows use the same path, so what a row leaves must go before the next one fills it again.
    std::string cmd = "rm -rf '" + d + "'";
    if (system(cmd.c_str())) {}
  }
}

TEST_F(Assign, ResetOfAMissingDirectoryOrAPlainFileInItsPlace) {
  struct Case { const char *what; bool plain; word flags; wrcode rc; int kind; } cases[] = {
      {"missing: made", false, 0, 0, S_IFDIR},
      {"missing, remove: nothing", false, WCL_RESET_REMOVE, 0, 0},
      {"plain file refused", true, 0, WCEBDLIB, S_IFREG},
      {"plain file replaced", true, WCL_RESET_REPLACE, 0, S_IFDIR},
      {"plain file deleted, remove", true, WCL_RESET_REPLACE | WCL_RESET_REMOVE, 0, 0},
  };
  for (auto &c : cases) {
    std::string d = at("lib");
    WC_LIBREF l;
    mkdir(d.c_str(), 0700);
    // The assignment sees a proper directory, which is then removed or replaced behind the block.
    // The reset therefore has to go by what is on disk when it runs.
    ASSERT_EQ(0, asg(l, "LIB", d));
    rmdir(d.c_str());
    if (c.plain) touch(d);
    EXPECT_EQ(c.rc, wclrset(&l, c.flags)) << c.what;
    struct stat st;
    // Reduces the outcome to the file type bits, with 0 for nothing there, so one field covers
    // directory, plain file and absence.
    int kind = stat(d.c_str(), &st) == 0 ? (int)(st.st_mode & S_IFMT) : 0;
    EXPECT_EQ(c.kind, kind) << c.what;
    EXPECT_EQ(0, wcldasn(&l));
    // At most one of these two calls fits what the row left; the other just fails.
    unlink(d.c_str());
    rmdir(d.c_str());
  }
}

TEST_F(Assign, ResetRefusesWhatItCannotEmpty) {
  mkdir(at("d").c_str(), 0700);
  WC_LIBREF l, none;
  memset(&none, 0, sizeof none);
  EXPECT_EQ(WCENOASN, wclrset(&none, 0));
  ASSERT_EQ(0, asg(l, "LIB", at("d")));
  WCPF fake{};
  // A zeroed block stands in for an open member. It is a local, so it comes off the library again
  // right after the check.
  l.library->members = &fake;
  EXPECT_EQ(WCEOPENL, wclrset(&l, WCL_RESET_REMOVE));
  l.library->members = nullptr;
  l.library->flags |= VC_PWEBDAV;
  EXPECT_EQ(WCEBDLIB, wclrset(&l, 0));
  l.library->flags &= ~(word)VC_PWEBDAV;
  struct stat st;
  // None of the refusals touched the directory, not even the one that asked for its removal.
  EXPECT_EQ(0, stat(at("d").c_str(), &st));
}

TEST_F(Assign, AFailedAssignmentLeavesNothingAssignedOrAllocated) {
  mkdir(at("d").c_str(), 0700);
  mkfifo(at("fifo").c_str(), 0600);
  touch(at("plain"));
  VC_GCB *g = vc_gcb();
  WMPOOL *gp = vm_gcb()->syspool;
  // Each row is refused on other grounds: device, file type, name, flags, a work path that leads
  // upwards, and a path of 1100 characters.
  struct Case { const char *name; std::string path; const char *engine; word flags; wrcode rc; } cases[] = {
      {"FIFO", at("fifo"), "QELE7   ", 0, WCEBDLIB},
      {"PLAIN", at("plain"), "QELE7   ", 0, WCEBDLIB},
      {"A-B", at("d"), "QELE7   ", 0, WCEBDLNM},
      {"KNOWN", at("d"), "QELE7   ", WCL_KNOWN, WCENOASN},
      {"WLIB", "../escape", "QELE7   ", WCL_WORKLIB, WCEBDPNM},
      {"LONG", std::string(1100, 'x'), "QELE7   ", 0, WCEBDPNM},
  };
  warm();
  for (auto &c : cases) {
    // Taken before record(), so the system pool returns to this count only when both the record
    // and its copy have been freed.
    int32_t lib0 = g->libpool->inuse, glob0 = gp->inuse;
    VC_LIBOPTS *r = record();
    WC_LIBREF l;
    EXPECT_EQ(c.rc, asg(l, c.name, c.path, c.engine, c.flags, r)) << c.name;
    EXPECT_EQ(nullptr, l.library) << c.name;
    EXPECT_EQ(0, chain()) << c.name;
    EXPECT_EQ(lib0, g->libpool->inuse) << c.name;
    // Only the caller's record stays; its copy went with the failure.
    EXPECT_EQ(nullptr, r->copy) << c.name;
    EXPECT_EQ(0, wclpfre(r));
    EXPECT_EQ(glob0, gp->inuse) << c.name;
  }
}

TEST_F(Assign, TheOptionCopyStaysWithTheLibraryUntilItsLibrefGoes) {
  mkdir(at("d").c_str(), 0700);
  WMPOOL *gp = vm_gcb()->syspool;
  warm();
  int32_t glob0 = gp->inuse;
  VC_LIBOPTS *ra = record(), *rb = record();
  // Remembered here because the records are freed before the chain of copies is examined.
  VC_LIBOPTS *ca = ra->copy, *cb = rb->copy;
  WC_LIBREF a, b;
  ASSERT_EQ(0, asg(a, "A", at("d"), "QELE7   ", 0, ra));
  ASSERT_EQ(0, asg(b, "B", at("d"), "QELE7   ", 0, rb));
  // The records go while both librefs are assigned, which shows that the library holds only the
  // copies.
  EXPECT_EQ(0, wclpfre(ra));
  EXPECT_EQ(0, wclpfre(rb));
  VC_PDI *p = a.library;
  ASSERT_EQ(cb, p->options);
  // New copies go to the front, so B's leads to A's. Each deassignment then has to pick out its
  // own.
  EXPECT_EQ(ca, cb->link);
  EXPECT_EQ(std::string("B       "), std::string(cb->libref, 8));
  EXPECT_EQ(0, wcldasn(&a));  // takes A's copy, not the first on the chain
  EXPECT_EQ(cb, p->options);
  EXPECT_EQ(nullptr, cb->link);
  EXPECT_EQ(0, wcldasn(&b));
  // The count was taken before the records were made, so both copies must have been freed with
  // their librefs.
  EXPECT_EQ(glob0, gp->inuse);
}

TEST_F(Assign, ReassignmentUsesTheLibrefsBlock) {
  mkdir(at("d").c_str(), 0700);
  WC_LIBREF a, b;
  ASSERT_EQ(0, asg(a, "A", at("d")));
  // The plain copy shares the block pointer without being counted. The call with WCL_REASSIGN
  // counts it, giving 2, and returns the block's path although none was passed in.
  b = a;
  memcpy(b.libref, "B       ", 8);
  char *p = nullptr;
  int32_t n = 0;
  word fl = WCL_REASSIGN;
  EXPECT_EQ(0, wclasgn(&b, "QELE7   ", &p, &n, nullptr, &fl));
  EXPECT_EQ(a.library, b.library);
  EXPECT_EQ(a.library->path, p);
  EXPECT_EQ(2, a.library->lrefs);
  WC_LIBREF none;
  memset(&none, 0, sizeof none);
  memcpy(none.libref, "NONE    ", 8);
  // Set again because the previous call received fl by address.
  fl = WCL_REASSIGN;
  EXPECT_EQ(WCENOASN, wclasgn(&none, "QELE7   ", &p, &n, nullptr, &fl));
}

}  // namespace
