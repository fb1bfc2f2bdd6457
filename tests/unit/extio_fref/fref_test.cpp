// File references: the layouts QELXKERN reads, the device and extension
// tables, name checks, the path-list parse and the TEMPFILE join, the
// carriage-control tables and their use, and assignment, replacement,
// deassignment and lookup through enclosing environments.
#include "extio.h"
#include "options.h"
#include "world.h"
#include "../tokharness.h"

#include <gtest/gtest.h>
#include "../extio_host/dbcs.h"

#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include "qxfreflayout.h"
}

namespace {

// Bytes come out as two upper-case digits with one blank between them, so 0x0A 0x0C gives "0A 0C".
// The buffer just holds a blank, two digits and the terminator. A length of zero gives an empty
// string without reading p, so a null pointer is allowed there.
std::string hexs(const uint8_t *p, int32_t n) {
  std::string s;
  char b[4];
  for (int32_t i = 0; i < n; i++) {
    snprintf(b, sizeof b, i ? " %02X" : "%02X", p[i]);
    s += b;
  }
  return s;
}
std::string hexs(const VX_CCSTR &c) { return hexs(c.text, c.len); }

// The QX_ constants count four-byte words, so they are multiplied by 4 before they are compared
// with byte offsets. A field added or moved in one of these structures makes the test fail until
// the matching constant follows.
TEST(FrefLayout, TheWordsQelxkernReads) {
  EXPECT_EQ(QX_REB_PARENT * 4u, offsetof(WTREB, parent));
  EXPECT_EQ(QX_REB_ANCHOR * 4u, offsetof(WTREB, slots0) + 4 * VX_ANCHOR_KEY);
  EXPECT_EQ(QX_ANC_FREFS * 4u, offsetof(VX_ANCHOR, frefs));
  EXPECT_EQ(QX_FR_NEXT * 4u, offsetof(VX_FILEREF, next));
  EXPECT_EQ(QX_FR_NAME * 4u, offsetof(VX_FILEREF, name));
  EXPECT_EQ(QX_FR_PHYS * 4u, offsetof(VX_FILEREF, physname));
  EXPECT_EQ(QX_FR_PHYSLEN * 4u, offsetof(VX_FILEREF, physlen));
  EXPECT_EQ(QX_FR_DEVID * 4u, offsetof(VX_FILEREF, devid));
  EXPECT_EQ(QX_FR_EFFDEV * 4u, offsetof(VX_FILEREF, effdev));
  EXPECT_EQ(QX_FR_REB * 4u, offsetof(VX_FILEREF, reb));
  EXPECT_EQ(QX_FR_OPENS * 4u, offsetof(VX_FILEREF, opens));
  EXPECT_EQ(QX_FR_BAG * 4u, offsetof(VX_FILEREF, bag));
  EXPECT_EQ(QX_FR_PATHS * 4u, offsetof(VX_FILEREF, paths));
  EXPECT_EQ(QX_FR_FLAGS * 4u, offsetof(VX_FILEREF, flags));
  EXPECT_EQ(QX_PL_COUNT * 4u, offsetof(VX_PATHLIST, count));
  EXPECT_EQ(QX_PL_PATHS * 4u, offsetof(VX_PATHLIST, paths));
  EXPECT_EQ(QX_PL_LENGTHS * 4u, offsetof(VX_PATHLIST, lengths));
  // This constant is already a byte offset, so it is not multiplied.
  EXPECT_EQ((size_t)QX_BAG_LRECL, offsetof(HX_BAG, lrecl));
  // LRECL, RECFM, flags, terminator and disposition follow one another.
  EXPECT_EQ(offsetof(HX_BAG, disp), offsetof(HX_BAG, lrecl) + 16);
}

TEST(FrefTables, Devices) {
  // The two ids are kept apart because the mapping is not symmetric: MESSAGE looks up as 1, the id
  // of DISK, while id 6 is the one that turns back into the name MESSAGE.
  struct row { const char *name; int32_t id; int32_t named; };
  const row rows[] = {
      {"DISK    ", 1, 1},  {"TAPE    ", 2, 2},   {"PIPE    ", 3, 3},  {"PRINTER ", 4, 4},
      {"TERMINAL", 5, 5},  {"MESSAGE ", 1, 6},   {"PLOTTER ", 7, 7},  {"TEMP    ", 8, 8},
      {"DUMMY   ", 10, 10}, {"GTERM   ", 11, 11}, {"READER  ", 12, 12}, {"PUNCH   ", 13, 13},
  };
  for (const row &r : rows) {
    EXPECT_EQ(vx_devid(r.name), r.id) << r.name;
    EXPECT_EQ(std::string(vx_dtype(r.named), 8), r.name);
  }
  // All eight bytes count, exactly.
  for (const char *bad : {"disk    ", "DISK\0   ", "DISKS   ", "        "})
    EXPECT_EQ(vx_devid(bad), 0) << bad;
  // An id without a name, such as the gap at 9, still gives a full eight bytes, so the result can
  // be read at fixed length like the others.
  for (int32_t id : {0, 6 - 6, 9, 14, -1}) EXPECT_EQ(std::string(vx_dtype(id), 8), "UNKNOWN ");
}

TEST(FrefTables, Extensions) {
  // room is the space offered for the extension and needs no extra byte for a terminator: "dat"
  // fits in 3 and is refused with 22 in 2. A blank type succeeds with an empty extension, while an
  // unknown type gives -1.
  struct row { const char *type; int32_t room; int rc; const char *ext; word flags; };
  const row rows[] = {
      {"MESSAGE ", 8, 0, "msg", VXE_LOWER}, {"message ", 8, 0, "msg", VXE_LOWER},
      {"DATA    ", 3, 0, "dat", VXE_LOWER}, {"DATA    ", 2, 22, "", 0},
      {"NOSUCH  ", 8, -1, "", 0},           {"        ", 8, 0, "", 0},
  };
  for (const row &r : rows) {
    char ext[16] = {};
    // The length and the flags start at values no row expects, so a successful call that forgets
    // to set them is noticed.
    int32_t len = -1;
    word flags = 99;
    EXPECT_EQ(vx_ftype_to_ext(r.type, ext, r.room, &len, &flags), r.rc) << r.type << r.room;
    if (r.rc == 0) {
      EXPECT_EQ(std::string(ext, (size_t)len), r.ext);
      EXPECT_EQ(flags, r.flags);
    }
  }
  // The way back is case-sensitive. "msg" finds MESSAGE, but "MSG" is not in the table and comes
  // back as the type itself, blank-padded, with VX_EXTNOTYPE. Nine characters cannot fit a type
  // and give -1.
  struct back { const char *ext; int rc; const char *type; };
  const back backs[] = {
      {"msg", 0, "MESSAGE "}, {"dat", 0, "DATA    "}, {"MSG", VX_EXTNOTYPE, "MSG     "},
      {"abcdefgh", VX_EXTNOTYPE, "abcdefgh"}, {"abcdefghi", -1, ""}, {"", VX_EXTNOTYPE, "        "},
  };
  for (const back &b : backs) {
    char type[8];
    // The filler shows that the call itself writes the trailing blanks.
    memset(type, '?', 8);
    EXPECT_EQ(vx_ext_to_ftype(b.ext, (int32_t)strlen(b.ext), type), b.rc) << b.ext;
    if (b.rc != -1) {
      EXPECT_EQ(std::string(type, 8), b.type) << b.ext;
    }
  }
  // The table ends with a row without an extension.
  EXPECT_EQ(vx_exttab[vx_nexttab].ext, nullptr);
}

TEST(FrefTables, Names) {
  // A digit, $ or @ may follow the first character but not be it, while an underscore or # may
  // start a name. Blanks count as padding at the end and are refused inside; a zero byte is not
  // padding.
  struct row { const char *name; bool ok; };
  const row rows[] = {
      {"A1      ", true},  {"_X$Y    ", true},  {"#LN00001", true}, {"a@b#c$_9", true},
      {"1A      ", false}, {"A-B     ", false}, {"A B     ", false}, {"        ", false},
      {"$A      ", false}, {"@A      ", false}, {"ABCDEFGH", true}, {"A\0      ", false},
  };
  for (const row &r : rows) EXPECT_EQ(wxvalid(r.name) == 0, r.ok) << r.name;
  EXPECT_EQ(wxvalid("9       "), (int)WXEBDLNM);
}

TEST(FrefTables, TemporaryNames) {
  // The ninth byte stays zero so that t can be printed in a failure message. The name itself is
  // eight bytes without a terminator, which is why u is read below through strings of a given
  // length.
  char t[9] = {};
  int32_t len = 7;
  // A length of 7 is refused, since a generated name takes eight bytes.
  EXPECT_EQ(vx_new_tname(t, &len), (int)WXEBDNAM);
  len = 8;
  ASSERT_EQ(vx_new_tname(t, &len), 0);
  EXPECT_EQ(len, 8);
  EXPECT_EQ(std::string(t, 2), "#T");
  for (int i = 2; i < 8; i++) EXPECT_TRUE(isdigit((unsigned char)t[i])) << t;
  char u[8];
  ASSERT_EQ(vx_new_tname(u, &len), 0);
  // The six digits are a counter that moves by one for each name, so no other name may be
  // generated between the two calls.
  EXPECT_EQ(atoi(std::string(u + 2, 6).c_str()), atoi(std::string(t + 2, 6).c_str()) + 1);
}

TEST(FrefTables, CarriageStrings) {
  // By group: LF, CR, CRLF, ASA (twice); codes 0 to 8.
  const char *out[5][9] = {
      {"0A", "0A 0A", "0A 0A 0A", "0A 0C", "0D", "0D", "", "0C", "20"},
      {"0D", "0D 0D", "0D 0D 0D", "0D 0C", "0D", "0D", "", "0D 0C", "20"},
      {"0D 0A", "0D 0A 0D 0A", "0D 0A 0D 0A 0D 0A", "0D 0A 0C", "0D", "0D", "", "0C", "20"},
      {"20", "30", "2D", "31", "2B", "20", "", "31", "20"},
      {"20", "30", "2D", "31", "2B", "20", "", "31", "20"},
  };
  const char *in[5][3] = {{"0A", "0C", "0D"}, {"0D", "0C", "0D"}, {"0A", "0C", "0D"},
                          {"20", "31", "2B"}, {"20", "31", "2B"}};
  for (int g = 0; g < 5; g++) {
    // An empty string is a valid entry: code 6 sends nothing in all five groups.
    for (int c = 0; c < 9; c++) EXPECT_EQ(hexs(vx_cc_table[g][c]), out[g][c]) << g << " " << c;
    for (int c = 0; c < 3; c++) EXPECT_EQ(hexs(vx_inbound_cc[g][c]), in[g][c]) << g << " " << c;
  }
  EXPECT_EQ(vxnosup(1, 2, 3), (int)W_ENOSUP);
}

// ---- In a task world ----

// A booted task world with the return-code subsystem (refusals' inserts go
// to the task's return-code list), and a directory for the files made.
class Fref : public tokharness::RcWorld {
 protected:
  void SetUp() override {
    RcWorld::SetUp();
    // A fatal failure in the base class returns from the base SetUp alone, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    char tmpl[] = "/tmp/xreftestXXXXXX";
    // mkdtemp writes the chosen name over the X characters, so the template must be a writable
    // array and not a literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  // rmdir removes empty directories only, so a test that creates a file must add it to made, and
  // the files go first.
  void TearDown() override {
    for (const std::string &f : made) unlink(f.c_str());
    rmdir(dir.c_str());
    RcWorld::TearDown();
  }
  // An ASSERT inside fn leaves fn alone. The test body goes on after in_task, so statements there
  // must not rely on what fn was to set up.
  void in_task(std::function<void()> fn) { RcWorld::in_task(fn, "XREF"); }
  // This needs a current task, so call it from inside in_task.
  static WTREB *env() { return vt_current()->curreb; }
  // Paths are joined with a bar and taken by their stored lengths. A fileref without a path list
  // gives an empty string.
  static std::string paths(const VX_FILEREF *f) {
    std::string s;
    for (int32_t i = 0; f->paths && i < f->paths->count; i++)
      s += (i ? "|" : "") + std::string(f->paths->paths[i], (size_t)f->paths->lengths[i]);
    return s;
  }
  // The name is padded with blanks to eight bytes, or cut there, and an empty path is passed as a
  // null pointer with length 0. The name is a local copy, so one written back by wxasgn is lost;
  // tests of generated names call wxasgn directly.
  static int assign(const char *name, const char *dev, const std::string &path, void *reb = nullptr) {
    char n[8];
    memset(n, ' ', 8);
    memcpy(n, name, strlen(name) < 8 ? strlen(name) : 8);
    return wxasgn(n, reb ? reb : env(), dev, path.empty() ? nullptr : path.c_str(),
                  (int)path.size(), nullptr);
  }
  std::string dir;
  std::vector<std::string> made;
};

TEST_F(Fref, PhysicalNames) {
  // An empty joined text means that it is not compared. Blanks and commas both separate list
  // entries, and quotes around a whole list are taken off before the list is read. An empty list
  // and an entry of 1100 characters give 2; an open parenthesis, text after a closing quote and a
  // blank name give -1.
  struct row { std::string text; int rc; std::string paths; std::string joined; };
  const std::string d = "/tmp/pn";
  const std::vector<row> rows = {
      {d + "/a", 0, d + "/a", d + "/a"},
      {"  " + d + "/with blank  ", 0, d + "/with blank", d + "/with blank"},
      {"'" + d + "/q b'", 0, d + "/q b", d + "/q b"},
      {"( '" + d + "/a' " + d + "/b, \"" + d + "/c\" )", 0, d + "/a|" + d + "/b|" + d + "/c",
       "('" + d + "/a' '" + d + "/b' '" + d + "/c')"},
      {"\"( '" + d + "/x' '" + d + "/y' )\"", 0, d + "/x|" + d + "/y", "('" + d + "/x' '" + d + "/y')"},
      // The escape stays in the path; the host routines remove it at use.
      {"(" + d + "/p\\)q " + d + "/r)", 0, d + "/p\\)q|" + d + "/r", ""},
      {"( " + d + "/open", -1, "", ""},
      {"'" + d + "/a' trailing", -1, "", ""},
      {"()", 2, "", ""},
      {"   ", -1, "", ""},
      {"(" + std::string(1100, 'x') + ")", 2, "", ""},
  };
  in_task([&] {
    for (const row &r : rows) {
      VX_PATHLIST *l = nullptr;
      char *j = nullptr;
      int32_t jl = 0;
      int rc = vx_parse_physname(r.text.c_str(), (int32_t)r.text.size(), &l, &j, &jl, env());
      EXPECT_EQ(rc, r.rc) << r.text;
      if (rc != 0) {
        // A failed parse must leave no list behind, because nothing is freed on this path.
        EXPECT_EQ(l, nullptr);
        continue;
      }
      std::string got;
      for (int32_t i = 0; i < l->count; i++) got += (i ? "|" : "") + std::string(l->paths[i]);
      EXPECT_EQ(got, r.paths) << r.text;
      if (!r.joined.empty()) {
        EXPECT_EQ(std::string(j, (size_t)jl), r.joined) << r.text;
      }
      // After success the caller owns both results. The list has its own release routine, and the
      // joined text goes back to the pool of the environment that was passed to the parse.
      vx_free_pfi(l);
      vmfree_handler(env()->pool, j, 0, WM_KEEPL);
    }
  });
}

TEST_F(Fref, TempfileNamesStayInTheirDirectory) {
  // The name goes through the same quote and list rules and must then be one plain component. A
  // slash is refused even when escaped or inside quotes, and so are "." and "..". Two names, or
  // none, give 2 instead of -1.
  struct row { const char *name; int rc; const char *path; };
  const row rows[] = {
      {"t1", 0, "/work/dir/t1"},       {"\"t 2\"", 0, "/work/dir/t 2"},
      {"(t3)", 0, "/work/dir/t3"},     {"a\\/b", -1, ""},
      {"../x", -1, ""},                {"sub/x", -1, ""},
      {"..", -1, ""},                  {".", -1, ""},
      {"(a b)", 2, ""},                {"", 2, ""},
      {"\"/etc/passwd\"", -1, ""},
  };
  in_task([&] {
    for (const row &r : rows) {
      VX_PATHLIST *l = nullptr;
      char *s = nullptr;
      // The directory is passed with its final slash, which the 10 includes, and the joined path
      // has a single slash there.
      int rc = vx_tempfile_join("/work/dir/", 10, r.name, (int32_t)strlen(r.name), &l, &s, env());
      EXPECT_EQ(rc, r.rc) << r.name;
      if (rc == 0) {
        EXPECT_EQ(std::string(l->paths[0]), r.path);
        EXPECT_EQ(std::string(s), r.path);
        vx_free_pfi(l);
        vmfree_handler(env()->pool, s, 0, WM_KEEPL);
      }
    }
  });
}

TEST_F(Fref, AssignFindAndDeassign) {
  in_task([&] {
    // The assignment accepts the device in lower case, although vx_devid on its own refuses "disk
    // ".
    ASSERT_EQ(assign("Ab", "disk    ", dir + "/f"), 0);
    // With 2 as last argument the search stays in the given environment; with 1 it goes on through
    // the enclosing ones.
    VX_FILEREF *f = vx_find_lname("AB      ", env(), 2);
    ASSERT_NE(f, nullptr);
    // The anchor under key 6 holds it at the head of its list.
    VX_ANCHOR *a = qp<VX_ANCHOR>(*wtrslot(env(), VX_ANCHOR_KEY));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->frefs, f);
    EXPECT_EQ(f->reb, env());
    EXPECT_EQ(std::string(f->physname), dir + "/f");
    EXPECT_EQ(vx_find_lname("ab      ", env(), 1), f);
    EXPECT_EQ(wxexst2("aB      ", env()), 0);
    // Do not use f after this call. The anchor outlives its filerefs, so its list can still be
    // checked to be empty.
    EXPECT_EQ(wxdasgn("ab      ", env()), 0);
    EXPECT_EQ(wxexst2("AB      ", env()), WXWNOASN);
    EXPECT_EQ(a->frefs, nullptr);
  });
}

TEST_F(Fref, AnOpenFilerefIsNotReplaced) {
  in_task([&] {
    ASSERT_EQ(assign("KEEP", "DISK    ", dir + "/old"), 0);
    VX_FILEREF *f = vx_find_lname("KEEP    ", env(), 2);
    // The count is set by hand to stand for an open file. While it is not zero, both replacement
    // and deassignment answer WXEOPEN.
    f->opens = 1;
    EXPECT_EQ(assign("KEEP", "DISK    ", dir + "/new"), (int)WXEOPEN);
    EXPECT_EQ(wxdasgn("KEEP    ", env()), (int)WXEOPEN);
    // The old one is untouched and still the only one.
    EXPECT_EQ(vx_find_lname("KEEP    ", env(), 2), f);
    EXPECT_EQ(std::string(f->physname), dir + "/old");
    EXPECT_EQ(f->next, nullptr);
    // A refused new fileref (bad device, missing name) leaves it too.
    EXPECT_EQ(assign("KEEP", "NODEVICE", dir + "/new"), (int)WXEBDDEV);
    // The empty path reaches wxasgn as a null pointer, which DISK does not accept.
    EXPECT_EQ(assign("KEEP", "DISK    ", ""), (int)WXEBDPNM);
    EXPECT_EQ(vx_find_lname("KEEP    ", env(), 2), f);
    // With the count back at zero the replacement goes through, and f must not be used after it.
    f->opens = 0;
    EXPECT_EQ(assign("KEEP", "DISK    ", dir + "/new"), 0);
    VX_FILEREF *g = vx_find_lname("KEEP    ", env(), 2);
    EXPECT_EQ(std::string(g->physname), dir + "/new");
    // The old entry does not remain behind the new one in the list.
    EXPECT_EQ(g->next, nullptr);
  });
}

TEST_F(Fref, ASocketIsADiskFile) {
  std::string sock = dir + "/s";
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  // The structure was zeroed, so copying at most one byte less than the field keeps the path
  // terminated.
  strncpy(sa.sun_path, sock.c_str(), sizeof sa.sun_path - 1);
  ASSERT_EQ(bind(fd, (sockaddr *)&sa, sizeof sa), 0);
  // bind has created an entry in the directory, and closing the descriptor does not remove it, so
  // TearDown has to.
  made.push_back(sock);
  in_task([&] {
    // The null device leaves the choice to wxasgn, which has to settle on disk from the path.
    ASSERT_EQ(assign("SOCK", nullptr, sock), 0);
    VX_FILEREF *f = vx_find_lname("SOCK    ", env(), 2);
    EXPECT_EQ(f->devid, VXD_DISK);
    EXPECT_EQ(f->effdev, VXD_DISK);
    EXPECT_EQ(paths(f), sock);
  });
  close(fd);
}

TEST_F(Fref, InferredAndNamedDevices) {
  // devid is the device as assigned and eff the one that does the work: GTERM keeps its own id but
  // works as disk. The standard stream names must match exactly, so "__STDOUT__x" is a disk file.
  // PUNCH without a path takes its device name as path. Empty paths are not compared.
  struct row { const char *dev; std::string path; int rc; int32_t devid, eff; word flags; std::string paths; };
  const std::vector<row> rows = {
      {nullptr, "__STDIN__", 0, VXD_TERMINAL, VXD_TERMINAL, 0, "__STDIN__"},
      {"        ", "__STDOUT__", 0, VXD_TERMINAL, VXD_TERMINAL, 0, "__STDOUT__"},
      {nullptr, "__STDOUT__x", 0, VXD_DISK, VXD_DISK, 0, ""},
      {"GTERM   ", "/tmp/g", 0, VXD_GTERM, VXD_DISK, 0, "/tmp/g"},
      {"MESSAGE ", "/tmp/m", 0, VXD_DISK, VXD_DISK, 0, "/tmp/m"},
      {"TERMINAL", "   ", 0, VXD_TERMINAL, VXD_TERMINAL, VXF_HOSTTERM, ""},
      {"PUNCH   ", "", 0, VXD_PUNCH, VXD_PUNCH, 0, "PUNCH   "},
      {"TAPE    ", "/dev/nst0", 0, VXD_TAPE, VXD_TAPE, 0, "/dev/nst0"},
      {"TEMP    ", "x", (int)WXEBDPNM, 0, 0, 0, ""},
      {"PRINTER ", "", (int)W_ENOSUP, 0, 0, 0, ""},
      {"BOGUS   ", "/tmp/b", (int)WXEBDDEV, 0, 0, 0, ""},
  };
  in_task([&] {
    for (const row &r : rows) {
      // This has to be an ASSERT: going on after an unexpected refusal would use a null fileref
      // below.
      ASSERT_EQ(assign("D", r.dev, r.path), r.rc) << (r.dev ? r.dev : "-") << r.path;
      if (r.rc != 0) continue;
      VX_FILEREF *f = vx_find_lname("D       ", env(), 2);
      EXPECT_EQ(f->devid, r.devid) << r.path;
      EXPECT_EQ(f->effdev, r.eff) << r.path;
      EXPECT_EQ(f->flags, r.flags) << r.path;
      if (!r.paths.empty()) {
        EXPECT_EQ(paths(f), r.paths);
      }
      // The name is freed so that the next row starts from nothing and does not replace this
      // fileref.
      EXPECT_EQ(wxdasgn("D       ", env()), 0);
    }
  });
}

TEST_F(Fref, EnclosingEnvironments) {
  in_task([&] {
    WTREB *parent = env();
    WTREB *child = nullptr;
    ASSERT_EQ(wtrcrt(1, parent, "CHILD   ", 8, 0, 0, 0, &child), 0);
    ASSERT_EQ(assign("UP", "DISK    ", dir + "/up", parent), 0);
    VX_FILEREF *up = vx_find_lname("UP      ", parent, 2);
    // The same name is looked up twice from the child: its own list has nothing, and the wider
    // search finds the parent's fileref.
    EXPECT_EQ(vx_find_lname("UP      ", child, 2), nullptr);
    EXPECT_EQ(vx_find_lname("UP      ", child, 1), up);
    EXPECT_EQ(wxexstl("UP      ", child), 0);
    // A fileref can be seen from an enclosed environment but not removed from there.
    EXPECT_EQ(wxdasgn("UP      ", child), (int)WXEANCST);
    // Implicit: the answer is 0 and it stays.
    up->flags |= VXF_IMPLICIT;
    EXPECT_EQ(wxdasgn("UP      ", child), 0);
    EXPECT_EQ(vx_find_lname("UP      ", parent, 2), up);
    // The child's own fileref of the name hides the parent's.
    ASSERT_EQ(assign("UP", "DISK    ", dir + "/own", child), 0);
    EXPECT_EQ(std::string(vx_find_lname("UP      ", child, 1)->physname), dir + "/own");
    // The end of the child releases its filerefs.
    wtrdel(child);
    // Deleting the child takes its own "UP" along and leaves the parent's entry of the same name
    // alone.
    EXPECT_EQ(vx_find_lname("UP      ", parent, 2), up);
  });
}

// An environment variable of the name makes an implicit fileref when its
// value is a path; in a double-byte session a first byte the string
// services class as 5 qualifies as well.
int32_t first_byte_class(const char *text, int32_t pos) {
  // The class depends on the first byte alone, and the test of pos comes first so that other
  // positions are not examined.
  return pos == 0 && (unsigned char)text[0] == 0x81 ? 5 : 1;
}

TEST_F(Fref, ImplicitFilerefsFromVariables) {
  // The same 0x81 value appears with and without the double-byte session, so the session alone
  // makes the difference. A relative path fails in both. The @ also ends the hex escape; a hex
  // digit in its place would be read as part of it.
  const struct { std::string value; bool dbcs; int rc; } rows[] = {
      {"/tmp/qximpl", false, 0},
      {"~/qximpl", false, 0},
      {"rel/qximpl", false, WXWNOASN},
      {"\x81@qximpl", false, WXWNOASN},
      {"\x81@qximpl", true, 0},
      {"rel/qximpl", true, WXWNOASN},
  };
  in_task([&] {
    for (const auto &r : rows) {
      setenv("QXIMPL", r.value.c_str(), 1);
      int rc;
      if (r.dbcs) {
        // The inner block matters: the destructor restores the global control block before the
        // lookups below run.
        DbcsSession s;
        // The session's own routine gives class 5 to second bytes only, so position 0 would never
        // qualify. The replacement must come after the constructor, which fills slot 10 itself.
        s.set_slot(10, (void *)&first_byte_class);
        rc = wxexstl("QXIMPL  ", env());
      } else {
        rc = wxexstl("QXIMPL  ", env());
      }
      EXPECT_EQ(rc, r.rc) << r.value << " " << r.dbcs;
      WTTGCB *tg = vt_tgcb();
      // An implicit fileref is expected in the kernel environment when there is one, and otherwise
      // in the current one.
      WTREB *k = tg && tg->kernelreb ? tg->kernelreb : env();
      VX_FILEREF *f = vx_find_lname("QXIMPL  ", k, 2);
      EXPECT_EQ(f != nullptr, r.rc == 0) << r.value;
      if (f) {
        EXPECT_TRUE(f->flags & VXF_IMPLICIT);
        // Without this the next row would find the fileref of this one, and the new value of the
        // variable would not be tested.
        EXPECT_EQ(wxdasgn("QXIMPL  ", k), 0);
      }
    }
    // The variable belongs to the whole process, so it would stay visible to the tests that run
    // later.
    unsetenv("QXIMPL");
  });
}

TEST_F(Fref, GeneratedNamesAreWrittenBack) {
  in_task([&] {
    // Eight blanks and eight zero bytes both ask for a generated name. The arrays have no
    // terminator, so they are read below by length.
    char a[8], b[8];
    memset(a, ' ', 8);
    memset(b, 0, 8);
    ASSERT_EQ(wxasgn(a, env(), "DISK    ", "/tmp/a", 6, nullptr), 0);
    ASSERT_EQ(wxasgn(b, env(), "DISK    ", "/tmp/b", 6, nullptr), 0);
    EXPECT_EQ(std::string(a, 3), "#LN");
    // The five digits after "#LN" come from a counter, so the second name is one above the first.
    EXPECT_EQ(atoi(std::string(b + 3, 5).c_str()), atoi(std::string(a + 3, 5).c_str()) + 1);
    EXPECT_NE(vx_find_lname(a, env(), 2), nullptr);
    EXPECT_NE(vx_find_lname(b, env(), 2), nullptr);
  });
}

TEST_F(Fref, MembersFromAFileref) {
  in_task([&] {
    ASSERT_EQ(assign("LIB", "DISK    ", dir), 0);
    ASSERT_EQ(assign("CAT", "DISK    ", "( " + dir + " /tmp/other )"), 0);
    // A known type puts the member in lower case and adds its extension, so "Hello" becomes
    // hello.msg. An unknown type is appended as it stands and the case is kept, as in Plain.ODD. A
    // member that already has an extension gets no second one. With several directories the member
    // cannot be joined to one path, so the list is kept and the member is remembered beside it.
    struct row { const char *old, *member, *type; int rc; std::string path; const char *remembered; };
    const std::vector<row> rows = {
        {"LIB", nullptr, nullptr, 0, dir, nullptr},
        {"LIB", "Hello", "MESSAGE ", 0, dir + "/hello.msg", nullptr},
        {"LIB", "Sub/Deep", "MESSAGE ", 0, dir + "/sub/deep.msg", nullptr},
        {"LIB", "x.txt", "MESSAGE ", 0, dir + "/x.txt", nullptr},
        {"LIB", "Plain", "ODD     ", 0, dir + "/Plain.ODD", nullptr},
        {"LIB", "Plain", "        ", 0, dir + "/Plain", nullptr},
        {"CAT", "Part", "MESSAGE ", 0, dir + "|/tmp/other", "part.msg"},
        {"NONE", nullptr, nullptr, (int)WXENOASN, "", nullptr},
    };
    for (const row &r : rows) {
      char n[8];
      memcpy(n, "NEW     ", 8);
      // NEW is assigned again for each row, and since it is not open the earlier one is simply
      // replaced.
      int rc = wxasgnl(n, env(), "        ", r.old, (int)strlen(r.old), r.member,
                       r.member ? (int)strlen(r.member) : 0, 0, nullptr, r.type);
      EXPECT_EQ(rc, r.rc) << r.old << (r.member ? r.member : "");
      if (rc != 0) continue;
      VX_FILEREF *f = vx_find_lname("NEW     ", env(), 2);
      EXPECT_EQ(paths(f), r.path);
      if (r.remembered) {
        EXPECT_EQ(std::string(f->member, (size_t)f->memberlen), r.remembered);
      } else {
        EXPECT_EQ(f->member, nullptr);
      }
    }
    char n[8];
    memcpy(n, "NEW     ", 8);
    // Here a null device is an error, while blanks are accepted; wxasgn takes both as a request to
    // infer the device.
    EXPECT_EQ(wxasgnl(n, env(), nullptr, "LIB", 3, nullptr, 0, 0, nullptr, nullptr), (int)WXEBDDEV);
  });
}

TEST_F(Fref, TaskBlockAndWorkAreas) {
  in_task([&] {
    // The merge gave the task its block; the areas come on first use.
    VX_XTB *x = vx_xtb(1);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(qp<VX_XTB>(vt_current()->lcbtab[WT_LCB_EXTIO]), x);
    ASSERT_EQ(vxtatcb(1), 0);
    EXPECT_EQ(x->size[0], 8097);
    for (int i = 1; i < VX_NAREAS; i++) EXPECT_EQ(x->size[i], 1025) << i;
    char *first = x->area[0];
    // A second call, now with the id taken from the task itself, must keep the areas, so pointers
    // into them stay valid.
    ASSERT_EQ(vxtatcb(vt_id(vt_current())), 0);
    EXPECT_EQ(x->area[0], first);
  });
}

TEST_F(Fref, CarriageControlOfAFile) {
  in_task([&] {
    VX_FCB fcb{};
    fcb.reb = env();
    fcb.pool = env()->pool;
    fcb.encoding = 28;  // the compiler encoding: no conversion
    // The second argument picks the side, 2 for the nine outbound strings and 1 for the three
    // inbound ones; other values, and a third argument of 5, are refused with -1.
    EXPECT_EQ(vx_encode_cc(&fcb, 3, 1, 9), -1);
    EXPECT_EQ(vx_encode_cc(&fcb, 2, 5, 9), -1);
    ASSERT_EQ(vx_encode_cc(&fcb, 2, 1, 9), 0);
    ASSERT_EQ(vx_encode_cc(&fcb, 1, 4, 3), 0);
    EXPECT_EQ(hexs(fcb.outbound[3]), "0A 0C");
    EXPECT_EQ(hexs(fcb.outbound[6]), "");
    EXPECT_EQ(hexs(fcb.inbound[0]), "0A");
    // Each file has its own copies.
    EXPECT_NE(fcb.outbound[3].text, vx_cc_table[0][3].text);

    // For a print file the result depends on what came before. Code 1 is "0A 0A" and loses one
    // line end on the first record. Code 3 is "0A 0C": it vanishes at the start of a new file,
    // stays whole when a line is open, and keeps just "0C" when appending to a file that has
    // content.
    struct row { word recfm, omode, state; int32_t printline, code; const char *out; };
    const row rows[] = {
        {0, 2, 0, 0, 1, "0A 0A"},         // not a print file: as it stands
        {0, 2, 0, 0, 9, "0A"},            // above 6: code 0
        {VXR_P, 2, 0, 0, 1, "0A"},        // first print record: one line end less
        {VXR_P, 2, 0, 0, 0, ""},
        {VXR_P, 2, 0, 0, 3, ""},          // no initial page break
        {VXR_P, 2, 0, 0, 4, ""},          // a carriage return taken off
        {VXR_P, 2, 0, 1, 3, "0A 0C"},     // a print line is open
        {VXR_P, 4, VXS_PRTAPPEND, 0, 3, "0C"},  // appending to a non-empty print file
        {VXR_P, 4, 0, 0, 3, ""},
    };
    for (const row &r : rows) {
      // All four fields are set again for each row because the conversion changes the control
      // block, at least its state.
      fcb.recfm = r.recfm, fcb.omode = r.omode, fcb.state = r.state, fcb.printline = r.printline;
      const uint8_t *t = nullptr;
      int32_t n = -1;
      ASSERT_EQ(vx_convert_cc2os(&fcb, r.code, &t, &n), 0);
      EXPECT_EQ(hexs(t, n), r.out) << r.recfm << " " << r.omode << " " << r.code;
      // The append mark is used up by one conversion, so later records are treated as ordinary
      // ones.
      EXPECT_EQ(fcb.state & VXS_PRTAPPEND, 0u);
    }
  });
}

// In a double-byte session every carriage string of a file of encoding 1,
// or of an encoding the string services put in class 1, is the byte 0x15.
int32_t sx_class(int32_t encoding, int32_t *, int32_t *cls) {
  *cls = encoding == 77 ? 1 : 2;
  return 0;
}

TEST_F(Fref, CarriageControlInADoubleByteSession) {
  in_task([&] {
    const struct { int32_t enc; const char *out3, *in0; } rows[] = {
        {1, "15", "15"},
        {77, "15", "15"},        // class 1 by the string services
        {28, "0A 0C", "0A"},     // class 2: the strings as they are
    };
    // The object lives inside the task function, so the control block is restored before the world
    // is taken down.
    DbcsSession s;
    // The session's module-4 vector holds nothing but slot 10, so this slot must be filled before
    // the first vx_encode_cc.
    s.set_slot(80, (void *)&sx_class);
    for (const auto &r : rows) {
      // A fresh block for each row keeps the strings of the previous encoding from passing for the
      // new ones.
      VX_FCB fcb{};
      fcb.reb = env();
      fcb.pool = env()->pool;
      fcb.encoding = r.enc;
      ASSERT_EQ(vx_encode_cc(&fcb, 2, 1, 9), 0) << r.enc;
      ASSERT_EQ(vx_encode_cc(&fcb, 1, 4, 3), 0) << r.enc;
      EXPECT_EQ(hexs(fcb.outbound[3]), r.out3) << r.enc;
      EXPECT_EQ(hexs(fcb.inbound[0]), r.in0) << r.enc;
    }
  });
}

}  // namespace
