// Host file information: the items of the information record (hxfinfo),
// the owner, group, permission and size pairs of an open file (hxinfsy),
// and the same-file test of two file references (hxlsam), over files of a
// scratch directory.
#include "extio.h"
#include "util.h"
#include "world.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the information calls against real files and compares the answers with stat, the password
// and group entries, and known contents. Each test gets a new directory holding a five-byte file,
// an empty one, a subdirectory and two links, and then a booted world; teardown shuts the world
// down before it removes the files. Calls that need a current task go through in_task, which joins
// its task before returning, so lambdas can safely capture the test's locals by reference.
class FileInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the template must be a writable array;
    // afterwards it holds the real directory name.
    char tmpl[] = "/tmp/xbag_finfoXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    write_file("five", "12345");
    write_file("empty", "");
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink((dir + "/sub").c_str(), (dir + "/tosub").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/five").c_str(), (dir + "/tofive").c_str()), 0);
    world::boot(WT_MODE_CONTEXTS);
  }
  void TearDown() override {
    world::shutdown();
    // A name that the test never made just fails to unlink, and that result is ignored. A test
    // that creates a new name must add it here, or the final rmdir finds the directory non-empty
    // and leaves it behind.
    for (const char *n : {"five", "empty", "tosub", "tofive", "a\\b", "ab"}) unlink((dir + "/" + n).c_str());
    rmdir((dir + "/sub").c_str());
    rmdir(dir.c_str());
  }
  // The text ends at its first zero byte, since strlen gives the count. A failed ASSERT returns
  // from this helper only; the calling test goes on.
  void write_file(const char *name, const char *text) {
    int fd = open((dir + "/" + name).c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text, strlen(text)), (ssize_t)strlen(text));
    close(fd);
  }
  // A failed ASSERT inside fn ends fn alone, so the code after in_task still runs.
  void in_task(std::function<void()> fn) {
    world::Task t;
    world::spawn(t, "XFINFO", 5, fn);
    world::join({&t});
  }
  std::string dir;
};

TEST_F(FileInfo, RecordItemsByPath) {
  struct row {
    const char *what;
    std::string path;  // relative to the directory unless it begins with "_"
    // Bit 0x10 asks for the size, 0x40 for the attributes and 0x200 for the modification time, so
    // 0x250 asks for all three.
    word mask;
    int rc;
    // A negative size is not compared, as for directories; 99 is the value stored before the call
    // and means that the item must stay untouched.
    double size;
    word attrs;
  } rows[] = {
      {"a file", "five", 0x250, 0, 5, 12},
      {"an empty file", "empty", 0x250, 0, 0, 12},
      {"a directory", "sub", 0x250, 0, -1, 10},
      {"a link to a directory is followed", "tosub", 0x40, 0, -1, 10},
      {"a link to a file is followed", "tofive", 0x10, 0, 5, 99},
      {"missing", "nothing", 0x250, -1, 99, 99},
      {"missing, but no host item asked", "nothing", 0x1 | 0x8 | 0x80, 0, 99, 99},
      {"standard input", "__STDIN__", 0x250, 0, 0, 12},
      {"standard output", "__STDOUT__", 0x50, 0, 0, 12},
      {"standard error", "__STDERR__", 0x40, 0, 99, 12},
      {"not quite a stream", "__STDIN__x", 0x40, -1, 99, 99},
      {"a stream name in lower case", "__stdin__", 0x40, -1, 99, 99},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    // "sub" becomes dir + "/sub", while "__STDIN__x" is passed as it stands and has to fail as an
    // ordinary missing path.
    std::string p = r.path[0] == '_' ? r.path : dir + "/" + r.path;
    VX_FINFO rec;
    // These starting values let the checks tell an item that was not written from one that was:
    // the 0x10 row for "tofive" must set size to 5 and leave attrs at 99.
    rec.size = 99;
    rec.attrs = 99;
    rec.mtime = -1;
    int rc = hxfinfo(nullptr, p.c_str(), (int32_t)p.size(), &rec, r.mask);
    EXPECT_EQ(rc, r.rc);
    if (r.size >= 0) {
      EXPECT_EQ(rec.size, r.size);
    }
    EXPECT_EQ(rec.attrs, r.attrs);
    // The record's time is the Unix time shifted by hzut2st(0). Stream names are left out because
    // there is no path to stat.
    if (rc == 0 && (r.mask & 0x200) && r.path[0] != '_') {
      struct stat st;
      ASSERT_EQ(stat(p.c_str(), &st), 0);
      EXPECT_EQ(rec.mtime, hzut2st(0) + (double)st.st_mtime);
    }
    if (!(r.mask & 0x200)) {
      EXPECT_EQ(rec.mtime, -1);
    }
  }
}

