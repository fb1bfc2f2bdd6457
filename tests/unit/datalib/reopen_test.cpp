// Re-opening an open member in another mode on a disk library in a
// temporary directory: the output file moved over the member before it is
// read or updated, input and update turned into each other (the write
// access check, the lock following the mode, other handles of the member),
// the partner conflicts, the sequential engines, and the failures that make
// the member unusable until its close.
// The host access check is wrapped at link time, so that a refusal can be
// asked for and the calls counted.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include "dllib.h"
#include "dlworld.h"
#include "supervisor.h"

namespace {
int auth_calls = 0;
int auth_access = -1;
int auth_answer = 0;  // what the wrapped check answers
}  // namespace

extern "C" int __wrap_htchauth(const char *, int32_t, int access, word) {
  auth_calls++;
  auth_access = access;
  return auth_answer;
}

namespace {

constexpr int32_t kPage = 1024, kHdr = 8192;

// The disk row, with an open that fails for one mode word when asked.
HC_ROW row;
word fail_open = 0;
int open_or_fail(void **file, WCPF *m, void *task, const char *path, int32_t len, word mode,
                 WC_OPENREQ *req) {
  if (fail_open && mode == fail_open) {
    *file = nullptr;
    return (int)WCEIOERR;
  }
  return hc_disk_open(file, m, task, path, len, mode, req);
}

struct Reopen : DataLibDir {
  VC_PDI pdi{};
  void SetUp() override {
    DataLibDir::SetUp();
    dl_disk_library(pdi, dir);
    row = *hc_get_vector(HC_DISK);
    row.open = open_or_fail;
    pdi.row = &row;
    fail_open = 0;
    auth_calls = 0;
    auth_answer = 0;
  }
  WC_MEMBER member(const char *name, const char *type = "DATA    ") {
    return dl_member(&pdi, "LIB     ", name, type);
  }
  WC_OPENREQ last{};
  int open(void **h, WC_MEMBER *d, word mode) {
    last = WC_OPENREQ{};
    last.member = d;
    last.mode = mode;
    last.pagesize = kPage;
    return wcopen(h, &last);
  }
  std::string file(const WC_MEMBER &d) {
    std::string n(d.name, (size_t)d.namelen);
    for (char &c : n) c = (char)tolower((unsigned char)c);
    return dir + "/" + n + "." + hc_extensions[pdi.engine][vc_memtype_to_idx(d.type)];
  }
  static bool exists(const std::string &p) { return access(p.c_str(), F_OK) == 0; }
  static off_t size(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? st.st_size : -1;
  }
  static WCLF *lf(void *h) { return (WCLF *)h; }
  static WCPF *pf(void *h) { return lf(h)->member; }
  static int accmode(void *h) { return fcntl(hc_fcb(pf(h)->efile)->fd, F_GETFL) & O_ACCMODE; }
  int32_t inuse() { return vm_gcb()->syspool->inuse; }
  static char pattern(int gen, int32_t page, int32_t i) { return (char)(gen * 53 + page * 31 + i * 7); }
  void grant(void *h, int n) {
    int extra = 0;
    ASSERT_LE(0, wccnob(h, n, &extra));
    lf(h)->granted = n;
  }
  // Appends pages of generation gen, left modified in their buffers.
  void append(void *h, int gen, int32_t from, int32_t count) {
    for (int32_t p = from; p < from + count; p++) {
      void *v = nullptr;
      ASSERT_EQ(0, wcrsrv(h, &v, 0));
      WCBC *b = (WCBC *)v;
      ASSERT_EQ(p, b->page);
      for (int32_t i = 0; i < kPage; i++) b->data[i] = pattern(gen, p, i);
      b->state |= WCBC_MODIFIED;
      b->users--;
    }
  }
  // Pages 1 to count of the open handle are generation gen.
  void pages_are(void *h, int gen, int32_t count) {
    for (int32_t p = 1; p <= count; p++) {
      void *v = nullptr;
      ASSERT_EQ(0, wcread(h, &v, (word)p, 0)) << "page " << p;
      WCBC *b = (WCBC *)v;
      int bad = 0;
      for (int32_t i = 0; i < kPage; i++) bad += b->data[i] != pattern(gen, p, i);
      EXPECT_EQ(0, bad) << "page " << p;
      b->users--;
    }
  }
  // A member of count pages of generation gen, closed.
  void write_member(WC_MEMBER *d, int gen, int32_t count) {
    void *h = nullptr;
    ASSERT_EQ(0, open(&h, d, WC_OUTPUT));
    grant(h, 3);
    append(h, gen, 1, count);
    ASSERT_EQ(0, wcclose(h, 0));
  }
  // The closed member holds count pages of generation gen.
  void member_is(WC_MEMBER *d, int gen, int32_t count) {
    void *h = nullptr;
    ASSERT_EQ(0, open(&h, d, WC_INPUT));
    EXPECT_EQ((word)count, last.pagecount);
    grant(h, 2);
    pages_are(h, gen, count);
    ASSERT_EQ(0, wcclose(h, 0));
  }
};

// Output to input or update, one table: an existing member (its new
// generation in the ".lck" output file), a new member of type DATA (output
// file too), a new UTILITY member (written in place) and a member with a
// temporary name. The modified pages and the header reach the file, the
// output file is moved over the member before the first read, the file is
// open in the new mode, the handle and the member count as the new mode;
// after the close the member holds the new generation (and the pages added
// through update), and the global pool is as before.
TEST_F(Reopen, OutputToInputOrUpdateMovesTheOutputOverTheMember) {
  struct Case {
    const char *name;
    const char *member;
    const char *type;
    bool existing;
    word to;
    int acc;
  } cases[] = {
      {"existing, to input", "old1", "DATA    ", true, WC_INPUT, O_RDONLY},
      {"existing, to update", "old2", "DATA    ", true, WC_UPDATE, O_RDWR},
      {"new, to input", "new1", "DATA    ", false, WC_INPUT, O_RDONLY},
      {"new utility, to update", "util", "UTILITY ", false, WC_UPDATE, O_RDWR},
      {"temporary name, to update", "", "UTILITY ", false, WC_UPDATE, O_RDWR},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WC_MEMBER d = member(c.member, c.type);
    if (c.existing) write_member(&d, 1, 3);
    int32_t base = inuse();
    void *h = nullptr;
    ASSERT_EQ(0, open(&h, &d, WC_OUTPUT));
    grant(h, 1);
    append(h, 2, 1, 2);  // more pages than buffers: page 1 went out already
    std::string path = file(d), lck = path + ".lck";
    bool inplace = memcmp(c.type, "UTILITY", 7) == 0;
    EXPECT_EQ(!inplace, exists(lck));
    ASSERT_EQ(0, wcreopn(h, (int)c.to));
    EXPECT_FALSE(exists(lck)) << "the output file is moved over the member";
    EXPECT_EQ(kHdr + 2 * kPage, size(path)) << "pages and header written before the move";
    EXPECT_EQ(c.acc, accmode(h));
    EXPECT_EQ(c.to, lf(h)->mode & 0xBu);
    EXPECT_EQ(c.to, pf(h)->mode & 0xBu);
    EXPECT_EQ(c.to, pf(h)->emode);
    EXPECT_EQ(0u, lf(h)->flags & WCLF_OUTPUT);
    EXPECT_EQ(0u, pf(h)->fflags & (WCPF_F_OUTPUT | WCPF_F_DIRTY));
    EXPECT_EQ(c.to == WC_INPUT ? 1 : 0, pf(h)->inputs);
    EXPECT_EQ(c.to == WC_UPDATE ? 1 : 0, pf(h)->updates);
    EXPECT_EQ(nullptr, pf(h)->lockfile);
    pages_are(h, 2, 2);
    int32_t pages = 2;
    if (c.to == WC_UPDATE) {
      append(h, 2, 3, 1);
      pages = 3;
    } else {
      void *v = nullptr;
      EXPECT_EQ((int)WCENATHM, wcrsrv(h, &v, 0)) << "input appends nothing";
    }
    ASSERT_EQ(0, wcclose(h, 0));
    EXPECT_EQ(base, inuse());
    member_is(&d, 2, pages);
  }
}

// The same mode and a change to output do nothing; a mode that is none of
// input, output and update is refused, as is a handle that is none.
TEST_F(Reopen, SameModeAndChangesToOutputDoNothing) {
  WC_MEMBER d = member("same");
  write_member(&d, 1, 2);
  struct Case {
    word open, to;
    int rc;
  } cases[] = {
      {WC_INPUT, WC_INPUT, 0},         {WC_UPDATE, WC_UPDATE, 0}, {WC_OUTPUT, WC_OUTPUT, 0},
      {WC_INPUT, WC_OUTPUT, 0},        {WC_UPDATE, WC_OUTPUT, 0}, {WC_INPUT, 0, (int)WCEBDPTR},
      {WC_INPUT, 3, (int)WCEBDPTR},    {WC_UPDATE, 0x10, (int)WCEBDPTR},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.open) + " to " + std::to_string(c.to));
    void *h = nullptr;
    ASSERT_EQ(0, open(&h, &d, c.open));
    void *file = pf(h)->efile;
    EXPECT_EQ(c.rc, wcreopn(h, (int)c.to));
    EXPECT_EQ(c.open, lf(h)->mode & 0xBu);
    EXPECT_EQ(file, pf(h)->efile);
    ASSERT_EQ(0, wcclose(h, c.open == WC_OUTPUT ? 1u : 0u));
  }
  EXPECT_EQ((int)WCEBDPTR, wcreopn(nullptr, WC_INPUT));
  char junk[sizeof(WCLF)] = {};
  EXPECT_EQ((int)WCEBDPTR, wcreopn(junk, WC_INPUT));
  member_is(&d, 1, 2);
}

