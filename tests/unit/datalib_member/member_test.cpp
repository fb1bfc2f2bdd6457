// Member open and close on a disk library in a temporary directory: the
// sharing rules, the header of a new member and its checks at open, the
// passwords, the output file moved over the member at the last close.
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "../datalib/dlworld.h"
#include "../datalib/dllib.h"
#include "supervisor.h"

namespace {

struct Member : DataLibDir {
  VC_PDI pdi{};
  void SetUp() override {
    DataLibDir::SetUp();
    dl_disk_library(pdi, dir);
  }
  WC_MEMBER member(const char *name, const char *type = "DATA    ") {
    return dl_member(&pdi, "LIB     ", name, type);
  }
  int open(void **h, WC_MEMBER *d, word mode, word pagesize = 4096, WC_PASSWORD *pw = nullptr) {
    WC_OPENREQ r{};
    r.member = d;
    r.mode = mode;
    r.pagesize = pagesize;
    r.passwords = pw;
    last = r;
    int rc = wcopen(h, &last);
    return rc;
  }
  WC_OPENREQ last{};
  std::string file(const char *name) {
    int t = vc_memtype_to_idx("DATA    ");
    return dir + "/" + name + "." + std::string(hc_extensions[0][t]);
  }
  bool exists(const std::string &p) { return access(p.c_str(), F_OK) == 0; }
  off_t size(const char *name) {
    struct stat st;
    return stat(file(name).c_str(), &st) == 0 ? st.st_size : -1;
  }
};

// The sharing table: every row of reader and writer states against the
// three modes.
TEST(MemberShare, Table) {
  WCPF in{}, upd{}, out{};
  in.mode = WC_INPUT;
  upd.mode = WC_UPDATE;
  out.mode = WC_OUTPUT;
  struct Row {
    word mode;
    WCPF *reader, *writer;
    int want;
  } rows[] = {
      {WC_INPUT, &in, nullptr, WCS_SHARE_READER},
      {WC_INPUT, &in, &out, WCS_SHARE_READER},
      {WC_INPUT, nullptr, &out, WCS_NEW_VIA_WRITER},
      {WC_UPDATE, &in, &out, (int)WCEUPDBY},
      {WC_UPDATE, nullptr, &out, (int)WCEUPDBY},
      {WC_UPDATE, &in, nullptr, WCS_SHARE_READER},
      {WC_UPDATE, &upd, nullptr, WCS_SHARE_READER},
      {WC_OUTPUT, nullptr, &out, (int)WCEOUTBY},
      {WC_OUTPUT, &in, &out, (int)WCEOUTBY},
      {WC_OUTPUT, &upd, nullptr, (int)WCEOUTBY},
      {WC_OUTPUT, &in, nullptr, WCS_NEW_REREAD},
      {WC_OUTPUT, nullptr, nullptr, WCS_NEW},
      {WC_INPUT, nullptr, nullptr, WCS_NEW},
      {WC_UPDATE, nullptr, nullptr, WCS_NEW},
  };
  for (const Row &r : rows)
    EXPECT_EQ(r.want, vc_share_rule(r.mode, r.reader, r.writer))
        << "mode " << r.mode << " reader " << (r.reader ? r.reader->mode : 0) << " writer "
        << (r.writer != nullptr);
}

// Header checks at open, one table: page size and header size edges, the
// page count, the file's magic text.
TEST(MemberHeader, ChecksAtOpen) {
  struct Row {
    int32_t pagesize, hdrsize, pagecount;
    const char *magic;
    int want;
  } rows[] = {
      {1024, 8192, 0, "QEL FILE", 0},
      {1023, 8192, 0, "QEL FILE", (int)WCENOSDS},
      {0x7fffe000, 8192, 0, "QEL FILE", 0},
      {0x7fffe001, 8192, 0, "QEL FILE", (int)W_ENOMEM},
      {4096, 511, 0, "QEL FILE", (int)WCENOSDS},
      {4096, 512, -1, "QEL FILE", 0},
      {4096, 8192, -2, "QEL FILE", (int)WCENOSDS},
      {4096, 8192, 3, "QEL FILF", (int)WCENOSDS},
  };
  for (const Row &r : rows) {
    WC_UHB h{};
    memcpy(h.magic, r.magic, 8);
    h.pagesize = r.pagesize;
    h.hdrsize = r.hdrsize;
    h.pagecount = r.pagecount;
    EXPECT_EQ(r.want, vc_uhb_check(&h)) << r.pagesize << " " << r.hdrsize << " " << r.pagecount;
  }
}

TEST_F(Member, NewHeaderFieldsPageSizeAndHeaderSize) {
  struct Row {
    word pagesize;
    int32_t offset;
    int32_t wantpage, wanthdr;
  } rows[] = {{0, 0, 8192, 8192}, {1024, 4095, 1024, 8192}, {4096, 4096, 4096, 4096},
              {2048, 65536, 2048, 65536}};
  for (const Row &r : rows) {
    WC_MEMBER d = member("alpha");
    WC_OPENREQ req{};
    req.member = &d;
    req.pagesize = r.pagesize;
    VC_LIBOPTS o{};
    o.hdrsize = r.offset;
    WC_UHB h;
    ASSERT_EQ(0, vc_uhb_new(&h, &req, 0, vc_memtype_to_idx(d.type), &o, vc_gcb()->native));
    EXPECT_EQ(r.wantpage, h.pagesize);
    EXPECT_EQ((word)r.wantpage, req.pagesize);
    EXPECT_EQ(r.wanthdr, h.hdrsize);
    EXPECT_EQ(0, memcmp(h.magic, "QEL FILE", 8));
    EXPECT_EQ(0, memcmp(h.name, "alpha                           ", 32));
    EXPECT_EQ(0, memcmp(h.pwkey, h.created, 4));
    EXPECT_EQ(0, memcmp(h.created, h.modified, 8));
  }
  WC_MEMBER d = member("alpha");
  d.namelen = 33;
  WC_OPENREQ req{};
  req.member = &d;
  WC_UHB h;
  EXPECT_EQ((int)WCENMLNG, vc_uhb_new(&h, &req, 0, 0, nullptr, nullptr));
}

// Passwords are stored scrambled (never as given) and come back with kind 2
// only for the one that was set.
TEST_F(Member, PasswordsStoredScrambledAndReturned) {
  WC_MEMBER d = member("beta");
  WC_PASSWORD pw[3] = {};
  pw[0].kind = 2;
  memcpy(pw[0].value, "abcd", 4);
  WC_OPENREQ req{};
  req.member = &d;
  req.passwords = pw;
  WC_UHB h;
  ASSERT_EQ(0, vc_uhb_new(&h, &req, 0, 0, nullptr, nullptr));
  EXPECT_NE(0, memcmp(h.pwread, "abcd", 4));
  WC_PASSWORD back[3];
  memset(back, 0x55, sizeof back);
  vc_hdr_passwords(&h, back);
  EXPECT_EQ(2u, back[0].kind);
  EXPECT_EQ(0, memcmp(back[0].value, "abcd", 4));
  EXPECT_EQ(0u, back[1].kind);
  EXPECT_EQ(0u, back[2].kind);
}

// A new member goes to the ".lck" output file and becomes the member at the
// last close; input opens then find its header.
TEST_F(Member, OutputIsMovedOverTheMemberAtLastClose) {
  WC_MEMBER d = member("gamma");
  void *h = nullptr;
  ASSERT_EQ(0, open(&h, &d, WC_OUTPUT, 0));
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(8192u, last.pagesize);
  EXPECT_TRUE(exists(file("gamma") + ".lck"));
  EXPECT_FALSE(exists(file("gamma")));
  ASSERT_EQ(0, wcclose(h, 0));
  EXPECT_FALSE(exists(file("gamma") + ".lck"));
  EXPECT_TRUE(exists(file("gamma")));
  EXPECT_EQ(nullptr, pdi.members);
}

// An output without a name gets a temporary one, written back into the
// caller's descriptor (upper case) and used for the file (lower case).
TEST_F(Member, OutputWithoutNameGetsATemporaryName) {
  WC_MEMBER d = member("");
  void *h = nullptr;
  ASSERT_EQ(0, open(&h, &d, WC_OUTPUT));
  ASSERT_GT(d.namelen, 3);
  EXPECT_EQ(0, memcmp(d.name, "#TF", 3));
  std::string name(d.name, (size_t)d.namelen);
  for (char &c : name) c = (char)tolower((unsigned char)c);
  ASSERT_EQ(0, wcclose(h, 0));
  EXPECT_TRUE(exists(file(name.c_str())));
}

TEST_F(Member, AbandonedOutputLeavesNoMember) {
  WC_MEMBER d = member("delta");
  void *h = nullptr;
  ASSERT_EQ(0, open(&h, &d, WC_OUTPUT));
  ASSERT_EQ(0, wcclose(h, 1));
  EXPECT_FALSE(exists(file("delta") + ".lck"));
  EXPECT_FALSE(exists(file("delta")));
}

TEST_F(Member, UtilityMemberIsWrittenInPlace) {
  WC_MEMBER d = member("util", "UTILITY ");
  void *h = nullptr;
  ASSERT_EQ(0, open(&h, &d, WC_OUTPUT));
  int t = vc_memtype_to_idx("UTILITY ");
  ASSERT_GE(t, 0);
  std::string p = dir + "/util." + hc_extensions[0][t];
  EXPECT_TRUE(exists(p));
  EXPECT_FALSE(exists(p + ".lck"));
  ASSERT_EQ(0, wcclose(h, 0));
  EXPECT_TRUE(exists(p));
  EXPECT_FALSE(exists(p + ".lck"));
}

// Opens beside open blocks: a second output and an update beside an output
// are refused and leave nothing behind; an input beside an output reads the
// old member; two inputs share one block.
TEST_F(Member, SharingOnOneMember) {
  WC_MEMBER d = member("eps");
  void *w = nullptr;
  ASSERT_EQ(0, open(&w, &d, WC_OUTPUT, 1024));
  ASSERT_EQ(0, wcclose(w, 0));
  ASSERT_EQ(0, open(&w, &d, WC_OUTPUT, 2048));
  void *x = (void *)1;
  EXPECT_EQ((int)WCEOUTBY, open(&x, &d, WC_OUTPUT));
  EXPECT_EQ(nullptr, x);
  EXPECT_EQ((int)WCEUPDBY, open(&x, &d, WC_UPDATE));
  EXPECT_EQ(nullptr, x);
  void *r1 = nullptr, *r2 = nullptr;
  ASSERT_EQ(0, open(&r1, &d, WC_INPUT));
  EXPECT_EQ(1024u, last.pagesize);  // the old member's
  ASSERT_EQ(0, open(&r2, &d, WC_INPUT));
  WCLF *a = (WCLF *)r1, *b = (WCLF *)r2;
  EXPECT_EQ(a->member, b->member);
  EXPECT_EQ(2, a->member->opens);
  EXPECT_EQ((int)WCEOUTAB, wcclose(w, 0));  // the old member is still read
  EXPECT_EQ(0, wcclose(r1, 0));
  EXPECT_EQ(0, wcclose(r2, 0));
  EXPECT_EQ(nullptr, pdi.members);
  EXPECT_FALSE(exists(file("eps") + ".lck"));
  ASSERT_EQ(0, open(&r1, &d, WC_INPUT));
  EXPECT_EQ(1024u, last.pagesize);
  EXPECT_EQ(0, wcclose(r1, 0));
}

TEST_F(Member, OpenRefusals) {
  struct Row {
    const char *name;
    int16_t len;
    word mode;
    int want;
  } rows[] = {
      {"", 0, WC_INPUT, (int)WCENOMBR},     {"", 0, WC_UPDATE, (int)WCENOMBR},
      {"a/b", 3, WC_OUTPUT, (int)WCEBDMNM}, {"..", 2, WC_OUTPUT, (int)WCEBDMNM},
      {"nosuch", 6, WC_INPUT, (int)WCENOMBR},
  };
  for (const Row &r : rows) {
    WC_MEMBER d = member(r.name);
    d.namelen = r.len;
    void *h = (void *)1;
    EXPECT_EQ(r.want, open(&h, &d, r.mode)) << r.name;
    EXPECT_EQ(nullptr, h);
    EXPECT_EQ(nullptr, pdi.members);
  }
  WC_MEMBER d = member("x");
  d.name[0] = 0;
  void *h = nullptr;
  EXPECT_EQ((int)WCEBDMNM, open(&h, &d, WC_OUTPUT));
  d = member("x");
  VC_PDI v6 = pdi;
  v6.engine = 1;
  d.library = &v6;
  EXPECT_EQ((int)WCEHDRV6, open(&h, &d, WC_OUTPUT));
  EXPECT_EQ(nullptr, v6.members);
  EXPECT_FALSE(exists(file("x") + ".lck"));
  VC_PDI noengine = pdi;
  noengine.engine = -1;
  d.library = &noengine;
  EXPECT_EQ((int)WCEBDLIB, open(&h, &d, WC_OUTPUT));
  EXPECT_EQ((int)WCEBDPTR, wcclose(nullptr, 0));
  char junk[80] = {};
  EXPECT_EQ((int)WCEBDPTR, wcclose(junk, 0));
}

// A header whose page size is below 1,024 fails an input open; the
// member is left as it is.
TEST_F(Member, SmallPageSizeHeaderIsRefused) {
  WC_MEMBER d = member("zeta");
  void *h = nullptr;
  ASSERT_EQ(0, open(&h, &d, WC_OUTPUT, 1024));
  ASSERT_EQ(0, wcclose(h, 0));
  int fd = ::open(file("zeta").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  int32_t ps = 1023;
  ASSERT_EQ(4, pwrite(fd, &ps, 4, 200));
  close(fd);
  EXPECT_EQ((int)WCENOSDS, open(&h, &d, WC_INPUT));
  EXPECT_EQ(nullptr, h);
  EXPECT_EQ(nullptr, pdi.members);
}

// Passwords written at creation come back on a later input open.
TEST_F(Member, PasswordComesBackOnLaterOpen) {
  WC_MEMBER d = member("eta");
  WC_PASSWORD pw[3] = {};
  pw[0].kind = 2;
  memcpy(pw[0].value, "pass", 4);
  void *h = nullptr;
  ASSERT_EQ(0, open(&h, &d, WC_OUTPUT, 1024, pw));
  ASSERT_EQ(0, wcclose(h, 0));
  WC_PASSWORD back[3] = {};
  ASSERT_EQ(0, open(&h, &d, WC_INPUT, 0, back));
  EXPECT_EQ(2u, back[0].kind);
  EXPECT_EQ(0, memcmp(back[0].value, "pass", 4));
  EXPECT_EQ(0u, back[1].kind);
  EXPECT_EQ(0u, back[2].kind);
  ASSERT_EQ(0, wcclose(h, 0));
}

}  // namespace

namespace {

// A second process asking for the member while this one writes it meets the
// lock: FILELOCKS FAIL refuses it with WCENLOCK, and nothing is left open.
TEST_F(Member, SecondProcessMeetsTheLock) {
  WC_MEMBER d = member("locked");
  void *w = nullptr;
  ASSERT_EQ(0, open(&w, &d, WC_OUTPUT, 1024));
  ASSERT_EQ(0, wcclose(w, 0));
  ASSERT_EQ(0, open(&w, &d, WC_OUTPUT, 1024));
  for (word mode : {WC_OUTPUT, WC_UPDATE}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child has the blocks of its parent: it forgets them, as a
      // process of its own would not have them.
      pdi.members = nullptr;
      void *h = nullptr;
      int rc = open(&h, &d, mode);
      _exit(rc == (int)WCENLOCK && h == nullptr && pdi.members == nullptr ? 0 : 1);
    }
    int st = 0;
    ASSERT_EQ(pid, waitpid(pid, &st, 0));
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "mode " << mode;
  }
  ASSERT_EQ(0, wcclose(w, 0));
}

// Update beside input shares the block and upgrades it; the last update
// handle's close turns it back to input and the reader goes on.
TEST_F(Member, UpdateBesideInputAndBack) {
  WC_MEMBER d = member("theta");
  void *w = nullptr;
  ASSERT_EQ(0, open(&w, &d, WC_OUTPUT, 1024));
  ASSERT_EQ(0, wcclose(w, 0));
  off_t before = size("theta");  // a member of no pages: its header only
  ASSERT_LT(0, before);
  void *r = nullptr, *u = nullptr;
  ASSERT_EQ(0, open(&r, &d, WC_INPUT));
  ASSERT_EQ(0, open(&u, &d, WC_UPDATE | 0x80u));
  EXPECT_EQ(WC_UPDATE, last.mode);
  WCPF *m = ((WCLF *)r)->member;
  EXPECT_EQ(m, ((WCLF *)u)->member);
  EXPECT_EQ(WC_UPDATE, m->mode & 0xBu);
  EXPECT_EQ(1, m->inputs);
  EXPECT_EQ(1, m->updates);
  EXPECT_EQ((int)WCWABNDN, wcclose(u, 1));
  EXPECT_EQ(WC_INPUT, m->mode & 0xBu);
  EXPECT_EQ(0, m->updates);
  EXPECT_EQ(0, wcclose(r, 0));
  EXPECT_EQ(nullptr, pdi.members);
  EXPECT_EQ(before, size("theta"));
}

}  // namespace