TEST_F(FileInfo, PathEscapesAndLength) {
  // "a\\b" names the file "ab": a backslash escapes the next byte.
  write_file("ab", "xy");
  std::string esc = dir + "/a\\b";
  VX_FINFO rec{};
  ASSERT_EQ(hxfinfo(nullptr, esc.c_str(), (int32_t)esc.size(), &rec, VXI_SIZE), 0);
  EXPECT_EQ(rec.size, 2);
  // Only the given length is read.
  std::string five = dir + "/five";
  // The nine extra bytes name a file that does not exist, so a size of 5 proves that reading
  // stopped at the given length.
  std::string longer = five + "-and-more";
  ASSERT_EQ(hxfinfo(nullptr, longer.c_str(), (int32_t)five.size(), &rec, VXI_SIZE), 0);
  EXPECT_EQ(rec.size, 5);
  // A path past 1,024 bytes is cut there, never overrun.
  std::string huge(5000, 'x');
  // Even after the cut, the single path component is far longer than the usual 255-byte name
  // limit, so the lookup fails with -1.
  EXPECT_EQ(hxfinfo(nullptr, huge.c_str(), (int32_t)huge.size(), &rec, VXI_SIZE), -1);
}

TEST_F(FileInfo, RecordItemsOfAnOpenFile) {
  std::string p = dir + "/five";
  HX_FILE f{};
  f.fd = open(p.c_str(), O_RDONLY);
  ASSERT_GE(f.fd, 0);
  VX_FINFO rec{};
  // With a file block and a null path, the items come from the open descriptor.
  EXPECT_EQ(hxfinfo(&f, nullptr, 0, &rec, 0x250), 0);
  EXPECT_EQ(rec.size, 5);
  EXPECT_EQ(rec.attrs, 12u);
  close(f.fd);
  f.fd = -1;
  EXPECT_EQ(hxfinfo(&f, nullptr, 0, &rec, 0x10), -1);
}

// wxinfo by fileref name: the host items land in their words of the record,
// beside the attributes of the fileref (0x10 a concatenation); a missing
// first file is refused.
TEST_F(FileInfo, RecordThroughTheFileref) {
  std::string five = dir + "/five", sub = dir + "/sub";
  // The attributes match those of a direct hxfinfo call, 12 being 0x0C and 10 being 0x0A. Two
  // files in one fileref add 0x10, giving 0x0C | 0x10 = 0x1C. The missing file leaves the seeded
  // 0x99 in place.
  struct row {
    std::string paths;
    int rc;
    double size;
    word attrs;
  } rows[] = {
      {"'" + five + "'", 0, 5, 0x0C},
      {"'" + sub + "'", 0, -1, 0x0A},
      {"('" + five + "' '" + five + "')", 0, 5, 0x1C},
      {"'" + dir + "/none'", (int)WXENOFIL, -1, 0x99},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.paths);
    in_task([&] {
      char name[9] = "INFO    ";
      // Assigning succeeds for the missing path too; the refusal comes only from wxinfo below.
      ASSERT_EQ(wxasgn(name, nullptr, "DISK    ", r.paths.c_str(), (int)r.paths.size(), nullptr), 0);
      VX_FINFO rec;
      memset(&rec, 0, sizeof rec);
      rec.attrs = 0x99;
      rec.omode = 0x77;
      rec.encoding = 0x66;
      EXPECT_EQ(wxinfo(nullptr, name, nullptr, VXI_SIZE | VXI_ATTRS | VXI_OMODE | VXI_MTIME | VXI_CONST, 0,
                       (word *)&rec),
                r.rc);
      EXPECT_EQ(rec.attrs, r.attrs);
      if (r.size >= 0) {
        EXPECT_EQ(rec.size, r.size);
      }
      // The constant and the open mode are checked on the refused row as well, so they must be
      // filled even when the answer is WXENOFIL.
      EXPECT_EQ(rec.constant, 12);
      EXPECT_EQ(rec.omode, 0u);      // not open
      EXPECT_EQ(rec.encoding, 0x66);  // not asked
      if (r.rc == 0) {
        EXPECT_GT(rec.mtime, hzut2st(0));
      }
      // Each row assigns the same name again, so the fileref is released before the next one.
      EXPECT_EQ(wxdasgn(name, nullptr), 0);
    });
  }
}