// Input to update and back on one handle: the write access check decides
// (none for the WORK libref, a library inside WORK, or librefs without
// identity checks); the file's lock follows the mode, so that another input
// open of the file is refused while it is update; a page modified through
// update is written before the file turns back to input.
TEST_F(Reopen, InputToUpdateAndBack) {
  struct Case {
    const char *name;
    word flags;
    int answer;
    int calls;
    int rc;
  } cases[] = {
      {"allowed", 0, 0, 1, 0},
      {"refused", 0, 1, 1, (int)WCENATHM},
      {"WORK libref", WCL_WORK, 1, 0, 0},
      {"library inside WORK", WCL_WORKLIB, 1, 0, 0},
      {"no identity checks", WCL_NOCHECK, 1, 0, 0},
  };
  int gen = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WC_MEMBER d = member("turn");
    d.flags = c.flags;
    write_member(&d, gen, 2);
    void *h = nullptr;
    ASSERT_EQ(0, open(&h, &d, WC_INPUT));
    grant(h, 2);
    auth_calls = 0;
    auth_answer = c.answer;
    EXPECT_EQ(c.rc, wcreopn(h, WC_UPDATE));
    EXPECT_EQ(c.calls, auth_calls);
    if (c.calls) {
      EXPECT_EQ(2, auth_access) << "for write";
    }
    auth_answer = 0;
    if (c.rc) {
      EXPECT_EQ(WC_INPUT, lf(h)->mode & 0xBu);
      EXPECT_EQ(O_RDONLY, accmode(h));
      EXPECT_EQ(1, pf(h)->inputs);
      ASSERT_EQ(0, wcclose(h, 0));
      member_is(&d, gen, 2);
      continue;
    }
    EXPECT_EQ(O_RDWR, accmode(h));
    EXPECT_EQ(WC_UPDATE, lf(h)->mode & 0xBu);
    EXPECT_EQ(WC_UPDATE, pf(h)->mode & 0xBu);
    EXPECT_EQ(0, pf(h)->inputs);
    EXPECT_EQ(1, pf(h)->updates);
    void *f = nullptr;
    std::string path = file(d);
    EXPECT_EQ((int)WCENLOCK, hc_disk_open(&f, nullptr, nullptr, path.c_str(), (int32_t)path.size(), 0x20000001u,
                                          nullptr));
    // Page 2 rewritten as the next generation.
    void *v = nullptr;
    ASSERT_EQ(0, wcread(h, &v, 2, 0));
    for (int32_t i = 0; i < kPage; i++) ((WCBC *)v)->data[i] = pattern(gen + 1, 2, i);
    ((WCBC *)v)->state |= WCBC_MODIFIED;
    ((WCBC *)v)->users--;
    ASSERT_EQ(0, wcreopn(h, WC_INPUT));
    EXPECT_EQ(O_RDONLY, accmode(h));
    EXPECT_EQ(WC_INPUT, lf(h)->mode & 0xBu);
    EXPECT_EQ(WC_INPUT, pf(h)->mode & 0xBu);
    EXPECT_EQ(1, pf(h)->inputs);
    EXPECT_EQ(0, pf(h)->updates);
    ASSERT_EQ(0, hc_disk_open(&f, nullptr, nullptr, path.c_str(), (int32_t)path.size(), 0x20000001u, nullptr));
    char got[kPage];
    EXPECT_EQ((ssize_t)kPage, pread(hc_fcb(f)->fd, got, kPage, kHdr + kPage));
    EXPECT_EQ(pattern(gen + 1, 2, 5), got[5]) << "the page is on the medium";
    EXPECT_EQ(0, hc_disk_close(f, 0));
    ASSERT_EQ(0, wcclose(h, 0));
    gen++;
  }
}