namespace {

// Pages through a library whose engine row is the disk engine's with page
// reads, writes and truncation at the header area's end (8,192 bytes).
int page_read(void *file, WCLF *, WCBC *, char **data, int32_t page, int32_t count, word) {
  HC_FCB *f = hc_fcb(file);
  int32_t ps = f->member->pagesize;
  ssize_t n = pread(f->fd, *data, (size_t)ps * count, 8192 + (off_t)(page - 1) * ps);
  return n == (ssize_t)ps * count ? 0 : (int)W_EEOF;
}
// The order of the engine calls that matter for a crash, and a page write
// that fails when asked.
std::string calls;
bool fail_writes = false;
int page_write(void *file, WCBC *, char *data, int32_t page, int32_t count) {
  calls += "w";
  if (fail_writes) return (int)WCENOSPC;
  HC_FCB *f = hc_fcb(file);
  int32_t ps = f->member->pagesize;
  ssize_t n = pwrite(f->fd, data, (size_t)ps * count, 8192 + (off_t)(page - 1) * ps);
  if (n == (ssize_t)ps * count && page + count - 1 > f->member->extent)
    f->member->extent = page + count - 1;
  return n == (ssize_t)ps * count ? 0 : (int)WCEIOERR;
}
int rec_flush(void *file) {
  calls += "f";
  return hc_disk_flush(file);
}
int rec_rename(const char *from, int32_t flen, const char *to, int32_t tlen, word a, word b) {
  calls += "r";
  return hc_disk_rename(from, flen, to, tlen, a, b);
}
int rec_write_uhb(void *file, const void *header, int32_t len) {
  calls += "h";
  return hc_disk_write_uhb(file, header, len);
}
int page_truncate(void *file, int32_t pages) {
  HC_FCB *f = hc_fcb(file);
  return ftruncate(f->fd, 8192 + (off_t)pages * f->member->pagesize) == 0 ? 0 : (int)WCEIOERR;
}

// When set, the member check finds the file shorter than its header says
// and corrects the page count to this.
int32_t short_pages = -1;
int page_validate(WCPF *m, WC_UHB *h) {
  if (short_pages >= 0) {
    h->pagecount = short_pages;
    return (int)0x8040383Cu;
  }
  struct stat st;
  if (fstat(hc_fcb(m->efile)->fd, &st) != 0) return (int)WCEIOERR;
  m->extent = (int32_t)((st.st_size - 8192) / h->pagesize);
  return 0;
}

struct Pages : Member {
  HC_ROW row{};
  void SetUp() override {
    Member::SetUp();
    row = *hc_get_vector(HC_DISK);
    row.read_page = page_read;
    row.write = page_write;
    row.truncate = page_truncate;
    row.validate_member = page_validate;
    row.flush = rec_flush;
    row.rename = rec_rename;
    row.write_uhb = rec_write_uhb;
    pdi.row = &row;
    calls.clear();
    fail_writes = false;
  }
  void TearDown() override {
    short_pages = -1;
    Member::TearDown();
  }
  void grant(void *h, int n) {
    int extra = 0;
    ASSERT_LE(0, wccnob(h, n, &extra));
    ASSERT_EQ(n, ((WCLF *)h)->member->bufcount);
    ((WCLF *)h)->granted = n;
  }
  static char pattern(int32_t page, int i) { return (char)(page * 31 + i * 7); }
  void write_member(WC_MEMBER *d, int32_t pages) {
    void *h = nullptr;
    ASSERT_EQ(0, open(&h, d, WC_OUTPUT, 1024));
    grant(h, 3);
    for (int32_t p = 1; p <= pages; p++) {
      void *v = nullptr;
      ASSERT_EQ(0, wcrsrv(h, &v, 0));
      WCBC *b = (WCBC *)v;
      ASSERT_EQ(p, b->page);
      for (int i = 0; i < 1024; i++) b->data[i] = pattern(p, i);
      b->state |= WCBC_MODIFIED;
      b->users--;
    }
    EXPECT_EQ(pages, ((WCLF *)h)->member->header->pagecount);
    ASSERT_EQ(0, wcclose(h, 0));
  }
  // Reads every page back and checks it.
  void check_member(WC_MEMBER *d, int32_t pages) {
    void *h = nullptr;
    ASSERT_EQ(0, open(&h, d, WC_INPUT));
    EXPECT_EQ((word)pages, last.pagecount);
    grant(h, 2);
    for (int32_t p = 1; p <= pages; p++) {
      void *v = nullptr;
      ASSERT_EQ(0, wcread(h, &v, (word)p, 0)) << p;
      WCBC *b = (WCBC *)v;
      int bad = 0;
      for (int i = 0; i < 1024; i++) bad += b->data[i] != pattern(p, i);
      EXPECT_EQ(0, bad) << "page " << p;
      b->users--;
    }
    ASSERT_EQ(0, wcclose(h, 0));
  }
};

TEST_F(Pages, WrittenClosedAndReadBack) {
  WC_MEMBER d = member("pages");
  write_member(&d, 7);
  EXPECT_FALSE(exists(file("pages") + ".lck"));
  check_member(&d, 7);
  // A second generation replaces the first whole at its last close only.
  void *w = nullptr;
  ASSERT_EQ(0, open(&w, &d, WC_OUTPUT, 1024));
  grant(w, 2);
  void *v = nullptr;
  ASSERT_EQ(0, wcrsrv(w, &v, 1));  // written at once
  ((WCBC *)v)->users--;
  check_member(&d, 7);  // beside the output: the old member
  void *r = nullptr;
  ASSERT_EQ(0, open(&r, &d, WC_INPUT));
  EXPECT_EQ((int)WCEOUTAB, wcclose(w, 0));  // abandoned: the old one is still read
  ASSERT_EQ(0, wcclose(r, 0));
  check_member(&d, 7);
  ASSERT_EQ(0, open(&w, &d, WC_OUTPUT, 1024));
  grant(w, 2);
  ASSERT_EQ(0, wcrsrv(w, &v, 1));
  ((WCBC *)v)->users--;
  ASSERT_EQ(0, wcclose(w, 0));
  ASSERT_EQ(0, open(&r, &d, WC_INPUT));
  EXPECT_EQ(1u, last.pagecount);
  ASSERT_EQ(0, wcclose(r, 0));
}

TEST_F(Pages, ReadOutsideTheMemberAndWithAllBuffersHeld) {
  WC_MEMBER d = member("edges");
  write_member(&d, 5);
  void *h = nullptr;
  ASSERT_EQ(0, open(&h, &d, WC_INPUT));
  grant(h, 2);
  void *v = nullptr;
  for (word p : {0u, 6u, 100u}) EXPECT_EQ((int)WCEBDPAG, wcread(h, &v, p, 0)) << p;
  EXPECT_EQ((int)WCENATHM, wcrsrv(h, &v, 0));
  EXPECT_EQ((int)WCENATHM, wcforce(h, nullptr));
  ((WCLF *)h)->held = 2;
  EXPECT_EQ((int)WCENOBUF, wcread(h, &v, 1, 0));
  ((WCLF *)h)->held = 0;
  ASSERT_EQ(0, wcclose(h, 0));
  pdi.access = 0x10;
  ASSERT_EQ(0, open(&h, &d, WC_INPUT));
  grant(h, 2);
  EXPECT_EQ(0x801, wcread(h, &v, 6, 0));
  ASSERT_EQ(0, wcclose(h, 0));
  EXPECT_EQ((int)WCEBDPTR, wcread(nullptr, &v, 1, 0));
  EXPECT_EQ((int)WCEBDPTR, wcrsrv(nullptr, &v, 0));
}

// Truncation keeps pages 1 to n, drops the buffers above n unwritten, and
// a count above the member's changes nothing.
TEST_F(Pages, TruncateAndForce) {
  WC_MEMBER d = member("trunc");
  write_member(&d, 5);
  void *h = nullptr;
  ASSERT_EQ(0, open(&h, &d, WC_UPDATE));
  grant(h, 3);
  void *v = nullptr;
  ASSERT_EQ(0, wcread(h, &v, 5, 0));
  WCBC *b5 = (WCBC *)v;
  b5->data[0] = 'X';
  b5->state |= WCBC_MODIFIED;
  b5->users--;
  EXPECT_EQ(0, wctrunc(h, 7));
  EXPECT_EQ(5, ((WCLF *)h)->member->header->pagecount);
  EXPECT_EQ(0, wctrunc(h, 3));
  EXPECT_EQ(3, ((WCLF *)h)->member->header->pagecount);
  EXPECT_EQ(0, b5->page);
  EXPECT_EQ(0u, b5->state & WCBC_MODIFIED);
  EXPECT_EQ(0, wcforce(h, nullptr));
  EXPECT_EQ(0u, ((WCLF *)h)->member->fflags & WCPF_F_DIRTY);
  ASSERT_EQ(0, wcclose(h, 0));
  struct stat st;
  ASSERT_EQ(0, stat(file("trunc").c_str(), &st));
  EXPECT_EQ(8192 + 3 * 1024, st.st_size);
  check_member(&d, 3);
}

}  // namespace

