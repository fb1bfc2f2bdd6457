// The path routines: expansion rules, physical-name lists, joining and
// splitting, the name check.
#include "hxhost.h"
#include "dbcs.h"
#include "../../../extio/host/hxdisk.h"
#include <pwd.h>
#include <vector>

namespace {

struct ExpandCase {
  const char *in;
  int rc;
  std::string want;  // "%" stands for the current directory
};

class Paths : public HostLayer {
 protected:
  std::string cwd;
  // The base set-up comes first because it makes dir. The current directory lies two levels below
  // it, so that ".." has a known answer, and HOME ends in a slash to show that joining does not
  // double it.
  void SetUp() override {
    HostLayer::SetUp();
    sub("a");
    cwd = sub("a/b");
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    setenv("HOME", "/home/u/", 1);
    setenv("QELT_SET", "/v/w", 1);
    unsetenv("QELT_NOSUCH");
  }
  // A len of -2, the default, stands for the string's own size; other values go to the routine
  // unchanged. n starts at -7 so that a failure has to set it to 0 itself. The result is copied
  // and then freed here.
  std::string expand(const std::string &in, int *rc, int len = -2) {
    char *x = nullptr;
    int n = -7;
    *rc = hx_expand_path(in.c_str(), len == -2 ? (int)in.size() : len, &x, &n, nullptr);
    if (!x) {
      EXPECT_EQ(n, 0);
      return "<none>";
    }
    std::string s(x, (size_t)n);
    EXPECT_EQ(x[n], 0);
    hx_expand_path_free(x, n, nullptr);
    return s;
  }
  // The search restarts at the front after each replacement, so cwd itself must not contain a "%",
  // or the loop would not end.
  std::string sub_cwd(std::string w) {
    for (size_t at; (at = w.find('%')) != std::string::npos;) w.replace(at, 1, cwd);
    return w;
  }
};

TEST_F(Paths, ExpansionRules) {
  struct passwd *root = getpwnam("root");
  std::string roothome = root ? root->pw_dir : "/root";
  std::string parent = cwd.substr(0, cwd.rfind('/'));
  // A variable that is not set stays in the text, which then counts as a relative path. Values are
  // put in before that decision: "a$QELT_SET" becomes "a/v/w", which is still relative and gets
  // the current directory in front.
  const ExpandCase cases[] = {
      {"$HOME/x", 0, "/home/u/x"},
      {"$QELT_NOSUCH/x", 0, "%/$QELT_NOSUCH/x"},
      {"!QELT_SET/y", 0, "/v/w/y"},
      {"$qelt_set/y", 0, "%/$qelt_set/y"},  // only QELROOT is case-blind
      {"$/x", 0, "%/$/x"},
      {"a$QELT_SET", 0, "%/a/v/w"},
      {".", 0, "%"},
      {"..", 0, parent.c_str()},
      {"../x", 0, ""},  // filled below
      {"../../y", 0, ""},
      {"./f", 0, "%/f"},
      {"f//", 0, "%/f"},
      {"/", 0, "/"},
      {"////", 0, "/"},
      {"   ", 0, "%"},
      {"", 0, "%"},
      {"  /lead", 0, "/lead"},
      {"/trail  ", 0, "/trail"},
      {"@pseudo", 0, "@pseudo"},
      {"~", 0, "/home/u/"},
      {"~root/etc", 0, roothome + "/etc"},
      {"~qelt-no-such-user/x", -1, "<none>"},
  };
  for (const ExpandCase &c : cases) {
    int rc = 0;
    std::string got = expand(c.in, &rc);
    std::string want = sub_cwd(c.want);
    if (std::string(c.in) == "../x") want = parent + "/x";
    // Only the first ".." is resolved. From T/a/b the path "../../y" gives T/a/../y, with the
    // second ".." left for the system.
    if (std::string(c.in) == "../../y") want = parent + "/../y";
    EXPECT_EQ(rc, c.rc) << c.in;
    EXPECT_EQ(got, want) << c.in;
  }
}

TEST_F(Paths, QelrootInAnyCase) {
  setenv("QELROOT", "/opt/q", 1);
  int rc = 0;
  EXPECT_EQ(expand("!qelroot/m", &rc), "/opt/q/m");
  EXPECT_EQ(expand("$QelRoot/m", &rc), "/opt/q/m");
  EXPECT_EQ(expand("$QELROOT", &rc), "/opt/q");
}

TEST_F(Paths, HomeFallsBackToThePasswordEntry) {
  unsetenv("HOME");
  struct passwd *pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  int rc = 0;
  EXPECT_EQ(expand("~/z", &rc), std::string(pw->pw_dir) + "/z");
  // 1100 bytes exceed the 1,025 of the area, so HOME is treated as if it were not set.
  setenv("HOME", std::string(1100, 'h').c_str(), 1);  // too long for its area
  EXPECT_EQ(expand("~/z", &rc), std::string(pw->pw_dir) + "/z");
}

TEST_F(Paths, LimitsOfTheAreas) {
  int rc = 0;
  // A value longer than 1,025 bytes leaves the marker as text.
  setenv("QELT_LONG", std::string(1026, 'v').c_str(), 1);
  EXPECT_EQ(expand("/$QELT_LONG", &rc), "/$QELT_LONG");
  // With its slash the value is exactly 1,025 bytes long, the most that is still put in.
  setenv("QELT_FITS", ("/" + std::string(1024, 'v')).c_str(), 1);
  EXPECT_EQ(expand("$QELT_FITS", &rc).size(), 1025u);
  // A result that does not fit area 1 with its NUL.
  std::string rel(8097 - cwd.size() - 1, 'r');
  // The current directory, a slash and rel add up to 8,097 bytes, which fills the area and leaves
  // no place for the NUL. One byte less, 8,096, fits.
  EXPECT_EQ(expand(rel, &rc), "<none>");
  EXPECT_EQ(rc, -1);
  rel.pop_back();
  EXPECT_EQ(expand(rel, &rc).size(), cwd.size() + 1 + rel.size());
  EXPECT_EQ(rc, 0);
  // An absolute text longer than area 0.
  EXPECT_EQ(expand("/" + std::string(8200, 'a'), &rc), "<none>");
  EXPECT_EQ(rc, -1);
}

TEST_F(Paths, RemovedCurrentDirectory) {
  std::string gone = sub("gone");
  // The process stays in a directory that is then removed, so the system can no longer name the
  // current directory. The fixture's teardown moves back to the old one.
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  int rc = 0;
  EXPECT_EQ(expand(".", &rc), "<none>");
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(expand("rel", &rc), "rel");  // counted as empty: no "/" either
}

TEST_F(Paths, FpathCopiesTheResult) {
  // hxfpath is given no room, so the buffer here is as large as the area in which a result is
  // built.
  char out[8097];
  EXPECT_EQ(hxfpath("$HOME/q", out), 0);
  EXPECT_STREQ(out, "/home/u/q");
  EXPECT_EQ(hxfpath("~qelt-no-such-user", out), -1);
}

// A null joined means that the joined text equals the single path.
struct ParseCase {
  const char *in;
  int rc;
  std::vector<std::string> paths;
  const char *joined;
};

TEST_F(Paths, PhysicalNames) {
  // Blanks separate items only inside parentheses; without them "/x/a b" is one name. The joined
  // text gets parentheses and quotes only for two or more paths, so a list of one comes back bare.
  const ParseCase cases[] = {
      {"('/x/a' '/x/b')", 0, {"/x/a", "/x/b"}, "('/x/a' '/x/b')"},
      {"(/x/a, \"/x/b c\" /x/d)", 0, {"/x/a", "/x/b c", "/x/d"}, "('/x/a' '/x/b c' '/x/d')"},
      {"/x/a b", 0, {"/x/a b"}, "/x/a b"},
      {"  /x/a b  ", 0, {"/x/a b"}, "/x/a b"},
      {"'/x/q'", 0, {"/x/q"}, "/x/q"},
      {"(/x/a\n,/x/b)", 0, {"/x/a", "/x/b"}, "('/x/a' '/x/b')"},
      {"(f)", 0, {""}, nullptr},  // relative: the current directory's
      {"", -1, {}, nullptr},
      {"   ", -1, {}, nullptr},
      {"()", 2, {}, nullptr},
      {"(~qelt-no-such-user /x)", -1, {}, nullptr},
      // The one escape rule: an escaped separator or quote is part of the
      // item, the pair kept for the host routines that use the path.
      {"(/x/a\\ b /x/c)", 0, {"/x/a\\ b", "/x/c"}, "('/x/a\\ b' '/x/c')"},
      {"('/x/q\\'r')", 0, {"/x/q\\'r"}, "/x/q\\'r"},
  };
  for (const ParseCase &c : cases) {
    int count = -1, jlen = -1;
    char **paths = nullptr, *joined = nullptr;
    int *lens = nullptr;
    int rc = hx_parse_path(c.in, -1, &count, &paths, &lens, &joined, &jlen, nullptr);
    EXPECT_EQ(rc, c.rc) << c.in;
    // A failed call leaves both pointers null, so there is nothing to free.
    if (rc != 0) {
      EXPECT_EQ(paths, nullptr) << c.in;
      EXPECT_EQ(joined, nullptr) << c.in;
      continue;
    }
    std::vector<std::string> want = c.paths;
    if (std::string(c.in) == "(f)") want = {cwd + "/f"};
    ASSERT_EQ(count, (int)want.size()) << c.in;
    for (int i = 0; i < count; i++) {
      EXPECT_EQ(std::string(paths[i], (size_t)lens[i]), want[i]) << c.in;
      EXPECT_EQ(paths[i][lens[i]], 0);
    }
    std::string j = c.joined ? c.joined : want[0];
    EXPECT_EQ(std::string(joined, (size_t)jlen), j) << c.in;
    hx_path_list_free(count, paths, lens, joined, jlen, nullptr);
  }
  // An item longer than 1,024 bytes.
  std::string big = "(/" + std::string(1030, 'i') + ")";
  int count = 0, jlen = 0;
  char **paths = nullptr, *joined = nullptr;
  int *lens = nullptr;
  // The slash and 1,030 letters make an item of 1,031 bytes, and one item that is too long fails
  // the whole list.
  EXPECT_EQ(hx_parse_path(big.c_str(), -1, &count, &paths, &lens, &joined, &jlen, nullptr), 2);
}

TEST_F(Paths, NamesInsideADirectory) {
  // A bare name must not contain a slash, quoted or not, but a list item may, and is joined to the
  // directory. The list must hold exactly one item: none or two give 2.
  const ParseCase cases[] = {
      {"name", 0, {"/w/name"}, nullptr},
      {"\"my name\"", 0, {"/w/my name"}, nullptr},
      {"(sub/m)", 0, {"/w/sub/m"}, nullptr},  // the join of a list item
      {"a/b", -1, {}, nullptr},
      {"\"a/b\"", -1, {}, nullptr},
      {"'q'", 0, {"/w/'q'"}, nullptr},  // only double quotes quote
      {"(a b)", 2, {}, nullptr},
      {"()", 2, {}, nullptr},
  };
  for (const ParseCase &c : cases) {
    int count = -1, jlen = -1;
    char **paths = nullptr, *joined = nullptr;
    int *lens = nullptr;
    int rc = hx_physname_parse(c.in, -1, &count, &paths, &lens, &joined, &jlen, "/w", 2, nullptr);
    EXPECT_EQ(rc, c.rc) << c.in;
    if (rc != 0) continue;
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::string(paths[0], (size_t)lens[0]), c.paths[0]) << c.in;
    EXPECT_EQ(std::string(joined, (size_t)jlen), c.paths[0]) << c.in;
    hx_path_list_free(count, paths, lens, joined, jlen, nullptr);
  }
  int count, jlen;
  char **paths, *joined;
  int *lens;
  // A directory of length 0 is refused, even though its pointer is valid.
  EXPECT_EQ(hx_physname_parse("n", 1, &count, &paths, &lens, &joined, &jlen, "/w", 0, nullptr), -1);
}