// Several handles of one member: the second input handle to update finds
// the file open for update, so the access check alone decides; the first
// update handle back to input leaves the file in update for the other.
TEST_F(Reopen, OtherHandlesOfTheMember) {
  WC_MEMBER d = member("many");
  write_member(&d, 1, 2);
  void *a = nullptr, *b = nullptr;
  ASSERT_EQ(0, open(&a, &d, WC_INPUT));
  ASSERT_EQ(0, open(&b, &d, WC_INPUT));
  ASSERT_EQ(pf(a), pf(b));
  EXPECT_EQ(2, pf(a)->inputs);
  ASSERT_EQ(0, wcreopn(a, WC_UPDATE));
  void *file = pf(a)->efile;
  auth_calls = 0;
  auth_answer = 1;
  EXPECT_EQ((int)WCENATHM, wcreopn(b, WC_UPDATE));
  EXPECT_EQ(1, auth_calls);
  EXPECT_EQ(WC_INPUT, lf(b)->mode & 0xBu);
  auth_answer = 0;
  ASSERT_EQ(0, wcreopn(b, WC_UPDATE));
  EXPECT_EQ(file, pf(a)->efile) << "no change of the file";
  EXPECT_EQ(0, pf(a)->inputs);
  EXPECT_EQ(2, pf(a)->updates);
  ASSERT_EQ(0, wcreopn(a, WC_INPUT));
  EXPECT_EQ(file, pf(a)->efile);
  EXPECT_EQ(O_RDWR, accmode(a));
  EXPECT_EQ(WC_UPDATE, pf(a)->mode & 0xBu);
  EXPECT_EQ(1, pf(a)->inputs);
  EXPECT_EQ(1, pf(a)->updates);
  ASSERT_EQ(0, wcreopn(b, WC_INPUT));
  EXPECT_EQ(O_RDONLY, accmode(a));
  EXPECT_EQ(WC_INPUT, pf(a)->mode & 0xBu);
  EXPECT_EQ(2, pf(a)->inputs);
  ASSERT_EQ(0, wcclose(a, 0));
  ASSERT_EQ(0, wcclose(b, 0));
  member_is(&d, 1, 2);
}