namespace {

// A file shorter than its header says opens with the warning; the corrected
// page count is handed out, and an update open writes it back.
TEST_F(Pages, ShortFileOpensWithTheWarning) {
  WC_MEMBER d = member("short");
  write_member(&d, 4);
  short_pages = 2;
  void *h = nullptr;
  EXPECT_EQ((int)WCWSHORT, open(&h, &d, WC_INPUT));
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(2u, last.pagecount);
  EXPECT_EQ(0u, ((WCLF *)h)->member->fflags & WCPF_F_DIRTY);
  ASSERT_EQ(0, wcclose(h, 0));
  EXPECT_EQ((int)WCWSHORT, open(&h, &d, WC_UPDATE));
  ASSERT_NE(nullptr, h);
  EXPECT_NE(0u, ((WCLF *)h)->member->fflags & WCPF_F_DIRTY);
  ASSERT_EQ(0, wcclose(h, 0));
  short_pages = -1;
  ASSERT_EQ(0, open(&h, &d, WC_INPUT));
  EXPECT_EQ(2u, last.pagecount);
  ASSERT_EQ(0, wcclose(h, 0));
}

}  // namespace

namespace {

// The last close writes the pages, then the header, forces the file and
// only then moves it over the member.
TEST_F(Pages, LastCloseOrderIsPagesHeaderForceMove) {
  WC_MEMBER d = member("order");
  void *h = nullptr;
  ASSERT_EQ(0, open(&h, &d, WC_OUTPUT, 1024));
  grant(h, 2);
  for (int i = 0; i < 2; i++) {
    void *v = nullptr;
    ASSERT_EQ(0, wcrsrv(h, &v, 0));
    ((WCBC *)v)->state |= WCBC_MODIFIED;
    ((WCBC *)v)->users--;
  }
  calls.clear();
  ASSERT_EQ(0, wcclose(h, 0));
  EXPECT_EQ("wwhfr", calls);
}

// A last close whose page writes fail reports the code, yet closes and
// discards the output file, frees the member block and leaves the old
// member whole; the next writer is not stopped.
TEST_F(Pages, FailedLastCloseStillClosesAndKeepsTheOldMember) {
  WC_MEMBER d = member("keep");
  write_member(&d, 3);
  void *h = nullptr;
  ASSERT_EQ(0, open(&h, &d, WC_OUTPUT, 1024));
  grant(h, 2);
  void *v = nullptr;
  ASSERT_EQ(0, wcrsrv(h, &v, 0));
  ((WCBC *)v)->state |= WCBC_MODIFIED;
  ((WCBC *)v)->users--;
  fail_writes = true;
  EXPECT_EQ((int)WCENOSPC, wcclose(h, 0));
  fail_writes = false;
  EXPECT_EQ(nullptr, pdi.members);
  EXPECT_FALSE(exists(file("keep") + ".lck"));
  check_member(&d, 3);
  write_member(&d, 2);
  check_member(&d, 2);
}

}  // namespace