struct BuildCase {
  std::string d, n, e;
  int rc;
  std::string want;
};

TEST_F(Paths, Joins) {
  // Trailing blanks and slashes are dropped from the parts before joining. The limit is 1,024
  // bytes with the NUL: 1021 + "/" + "n" is 1,023 and fits, while 1020 + "/" + "n" + "." + "e" is
  // 1,024 and does not.
  const BuildCase cases[] = {
      {"/tmp//", "f", "dat", 0, "/tmp/f.dat"},
      {"/", "f", "dat", 0, "/f.dat"},
      {"/d  ", "n  ", "e/ ", 0, "/d/n.e"},
      {"", "n", "", 0, "n"},
      {"/d", "", "", 0, "/d/"},
      {std::string(1022, 'd'), "n", "", 4100, ""},  // 1,024 bytes and no room for the NUL
      {std::string(1025, 'd'), "", "", 4100, ""},
      {std::string(1021, 'd'), "n", "", 0, std::string(1021, 'd') + "/n"},  // the longest: 1,023
      {std::string(1020, 'd'), "n", "e", 4100, ""},
  };
  for (const BuildCase &c : cases) {
    // A null pointer asks the routine to allocate the result, which the caller then frees. With a
    // buffer already in place, as in the last call, the result is written there and the pointer
    // stays unchanged.
    char *r = nullptr;
    int n = -1;
    int rc = hx_build_path(c.d.data(), (int)c.d.size(), c.n.data(), (int)c.n.size(), c.e.data(), (int)c.e.size(),
                           &r, &n, nullptr);
    EXPECT_EQ(rc, c.rc) << c.d.substr(0, 8) << "|" << c.n << "|" << c.e;
    if (rc) {
      EXPECT_EQ(r, nullptr);
      continue;
    }
    EXPECT_EQ(std::string(r, (size_t)n), c.want);
    hx_expand_path_free(r, n, nullptr);
  }
  char buf[1024];
  char *b = buf;
  int n = 0;
  EXPECT_EQ(hx_build_path("/x", 2, "y", 1, nullptr, 0, &b, &n, nullptr), 0);
  EXPECT_EQ(b, buf);
  EXPECT_STREQ(buf, "/x/y");
}