// A partner block: an output beside a reader of the old member is not
// re-opened (0x80403832), nor a reader beside an output turned to update
// (0x80403833); both members stay as they were.
TEST_F(Reopen, PartnerConflicts) {
  WC_MEMBER d = member("pair");
  write_member(&d, 1, 2);
  void *r = nullptr, *w = nullptr;
  ASSERT_EQ(0, open(&r, &d, WC_INPUT));
  ASSERT_EQ(0, open(&w, &d, WC_OUTPUT));
  ASSERT_EQ(pf(r), pf(w)->partner);
  EXPECT_EQ((int)WCEREOPR, wcreopn(w, WC_INPUT));
  EXPECT_EQ((int)WCEREOPR, wcreopn(w, WC_UPDATE));
  EXPECT_EQ(WC_OUTPUT, lf(w)->mode & 0xBu);
  EXPECT_TRUE(exists(file(d) + ".lck"));
  ASSERT_EQ(0, wcclose(r, 0));
  ASSERT_EQ(0, wcclose(w, 1));
  void *w2 = nullptr, *r2 = nullptr;
  ASSERT_EQ(0, open(&w2, &d, WC_OUTPUT));
  ASSERT_EQ(0, open(&r2, &d, WC_INPUT));
  ASSERT_EQ(pf(w2), pf(r2)->partner);
  EXPECT_EQ((int)WCEREOPW, wcreopn(r2, WC_UPDATE));
  EXPECT_EQ(WC_INPUT, lf(r2)->mode & 0xBu);
  ASSERT_EQ(0, wcclose(r2, 0));
  ASSERT_EQ(0, wcclose(w2, 1));
  member_is(&d, 1, 2);
}