namespace {

// An output file left behind by a writer that died never stops the next
// writer, and what it held never reaches the member.
TEST_F(Pages, StaleOutputFileDoesNotStopTheNextWriter) {
  WC_MEMBER d = member("stale");
  write_member(&d, 2);
  std::string lck = file("stale") + ".lck";
  int fd = ::open(lck.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(0, ftruncate(fd, 50000));
  close(fd);
  check_member(&d, 2);
  write_member(&d, 3);
  EXPECT_FALSE(exists(lck));
  check_member(&d, 3);
  struct stat st;
  ASSERT_EQ(0, stat(file("stale").c_str(), &st));
  EXPECT_EQ(8192 + 3 * 1024, st.st_size);
}

}  // namespace

namespace {

// Print-vector slot 28 as the open calls it for message 7/12: the messages
// logged, as "component/number member option".
std::vector<std::string> logged;
int32_t record_mlogh(void *, int32_t comp, int32_t num, ...) {
  va_list a;
  va_start(a, num);
  const WC_MEMBER *d = (const WC_MEMBER *)(uintptr_t)va_arg(a, word);
  const char *opt = (const char *)(uintptr_t)va_arg(a, word);
  va_end(a);
  logged.push_back(std::to_string(comp) + "/" + std::to_string(num) + " " +
                   std::string(d->name, (size_t)d->namelen) + " " + std::string(opt, 8));
  return 0;
}

// The BLKSIZE of each open against the block size the open member took at
// its first open: the same value after rounding to whole pages is quiet, a
// different one is logged and the member keeps its own.
TEST_F(Member, BlockSizeOfALaterOpenIsCheckedAgainstTheMembers) {
  WC_MEMBER d = member("blk");
  void *w = nullptr;
  ASSERT_EQ(0, open(&w, &d, WC_OUTPUT, 4096));
  ASSERT_EQ(0, wcclose(w, 0));
  word *pv = gcb_ptr<word>(GCB_PRINTV);
  word saved = pv[YP_SMLOGH];
  pv[YP_SMLOGH] = qw((void *)record_mlogh);
  logged.clear();
  struct Row {
    int32_t blksize;
    bool logs;
  } rows[] = {{8192, false}, {5000, false}, {8193, true}, {1000, true}, {0, false}, {8192, false}};
  std::vector<void *> open_handles;
  for (const Row &r : rows) {
    VC_MEMOPTS o{r.blksize, 0};
    WC_OPENREQ q{};
    q.member = &d;
    q.mode = WC_INPUT;
    q.options = &o;
    void *h = nullptr;
    size_t before = logged.size();
    EXPECT_EQ(0, wcopen(&h, &q)) << r.blksize;
    ASSERT_NE(nullptr, h);
    open_handles.push_back(h);
    EXPECT_EQ(8192, ((WCLF *)h)->member->blksize) << r.blksize;
    EXPECT_EQ(r.logs ? before + 1 : before, logged.size()) << r.blksize;
  }
  pv[YP_SMLOGH] = saved;
  ASSERT_EQ(2u, logged.size());
  EXPECT_EQ("7/12 blk BLKSIZE ", logged[0]);
  for (void *h : open_handles) EXPECT_EQ(0, wcclose(h, 0));
}

// The open validation of tape and pipe libraries: sequential access only,
// one member at a time, no update. Their engines are not built: an open
// the validation lets through is refused by the missing engine, or, over
// the disk engine standing in for one, written in place.
TEST_F(Member, TapeAndPipeValidation) {
  struct Row {
    int device;
    bool standin;          // the disk engine's row stands in for the engine
    const char *first;     // a member opened for output first, or null
    const char *name;
    word mode;
    int want;
  } rows[] = {
      {HC_TAPE, false, nullptr, "t1", WC_OUTPUT, (int)WCEBDLIB},
      {HC_PIPE, false, nullptr, "p1", WC_INPUT, (int)WCEBDLIB},
      {HC_TAPE, true, nullptr, "t2", (word)WC_OUTPUT | WC_REQ_RANDOM, (int)WCEBDLIB},
      {HC_PIPE, true, nullptr, "p2", (word)WC_INPUT | WC_REQ_RANDOM, (int)WCEBDLIB},
      {HC_TAPE, true, nullptr, "t3", WC_UPDATE, (int)WCEUPDBY},
      {HC_PIPE, true, nullptr, "p3", WC_UPDATE, (int)WCEUPDBY},
      {HC_TAPE, true, "t4", "t4", WC_INPUT, (int)WCEINUSE},
      {HC_TAPE, true, "t5", "t6", WC_OUTPUT, 0},
      {HC_PIPE, true, "p4", "p5", WC_OUTPUT, (int)WCEINUSE},
      {HC_PIPE, true, "p6", "p6", WC_INPUT, (int)WCEINUSE},
      {HC_TAPE, true, nullptr, "t7", WC_OUTPUT, 0},
  };
  const HC_ROW *disk = pdi.row;
  for (const Row &r : rows) {
    pdi.device = r.device;
    pdi.row = r.standin ? disk : hc_get_vector(r.device);
    void *first = nullptr;
    WC_MEMBER f = member(r.first ? r.first : "x");
    if (r.first) {
      ASSERT_EQ(0, open(&first, &f, WC_OUTPUT, 1024)) << r.first;
    }
    WC_MEMBER d = member(r.name);
    void *h = nullptr;
    EXPECT_EQ(r.want, open(&h, &d, r.mode, 1024)) << r.device << " " << r.name;
    EXPECT_EQ(r.want == 0, h != nullptr) << r.name;
    if (r.want == 0) {
      EXPECT_NE(0u, last.mode & WC_REQ_SEQ) << r.name;
      EXPECT_NE(0u, ((WCLF *)h)->member->fflags & WCPF_F_INPLACE) << r.name;
      EXPECT_FALSE(exists(file(r.name) + ".lck")) << r.name;
      EXPECT_EQ(0, wcclose(h, 0));
    }
    if (first) {
      EXPECT_EQ(0, wcclose(first, 0));
    }
    EXPECT_EQ(nullptr, pdi.members) << r.name;
  }
  pdi.device = HC_DISK;
  pdi.row = disk;
}

}  // namespace

namespace {

// The order of the host calls that put a new member in place, from the
// wrapped fsync and rename: "s:PATH" for a forced file or directory,
// "r:FROM>TO" for a rename.
std::vector<std::string> hostcalls;
bool recording = false;
std::string fd_path(int fd) {
  char l[64], p[4096];
  snprintf(l, sizeof l, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(l, p, sizeof p - 1);
  return n > 0 ? std::string(p, (size_t)n) : "?";
}
std::string base(const std::string &p) {
  size_t s = p.rfind('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

}  // namespace

extern "C" int __real_fsync(int fd);
extern "C" int __real_rename(const char *from, const char *to);
extern "C" int __wrap_fsync(int fd) {
  if (recording) hostcalls.push_back("s:" + base(fd_path(fd)));
  return __real_fsync(fd);
}
extern "C" int __wrap_rename(const char *from, const char *to) {
  if (recording) hostcalls.push_back("r:" + base(from) + ">" + base(to));
  return __real_rename(from, to);
}

namespace {

// The output file reaches the medium before it is moved over the member,
// and the directory holding the move after it; a member of a work-type
// library is neither forced nor its directory.
TEST_F(Member, OutputIsForcedBeforeTheMoveAndTheDirectoryAfter) {
  WC_MEMBER d = member("durable");
  void *w = nullptr;
  ASSERT_EQ(0, open(&w, &d, WC_OUTPUT, 1024));
  hostcalls.clear();
  recording = true;
  int rc = wcclose(w, 0);
  recording = false;
  ASSERT_EQ(0, rc);
  std::string f = base(file("durable")), dir = base(this->dir);
  std::vector<std::string> want = {"s:" + f + ".lck", "r:" + f + ".lck>" + f, "s:" + dir};
  EXPECT_EQ(want, hostcalls);
}

}  // namespace

namespace {

// Two tasks share one member in each task vehicle: a reader's open and a
// second reader's share one member block and read every page; an output
// beside a reader goes to its own file while the reader reads the old
// member; once both are gone a writer replaces it.
struct SharedMember : Pages, ::testing::WithParamInterface<int> {
  void SetUp() override {
    dlworld::vehicle = GetParam();
    Pages::SetUp();
  }
  void TearDown() override {
    Pages::TearDown();
    dlworld::vehicle = WT_MODE_CONTEXTS;
  }
};

// One task's view: opens, reads, closes, and what it saw.
struct Seen {
  int openrc = -1, closerc = -1, bad = 0, opens = 0;
  WCPF *block = nullptr;
};
int read_all(void *h, int32_t pages, int32_t seedless, WTECB *other, WTECB *mine) {
  int bad = 0;
  for (int32_t p = 1; p <= pages; p++) {
    void *v = nullptr;
    if (wcread(h, &v, (word)p, 0) != 0) return -1;
    WCBC *b = (WCBC *)v;
    for (int i = 0; i < 1024; i++) bad += b->data[i] != (char)(p * 31 + i * 7 + seedless);
    b->users--;
    if (other && mine) {
      // Hand over after every page, so that the two tasks' reads interleave.
      wtgpost(other, 0);
      WTECB *l[1] = {mine};
      wtgwait(nullptr, 1, 1, l);
      wtgclr(mine);
    }
  }
  return bad;
}

TEST_P(SharedMember, TwoTasks) {
  WC_MEMBER d = member("shared");
  write_member(&d, 6);
  static WTECB e[2];
  memset(e, 0, sizeof e);
  static Seen seen[2];
  seen[0] = seen[1] = Seen{};
  static WC_MEMBER *desc;
  desc = &d;
  world::Task t[2];
  for (int i = 0; i < 2; i++) {
    world::spawn(t[i], i ? "R2" : "R1", 5, [i] {
      WTECB *mine[1] = {&e[i]};
      if (i == 1) {
        wtgwait(nullptr, 1, 1, mine);
        wtgclr(&e[i]);
      }
      WC_OPENREQ q{};
      q.member = desc;
      q.mode = WC_INPUT;
      void *h = nullptr;
      Seen &s = seen[i];
      s.openrc = wcopen(&h, &q);
      if (!h) {
        wtgpost(&e[1 - i], 0);
        return;
      }
      int extra = 0;
      wccnob(h, 2, &extra);
      ((WCLF *)h)->granted = 2;
      s.block = ((WCLF *)h)->member;
      if (i == 0) {
        wtgpost(&e[1], 0);
        wtgwait(nullptr, 1, 1, mine);
        wtgclr(&e[i]);
      }
      s.opens = s.block->opens;
      s.bad = read_all(h, 6, 0, &e[1 - i], &e[i]);
      s.closerc = wcclose(h, 0);
      wtgpost(&e[1 - i], 0);
    });
  }
  world::join({&t[0], &t[1]});
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(0, seen[i].openrc) << i;
    EXPECT_EQ(0, seen[i].bad) << i;
    EXPECT_EQ(0, seen[i].closerc) << i;
    EXPECT_EQ(2, seen[i].opens) << i;
  }
  EXPECT_EQ(seen[0].block, seen[1].block);
  EXPECT_EQ(nullptr, pdi.members);

  // A reader task and a writer task on the same member.
  static int readbad, readrc, writerc, wopenrc;
  readbad = readrc = writerc = wopenrc = -1;
  memset(e, 0, sizeof e);
  world::Task rw[2];
  world::spawn(rw[0], "READER", 5, [] {
    WC_OPENREQ q{};
    q.member = desc;
    q.mode = WC_INPUT;
    void *h = nullptr;
    readrc = wcopen(&h, &q);
    wtgpost(&e[1], 0);
    WTECB *mine[1] = {&e[0]};
    wtgwait(nullptr, 1, 1, mine);
    wtgclr(&e[0]);
    if (h) {
      int extra = 0;
      wccnob(h, 2, &extra);
      ((WCLF *)h)->granted = 2;
      readbad = read_all(h, 6, 0, nullptr, nullptr);
      wcclose(h, 0);
    }
    wtgpost(&e[1], 0);
  });
  world::spawn(rw[1], "WRITER", 5, [] {
    WTECB *mine[1] = {&e[1]};
    wtgwait(nullptr, 1, 1, mine);
    wtgclr(&e[1]);
    WC_OPENREQ q{};
    q.member = desc;
    q.mode = WC_OUTPUT;
    q.pagesize = 1024;
    void *h = nullptr;
    wopenrc = wcopen(&h, &q);
    if (h) {
      int extra = 0;
      wccnob(h, 2, &extra);
      ((WCLF *)h)->granted = 2;
      void *v = nullptr;
      if (wcrsrv(h, &v, 0) == 0) {
        memset(((WCBC *)v)->data, 'W', 1024);
        ((WCBC *)v)->state |= WCBC_MODIFIED;
        ((WCBC *)v)->users--;
      }
    }
    // The reader reads the old member while this output is open.
    wtgpost(&e[0], 0);
    wtgwait(nullptr, 1, 1, mine);
    wtgclr(&e[1]);
    if (h) writerc = wcclose(h, 0);
  });
  world::join({&rw[0], &rw[1]});
  EXPECT_EQ(0, readrc);
  EXPECT_EQ(0, wopenrc);
  EXPECT_EQ(0, readbad);
  EXPECT_EQ(0, writerc) << "the reader was gone when the output closed";
  EXPECT_EQ(nullptr, pdi.members);
  void *h = nullptr;
  ASSERT_EQ(0, open(&h, &d, WC_INPUT));
  EXPECT_EQ(1u, last.pagecount);
  ASSERT_EQ(0, wcclose(h, 0));
}

// A read that meets a held semaphore waits for it: another task holds the
// member's page-access semaphore, its tree/age semaphore or the semaphores
// of every buffer; the read returns only after that task let go.
TEST_P(SharedMember, ReadWaitsForHeldSemaphore) {
  WC_MEMBER d = member("held");
  write_member(&d, 4);
  enum Which { PAGE, TREE, BUFFERS };
  for (Which which : {PAGE, TREE, BUFFERS}) {
    SCOPED_TRACE(which);
    void *hv = nullptr;
    ASSERT_EQ(0, open(&hv, &d, WC_INPUT, 1024));
    grant(hv, 2);
    static WTECB e[2];
    memset(e, 0, sizeof e);
    static WCPF *pf;
    static void *h;
    static Which held;
    static bool released, waited, readafter;
    static int readrc, bad;
    pf = ((WCLF *)hv)->member;
    h = hv;
    held = which;
    released = waited = readafter = false;
    readrc = -1;
    bad = 0;
    world::Task t[2];
    world::spawn(t[0], "HOLDER", 5, [] {
      WTSEM *sems[8];
      int n = 0;
      if (held == PAGE) sems[n++] = &pf->pagesem;
      if (held == TREE) sems[n++] = &pf->treesem;
      if (held == BUFFERS)
        for (WCBC *b = pf->agehead; b && n < 8; b = b->agenext) sems[n++] = (WTSEM *)b->sem;
      for (int i = 0; i < n; i++) vtsgt(sems[i], 0);
      wtgpost(&e[1], 0);
      WTECB *mine[1] = {&e[0]};
      wtgwait(nullptr, 1, 1, mine);  // posted by the reader just before its read
      for (int i = 0; i < n; i++)
        if (sems[i]->master && sems[i]->master->firstw) waited = true;
      released = true;
      for (int i = 0; i < n; i++) vtsfr(sems[i]);
    });
    world::spawn(t[1], "READER", 5, [] {
      WTECB *mine[1] = {&e[1]};
      wtgwait(nullptr, 1, 1, mine);
      wtgclr(&e[1]);
      wtgpost(&e[0], 0);
      void *v = nullptr;
      readrc = wcread(h, &v, 3, 0);
      readafter = released;
      if (readrc == 0) {
        WCBC *b = (WCBC *)v;
        for (int i = 0; i < 1024; i++) bad += b->data[i] != pattern(3, i);
        b->users--;
      }
    });
    world::join({&t[0], &t[1]});
    EXPECT_TRUE(waited) << "the reader did not wait on the held semaphore";
    EXPECT_EQ(0, readrc);
    EXPECT_TRUE(readafter) << "the read finished while the semaphore was held";
    EXPECT_EQ(0, bad);
    ASSERT_EQ(0, wcclose(hv, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(Vehicles, SharedMember, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return std::string(i.param == WT_MODE_CONTEXTS ? "contexts" : "threads");
                         });

}  // namespace