struct SplitCase {
  const char *in;
  int room;
  int rc;
  const char *d, *b, *e;
};

TEST_F(Paths, Splits) {
  // The last dot starts the extension unless it is the first or the last character of the name.
  // Room includes the NUL: "/abc" needs 5 bytes, so a room of 4 fails with 22.
  const SplitCase cases[] = {
      {"/a/b.c.d", 64, 0, "/a", "b.c", "d"},
      {"/a//b", 64, 0, "/a", "b", ""},
      {"//b", 64, 0, "/", "b", ""},
      {"/b", 64, 0, "/", "b", ""},
      {"f.txt", 64, 0, ".", "f", "txt"},
      {"/x/.profile", 64, 0, "/x", ".profile", ""},
      {"/x/.a.b", 64, 0, "/x", ".a", "b"},
      {"/x/name.", 64, 0, "/x", "name.", ""},
      {"/x/", 64, 0, "/x", ".", ""},
      {"~qeluser", 64, 0, "~qeluser", ".", ""},
      {"~qeluser/f.c", 64, 0, "~qeluser", "f", "c"},
      {"/abc/def.gh", 5, 0, "/abc", "def", "gh"},
      {"/abc/def.gh", 4, 22, nullptr, nullptr, nullptr},
  };
  for (const SplitCase &c : cases) {
    char d[64], b[64], e[64];
    // The lengths go in as the room of each buffer and come back as the length of each part, so
    // they are set anew for every case.
    int dl = c.room, bl = c.room, el = c.room;
    int rc = hx_split_path(c.in, -1, d, &dl, b, &bl, e, &el);
    EXPECT_EQ(rc, c.rc) << c.in;
    if (rc) continue;
    EXPECT_EQ(std::string(d, (size_t)dl), c.d) << c.in;
    EXPECT_EQ(std::string(b, (size_t)bl), c.b) << c.in;
    EXPECT_EQ(std::string(e, (size_t)el), c.e) << c.in;
  }
  // Every output is optional.
  char b[8];
  int bl = 8;
  EXPECT_EQ(hx_split_path("/q/r.s", -1, nullptr, nullptr, b, &bl, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(b, (size_t)bl), "r");
}

TEST_F(Paths, NameCheck) {
  // The scan also ends at a NUL: in the four bytes "ok", NUL, "*" the star is not reached, and the
  // name passes.
  const struct {
    std::string name;
    int rc;
  } cases[] = {
      {"plain.txt", 0}, {"a*b", -1}, {"a?b", -1}, {"a[b", -1}, {"a\tb", -1}, {"a\x7f", -1},
      {"a b", 0},       {std::string("ok\0*", 4), 0},
  };
  for (const auto &c : cases) EXPECT_EQ(hxfvalid(c.name.data(), (int)c.name.size()), c.rc) << c.name;
  EXPECT_EQ(hxfvalid("ab*", 2), 0);  // the length bounds the scan
}

// In a double-byte session the second byte of a character is no wildcard,
// no control byte and no "~"; the same bytes in a single-byte session are.
TEST_F(Paths, DoubleByteSessionRules) {
  // 0x81 is a lead byte in the double-byte session and takes the next byte with it. In "\x81\x81*"
  // the first two bytes form one character, so the star stands alone and is refused in both
  // sessions.
  const struct {
    std::string name;
    int single, dbcs;
  } names[] = {
      {"\x81*", -1, 0}, {"\x81?x", -1, 0}, {"\x81[", -1, 0}, {"\x81\x1f", -1, 0},
      {"\x81\x81*", -1, -1},  // the star follows a whole character
      {"a*\x81", -1, -1},
  };
  for (const auto &c : names) EXPECT_EQ(hxfvalid(c.name.data(), (int)c.name.size()), c.single) << c.name;
  {
    // The session lasts as long as this object; after the closing brace the single-byte rules hold
    // again, which the last checks need.
    DbcsSession s;
    for (const auto &c : names) EXPECT_EQ(hxfvalid(c.name.data(), (int)c.name.size()), c.dbcs) << c.name;
    // Escapes: a backslash that is a second byte escapes nothing.
    char out[16];
    EXPECT_EQ(hxd_unescape("\x81\\ ", 3, out), 3);
    EXPECT_EQ(std::string(out), "\x81\\ ");
    // A "~" that starts a path is a tilde-user path; a split keeps it whole.
    char d[64], b[64], e[64];
    int dl = 64, bl = 64, el = 64;
    EXPECT_EQ(hx_split_path("~user", -1, d, &dl, b, &bl, e, &el), 0);
    EXPECT_EQ(std::string(d), "~user");
  }
  char out[16];
  // The same three bytes now shrink to two: the backslash is dropped and the blank after it stays.
  EXPECT_EQ(hxd_unescape("\x81\\ ", 3, out), 2);  // single-byte: the backslash escapes the blank
  EXPECT_EQ(std::string(out), "\x81 ");
}

}  // namespace