// A library of a sequential engine: input to input reads the member again
// from a new open of its file; output to input moves the output file as on
// a random engine; every other change is the warning WCWSEQ and changes
// nothing.
TEST_F(Reopen, SequentialEngine) {
  pdi.engine = 2;
  pdi.access = 0x10;
  WC_MEMBER d = member("seq");
  write_member(&d, 1, 2);
  void *h = nullptr;
  ASSERT_EQ(0, open(&h, &d, WC_INPUT));
  grant(h, 2);
  pages_are(h, 1, 2);
  pf(h)->epos = 5;
  ASSERT_EQ(0, wcreopn(h, WC_INPUT));
  ASSERT_NE(nullptr, pf(h)->efile);
  EXPECT_EQ(-1, pf(h)->epos) << "a new file: the next transfer seeks";
  EXPECT_EQ(O_RDONLY, accmode(h));
  for (word to : {WC_UPDATE, WC_OUTPUT}) EXPECT_EQ((int)WCWSEQ, wcreopn(h, (int)to)) << to;
  EXPECT_EQ(WC_INPUT, lf(h)->mode & 0xBu);
  pages_are(h, 1, 2);
  ASSERT_EQ(0, wcclose(h, 0));
  ASSERT_EQ(0, open(&h, &d, WC_OUTPUT));
  grant(h, 2);
  append(h, 2, 1, 1);
  EXPECT_EQ((int)WCWSEQ, wcreopn(h, WC_UPDATE));
  ASSERT_EQ(0, wcreopn(h, WC_INPUT));
  EXPECT_FALSE(exists(file(d) + ".lck"));
  pages_are(h, 2, 1);
  ASSERT_EQ(0, wcclose(h, 0));
  member_is(&d, 2, 1);
}

// Failures that leave the member's file in doubt make the member unusable
// (WCEFLHGN, status 0x2000): the move of the output file refused (the
// member path is a directory), the member file not opened again after the
// move, the file gone when input turns to update or update to input. Every
// later service gives WCEFLHGN, the close still frees the member, and the
// global pool is as before.
TEST_F(Reopen, FailuresMakeTheMemberUnusable) {
  enum Fault { kMoveRefused, kOpenAfterMove, kGoneToUpdate, kGoneToInput };
  struct Case {
    const char *name;
    Fault fault;
    word open, to;
  } cases[] = {
      {"move refused", kMoveRefused, WC_OUTPUT, WC_INPUT},
      {"no open after the move", kOpenAfterMove, WC_OUTPUT, WC_UPDATE},
      {"file gone, to update", kGoneToUpdate, WC_INPUT, WC_UPDATE},
      {"file gone, to input", kGoneToInput, WC_UPDATE, WC_INPUT},
  };
  // The first member open of the world makes blocks that stay; a member is
  // written first, so that the pool's figures compare like with like.
  WC_MEMBER warm = member("warm");
  write_member(&warm, 1, 1);
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = "bad" + std::to_string(n++);
    WC_MEMBER d = member(name.c_str());
    if (c.open != WC_OUTPUT) write_member(&d, 1, 2);
    int32_t base = inuse();
    void *h = nullptr;
    ASSERT_EQ(0, open(&h, &d, c.open));
    grant(h, 2);
    if (c.open == WC_OUTPUT) append(h, 1, 1, 1);
    switch (c.fault) {
      case kMoveRefused: ASSERT_EQ(0, mkdir(file(d).c_str(), 0755)); break;
      case kOpenAfterMove: fail_open = 0x10000008u; break;
      default: ASSERT_EQ(0, unlink(file(d).c_str())); break;
    }
    EXPECT_EQ((int)WCEFLHGN, wcreopn(h, (int)c.to));
    fail_open = 0;
    EXPECT_NE(0u, pf(h)->status & WCPF_S_UNUSABLE);
    EXPECT_EQ(c.open, lf(h)->mode & 0xBu) << "the mode stays";
    void *v = nullptr;
    EXPECT_EQ((int)WCEFLHGN, wcreopn(h, (int)c.open == WC_INPUT ? WC_UPDATE : WC_INPUT));
    EXPECT_EQ((int)WCEFLHGN, wcread(h, &v, 1, 0));
    EXPECT_EQ((int)WCEFLHGN, wcrsrv(h, &v, 0));
    wcclose(h, 0);
    EXPECT_EQ(nullptr, pdi.members);
    EXPECT_EQ(base, inuse());
    if (c.fault == kMoveRefused) {
      EXPECT_TRUE(exists(file(d) + ".lck")) << "the output file is not lost";
      rmdir(file(d).c_str());
    }
    if (c.fault == kOpenAfterMove) member_is(&d, 1, 1);
  }
}

}  // namespace