// The pairs as text: "title=value" for each filled pair, "-" for none.
std::string pairs_text(const HX_INFPAIR *p) {
  std::string s;
  // Titles sit at even indexes and their values right after them, hence the step of two. A null
  // title marks a pair that was not filled.
  for (int i = 0; i < HX_INF_PAIRS; i += 2) {
    if (!s.empty()) s += " | ";
    if (!p[i].text) {
      s += "-";
      continue;
    }
    s += std::string(p[i].text, (size_t)p[i].len) + "=" + std::string(p[i + 1].text, (size_t)p[i + 1].len);
    // Title and value share one buffer: the value of "FILE SIZE" starts 9 bytes after its title.
    // The texts are therefore bounded by their lengths, not by a terminator.
    EXPECT_EQ(p[i + 1].text, p[i].text + p[i].len);
  }
  return s;
}

TEST_F(FileInfo, InformationListPairs) {
  std::string p = dir + "/five";
  // The mode is set explicitly because the one given at creation is reduced by the umask; 0640
  // reads as rw-r-----.
  ASSERT_EQ(chmod(p.c_str(), 0640), 0);
  struct stat st;
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  struct passwd *pw = getpwuid(st.st_uid);
  struct group *gr = getgrgid(st.st_gid);
  // The lookups return static storage that a later lookup may overwrite, so the names are copied
  // at once.
  std::string owner = pw ? pw->pw_name : "UNKNOWN", group = gr ? gr->gr_name : "UNKNOWN";
  in_task([&] {
    WMPOOL *pool = vt_current()->curreb->pool;
    HX_FILE f{};
    f.fd = open(p.c_str(), O_RDONLY);
    ASSERT_GE(f.fd, 0);
    f.omode = HX_MIN;
    HX_INFPAIR pairs[HX_INF_PAIRS] = {};
    ASSERT_EQ(hxinfsy(&f, pairs, pool), 0);
    EXPECT_EQ(pairs_text(pairs), "OWNER NAME=" + owner + " | GROUP NAME=" + group +
                                     " | ACCESS PERMISSION=rw-r----- | FILE SIZE=5");
    // A second call reuses the buffers it is given.
    char *first[HX_INF_PAIRS];
    for (int i = 0; i < HX_INF_PAIRS; i++) first[i] = pairs[i].text;
    ASSERT_EQ(hxinfsy(&f, pairs, pool), 0);
    // Comparing the titles is enough, since pairs_text has shown that each value lies in its
    // title's buffer.
    for (int i = 0; i < HX_INF_PAIRS; i += 2) EXPECT_EQ(pairs[i].text, first[i]);
    // Open for output only: no size pair.
    HX_INFPAIR out[HX_INF_PAIRS] = {};
    f.omode = HX_MOUT;
    ASSERT_EQ(hxinfsy(&f, out, pool), 0);
    EXPECT_EQ(pairs_text(out), "OWNER NAME=" + owner + " | GROUP NAME=" + group +
                                   " | ACCESS PERMISSION=rw-r----- | -");
    close(f.fd);
    f.fd = -1;
    EXPECT_EQ(hxinfsy(&f, out, pool), (int)WXEIOERR);
  });
}

TEST_F(FileInfo, OwnerWithoutAName) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  std::string p = dir + "/empty";
  // An identity that no password or group entry names.
  uid_t uid = 54321;
  gid_t gid = 54321;
  while (getpwuid(uid)) uid++;
  while (getgrgid(gid)) gid++;
  ASSERT_EQ(chown(p.c_str(), uid, gid), 0);
  // Owner 7, group 0 and others 5 give rwx, --- and r-x, three different groups, so a swapped
  // order would show.
  ASSERT_EQ(chmod(p.c_str(), 0705), 0);
  in_task([&] {
    HX_FILE f{};
    f.fd = open(p.c_str(), O_RDONLY);
    ASSERT_GE(f.fd, 0);
    f.omode = HX_MUPD;
    HX_INFPAIR pairs[HX_INF_PAIRS] = {};
    ASSERT_EQ(hxinfsy(&f, pairs, vt_current()->curreb->pool), 0);
    EXPECT_EQ(pairs_text(pairs), "OWNER NAME=UNKNOWN | GROUP NAME=UNKNOWN | ACCESS PERMISSION=rwx---r-x | "
                                 "FILE SIZE=0");
    close(f.fd);
  });
}

// A file reference with the given paths.
struct fref {
  // The path list points into this object's own members, so an fref must not be copied or moved,
  // nor its list changed, once it is built.
  std::vector<std::string> list;
  std::vector<char *> paths;
  std::vector<int32_t> lens;
  VX_PATHLIST pl{};
  VX_FILEREF f{};
  fref(std::vector<std::string> l) : list(std::move(l)) {
    for (auto &p : list) {
      paths.push_back(&p[0]);
      lens.push_back((int32_t)p.size());
    }
    pl.count = (int32_t)list.size();
    // The array addresses are taken after the loop because push_back may move the arrays while
    // they grow.
    pl.paths = paths.data();
    pl.lengths = lens.data();
    f.paths = &pl;
  }
};

TEST_F(FileInfo, SameFiles) {
  std::string five = dir + "/five", empty = dir + "/empty";
  // Existing files match by identity, so a link or "sub/../five" counts as the same file. When
  // both are missing only the text is left to compare, and "sub/../none" differs from "none".
  // Lists must agree in count and pair by pair in order.
  struct row {
    const char *what;
    std::vector<std::string> a, b;
    int rc;
  } rows[] = {
      {"one file", {five}, {five}, 0},
      {"through a link", {dir + "/tofive"}, {five}, 0},
      {"another spelling", {dir + "/sub/../five"}, {five}, 0},
      {"two files", {five}, {empty}, (int)WXENSAME},
      {"both missing, same text", {dir + "/none"}, {dir + "/none"}, 0},
      {"both missing, other text", {dir + "/none"}, {dir + "/sub/../none"}, (int)WXENSAME},
      {"one missing", {dir + "/none"}, {five}, (int)WXENSAME},
      {"two paths and one", {five, empty}, {five}, (int)WXENSAME},
      {"two pairs", {five, empty}, {dir + "/tofive", empty}, 0},
      {"the second pair differs", {five, empty}, {five, five}, (int)WXENSAME},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    fref a(r.a), b(r.b);
    // The 77 shows whether hxlsam stores its answer, which must equal the return value even when
    // that is 0.
    int out = 77;
    int rc = 0;
    in_task([&] { rc = hxlsam(&a.f, &b.f, &out); });
    EXPECT_EQ(rc, r.rc);
    EXPECT_EQ(out, r.rc);
  }
}

}  // namespace
