// The member-engine services that work on names and paths: device and
// access kinds, library identity, link following, temporary names, output
// files, member file names and the engine pre-check.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "dlworld.h"

namespace {

// Gives each test its own directory, but unlike DataLibDir leaves the kernel handle and the lock
// setting as dlworld::up left them. touch makes an empty file, or leaves an existing one's content
// alone.
struct Engines : DataLib {
  std::string dir;
  void SetUp() override {
    DataLib::SetUp();
    char t[] = "/tmp/dlengXXXXXX";
    dir = mkdtemp(t);
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str())) {}
    DataLib::TearDown();
  }
  std::string at(const std::string &n) { return dir + "/" + n; }
  void touch(const std::string &p) { close(open(p.c_str(), O_CREAT | O_WRONLY, 0644)); }
};

TEST_F(Engines, DeviceKindFollowsThePathAndTheEngineName) {
  mkfifo(at("fifo").c_str(), 0600);
  touch(at("plain"));
  mkdir(at("lib").c_str(), 0700);
  // The path's file type and the engine name decide together. A fifo is a pipe for a sequential or
  // blank engine but is refused for QELE7, and /dev/null, a character device, counts as tape. A
  // missing path is still a disk, since the library may not exist yet. A refusal sets the kind to
  // -1.
  struct { std::string path; const char *engine; wrcode rc; int32_t kind; } cases[] = {
      {at("fifo"), "QELE7   ", WCEBDLIB, -1}, {at("fifo"), "QELV7SEQ", 0, HC_PIPE},
      {at("fifo"), "QELV6SEQ", 0, HC_PIPE},     {at("fifo"), "        ", 0, HC_PIPE},
      {at("plain"), "QELE7   ", 0, HC_DISK},    {at("missing"), "QELE7   ", 0, HC_DISK},
      {at("lib"), "QELV7SEQ", 0, HC_DISK},      {"/dev/null", "QELV7SEQ", 0, HC_TAPE},
      {"/dev/null", "QELEB   ", WCEBDLIB, -1},
  };
  for (auto &c : cases) {
    int32_t len = (int32_t)c.path.size(), kind = 0;
    EXPECT_EQ(c.rc, hc_device(c.path.c_str(), &len, c.engine, nullptr, nullptr, &kind)) << c.path;
    EXPECT_EQ(c.kind, kind) << c.path << " " << c.engine;
  }
  // The kind is input as well as output: a device already set to HC_WEBDAV comes back unchanged.
  int32_t kind = HC_WEBDAV, len = 3;
  EXPECT_EQ(0, hc_device("x", &len, "QELE7   ", nullptr, nullptr, &kind));
  EXPECT_EQ(HC_WEBDAV, kind);
}

TEST_F(Engines, AccessKindIsRandomByDefaultAndSequentialOnlyForStreams) {
  // An access of 0 asks for the default, which becomes 0x20 on disk and WebDAV and 0x10 on tape. A
  // pipe asked for 0x20 is refused with -1, and the field keeps what the caller put there.
  struct { int32_t device; word in; int rc; word out; } cases[] = {
      {HC_DISK, 0, 0, 0x20}, {HC_DISK, 0x10, 0, 0x10}, {HC_WEBDAV, 0, 0, 0x20},
      {HC_TAPE, 0, 0, 0x10}, {HC_PIPE, 0x20, -1, 0x20}, {HC_PIPE, 0x10, 0, 0x10}, {7, 0, -1, 0},
  };
  for (auto &c : cases) {
    VC_PDI p{};
    p.device = c.device;
    p.access = c.in;
    EXPECT_EQ(c.rc, hc_access(&p)) << c.device;
    EXPECT_EQ(c.out, p.access) << c.device;
  }
  // Names are eight characters, blank-padded, and case matters: the lower-case spelling and the
  // blank name both give -1.
  EXPECT_EQ(0, hc_engine_to_idx(nullptr, 0, "QELE7   "));
  EXPECT_EQ(3, hc_engine_to_idx(nullptr, 0, "QELV6SEQ"));
  EXPECT_EQ(-1, hc_engine_to_idx(nullptr, 0, "qele7   "));
  EXPECT_EQ(-1, hc_engine_to_idx(nullptr, 0, "        "));
}

TEST_F(Engines, LibraryIdentityMatchesAnotherPathToTheSameDirectoryAndEngine) {
  mkdir(at("lib").c_str(), 0700);
  std::string p = at("lib");
  VC_PDI blk{};
  memcpy(blk.eye, "VC_PDI", 7);
  blk.path = const_cast<char *>(p.c_str());
  blk.pathlen = (int32_t)p.size();
  blk.engine = 0;
  blk.lrefs = 1;
  VC_GCB *g = vc_gcb();
  g->libs = &blk;
  // The added "/." makes the path text differ from the block's while naming the same directory, so
  // a match cannot come from comparing strings.
  std::string dot = p + "/.";
  VC_PDI *found = nullptr;
  HC_UNIQUE id{};
  EXPECT_EQ(0, hc_unique(dot.c_str(), (int32_t)dot.size(), &found, 0, &id, nullptr));
  EXPECT_EQ(&blk, found);
  EXPECT_EQ(0, hc_unique(dot.c_str(), (int32_t)dot.size(), &found, 2, &id, nullptr));
  EXPECT_EQ(nullptr, found);  // another engine: another library
  blk.lrefs = 0;
  EXPECT_EQ(0, hc_unique(p.c_str(), (int32_t)p.size(), &found, 0, &id, nullptr));
  EXPECT_EQ(nullptr, found);  // a block without librefs is never the answer
  blk.lrefs = 1;
  // Removed and made again: the old block matches only when device and inode
  // came out the same.
  HC_UNIQUE before{};
  ASSERT_EQ(0, hcStatPath(p.c_str(), (int32_t)p.size(), &before));
  EXPECT_EQ(0, hc_unique(p.c_str(), (int32_t)p.size(), &found, 0, &id, nullptr));
  EXPECT_EQ(before.ino, blk.unique[2]);  // recorded by the first match
  rmdir(p.c_str());
  // The spacer can take the inode that rmdir freed, which makes a new inode for the directory
  // likelier but not certain. The expectation below is therefore computed from the two stat
  // results and holds either way.
  touch(at("spacer"));
  mkdir(p.c_str(), 0700);
  HC_UNIQUE now{};
  ASSERT_EQ(0, hcStatPath(p.c_str(), (int32_t)p.size(), &now));
  EXPECT_EQ(0, hc_unique(p.c_str(), (int32_t)p.size(), &found, 0, &id, nullptr));
  EXPECT_EQ(now.ino == before.ino ? &blk : nullptr, found);
  std::string gone = at("gone");
  EXPECT_EQ(WCWNOLIB, hc_unique(gone.c_str(), (int32_t)gone.size(), &found, 0, &id, nullptr));
  // The block is a local variable, so it must leave the global chain before the test returns and
  // teardown runs.
  g->libs = nullptr;
}

TEST_F(Engines, LinksAreFollowedTwentyDeepAndNoFurther) {
  touch(at("target"));
  // l1 -> target, l2 -> l1, ... (relative targets)
  std::string prev = "target";
  // Link number i needs i steps to reach the target, so l20 is the last within the limit and l21
  // the first beyond it.
  for (int i = 1; i <= 21; i++) {
    std::string l = "l" + std::to_string(i);
    ASSERT_EQ(0, symlink(prev.c_str(), at(l).c_str()));
    prev = l;
  }
  char out[VC_PATHBUF];
  int32_t n = 0;
  std::string l20 = at("l20"), l21 = at("l21");
  ASSERT_EQ(0, hc_followlink(l20.c_str(), (int32_t)l20.size(), out, &n));
  EXPECT_EQ(at("target"), std::string(out, (size_t)n));
  EXPECT_EQ(-1, hc_followlink(l21.c_str(), (int32_t)l21.size(), out, &n));
  std::string t = at("target");
  EXPECT_EQ(-1, hc_followlink(t.c_str(), (int32_t)t.size(), out, &n));  // not a link
  // The target need not exist, and an absolute one is returned as it stands, without the link's
  // directory in front.
  ASSERT_EQ(0, symlink("/nonexistent/abs", at("abs").c_str()));
  std::string a = at("abs");
  ASSERT_EQ(0, hc_followlink(a.c_str(), (int32_t)a.size(), out, &n));
  EXPECT_EQ("/nonexistent/abs", std::string(out, (size_t)n));
}

TEST_F(Engines, OutputFileStandsBesideTheMembersFinalTarget) {
  mkdir(at("lib").c_str(), 0700);
  mkdir(at("x").c_str(), 0700);
  touch(at("x/a.qel7bdat"));
  // The relative target is joined to the link's own directory without being simplified, so the
  // expected path keeps "lib/..". The output file then lands in x, beside the real member, where a
  // rename can replace it. Member b does not exist, so its output file stays in lib.
  ASSERT_EQ(0, symlink("../x/a.qel7bdat", at("lib/a.qel7bdat").c_str()));
  std::string lib = at("lib");
  VC_PDI p{};
  p.path = const_cast<char *>(lib.c_str());
  p.pathlen = (int32_t)lib.size();
  char buf[VC_PATHBUF];
  char *out = buf;
  int32_t outlen = 0, nlen = 1;
  ASSERT_EQ(0, hc_make_tmp_output(&p, "a", &nlen, "qel7bdat", 8, &out, &outlen, 0));
  EXPECT_EQ(at("lib/../x/a.qel7bdat.lck"), std::string(out, (size_t)outlen));
  ASSERT_EQ(0, hc_make_tmp_output(&p, "b", &nlen, "qel7bdat", 8, &out, &outlen, 0));
  EXPECT_EQ(at("lib/b.qel7bdat.lck"), std::string(out, (size_t)outlen));
}

TEST_F(Engines, TemporaryNamesPassOverExistingFilesAndEndWhenAllAreTaken) {
  mkdir(at("lib").c_str(), 0700);
  std::string lib = at("lib");
  VC_PDI p{};
  p.path = const_cast<char *>(lib.c_str());
  p.pathlen = (int32_t)lib.size();
  char name[8], buf[VC_PATHBUF];
  char *path = buf;
  int32_t nlen = 0, plen = 0;
  ASSERT_EQ(0, hc_make_tmp_mname(&p, name, &nlen, "qel7butl", 8, &path, &plen));
  // A name is "#tf" and four digits, seven characters counted, with a blank filling the eighth
  // byte.
  EXPECT_EQ(7, nlen);
  int first = atoi(std::string(name + 3, 4).c_str());
  EXPECT_EQ(0, memcmp(name, "#tf", 3));
  EXPECT_EQ(' ', name[7]);
  // The next name exists: it is passed over.
  char next[16];
  // Numbers run from 1 to 9999 and wrap. If first is 41, file 42 is created and the next call must
  // give 43; if first is 9999, file 1 is created and the answer must be 2.
  snprintf(next, sizeof next, "#tf%04d", first % 9999 + 1);
  touch(lib + "/" + next + ".qel7butl");
  ASSERT_EQ(0, hc_make_tmp_mname(&p, name, &nlen, "qel7butl", 8, &path, &plen));
  EXPECT_EQ((first + 1) % 9999 + 1, atoi(std::string(name + 3, 4).c_str()));
  EXPECT_EQ(lib + "/" + std::string(name, 7) + ".qel7butl", std::string(path, (size_t)plen));
  // With every number taken for this extension, the search must stop with an error instead of
  // going round again. The files made earlier have another extension and do not count.
  for (int i = 1; i <= 9999; i++) {
    char f[32];
    snprintf(f, sizeof f, "/#tf%04d.qel7bdmd", i);
    touch(lib + f);
  }
  EXPECT_EQ(WCENOLNM, hc_make_tmp_mname(&p, name, &nlen, "qel7bdmd", 8, &path, &plen));
}

TEST_F(Engines, MemberFileNamesSplitByTheirExtension) {
  // The split is at the last dot, so a.b.qcq02 gives the name a.b. The extension settles both
  // engine and type, and its case matters. Rows with a null name expect -1, and their outputs are
  // not examined.
  struct { const char *file; int engine; const char *name; const char *type; } cases[] = {
      {"sales.qel7bdat", 0, "sales", "DATA    "}, {"a.b.qcq02", 3, "a.b", "CATALOG "},
      {"x.qsd02", 1, "x", "DATA    "},           {"sales.QEL7BDAT", -1, nullptr, nullptr},
      {"noext", -1, nullptr, nullptr},            {"notes.txt", -1, nullptr, nullptr},
  };
  for (auto &c : cases) {
    char name[64] = {}, type[8] = {};
    int32_t n = -1;
    EXPECT_EQ(c.engine, hc_breakup_name(c.file, (int32_t)strlen(c.file), name, &n, type, 0)) << c.file;
    if (c.name) {
      EXPECT_EQ(std::string(c.name), std::string(name, (size_t)n));
      EXPECT_EQ(0, memcmp(type, c.type, 8)) << c.file;
    }
  }
}

TEST_F(Engines, EnginePreCheckSettlesStreamsAndListsDirectories) {
  mkfifo(at("fifo").c_str(), 0600);
  mkdir(at("lib").c_str(), 0700);
  std::string f = at("fifo"), l = at("lib");
  char engine[8];
  memcpy(engine, "        ", 8);
  // A fifo settles the engine by itself, so the blank name is filled in. The empty directory below
  // offers nothing to decide by: the call answers 0x80b and the name stays blank.
  EXPECT_EQ(0, hclbinq(0, f.c_str(), (int32_t)f.size(), engine, nullptr));
  EXPECT_EQ(0, memcmp(engine, "QELV7SEQ", 8));
  memcpy(engine, "        ", 8);
  EXPECT_EQ(0x80b, hclbinq(0, l.c_str(), (int32_t)l.size(), engine, nullptr));
  EXPECT_EQ(0, memcmp(engine, "        ", 8));
  // The row is an entry of hc_vector itself, not a copy, and an index without a row gives null.
  EXPECT_EQ(&hc_vector[HC_PIPE], hc_get_vector(HC_PIPE));
  EXPECT_EQ(nullptr, hc_get_vector(5));
}

TEST_F(Engines, RenameOverALinkReplacesItsTargetAndKeepsTheLink) {
  mkdir(at("lib").c_str(), 0700);
  mkdir(at("x").c_str(), 0700);
  {
    FILE *f = fopen(at("x/a.qel7bdat").c_str(), "w");
    fputs("old", f);
    fclose(f);
    f = fopen(at("x/a.qel7bdat.lck").c_str(), "w");
    fputs("new", f);
    fclose(f);
  }
  ASSERT_EQ(0, symlink("../x/a.qel7bdat", at("lib/a.qel7bdat").c_str()));
  // The source is spelled as hc_make_tmp_output builds it for such a link. The rename must resolve
  // the destination link first, because a plain rename would replace the link with the file and
  // leave the old member in x.
  std::string out = at("lib/../x/a.qel7bdat.lck"), mem = at("lib/a.qel7bdat");
  ASSERT_EQ(0, hc_disk_rename(out.c_str(), (int32_t)out.size(), mem.c_str(), (int32_t)mem.size(), 0, 0));
  struct stat st;
  // lstat looks at the link itself, where stat would follow it and report a regular file.
  ASSERT_EQ(0, lstat(mem.c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  char buf[8] = {};
  FILE *f = fopen(at("x/a.qel7bdat").c_str(), "r");
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(3u, fread(buf, 1, 7, f));
  fclose(f);
  EXPECT_STREQ("new", buf);
  std::string d = at("lib"), miss = at("nothing");
  // A directory as source and a missing source get the same code, and so do the two failing
  // deletes below.
  EXPECT_EQ(WCENOREN, hc_disk_rename(d.c_str(), (int32_t)d.size(), miss.c_str(), (int32_t)miss.size(), 0, 0));
  EXPECT_EQ(WCENOREN, hc_disk_rename(miss.c_str(), (int32_t)miss.size(), d.c_str(), (int32_t)d.size(), 0, 0));
  EXPECT_EQ(WCENODEL, hc_disk_delete(d.c_str(), (int32_t)d.size(), 0, 0));
  EXPECT_EQ(WCENODEL, hc_disk_delete(miss.c_str(), (int32_t)miss.size(), 0, 0));
  std::string x = at("x/a.qel7bdat");
  EXPECT_EQ(0, hc_disk_delete(x.c_str(), (int32_t)x.size(), 0, 0));
}

TEST_F(Engines, LibraryRemovalNeverFollowsALink) {
  mkdir(at("keep").c_str(), 0700);
  touch(at("keep/precious"));
  mkdir(at("lib").c_str(), 0700);
  mkdir(at("lib/sub").c_str(), 0700);
  touch(at("lib/a.qel7bdat"));
  touch(at("lib/sub/b"));
  // The link inside the library points at a directory with a file in it. Removal has to descend
  // into sub but only unlink this entry, or precious would be lost.
  ASSERT_EQ(0, symlink(at("keep").c_str(), at("lib/planted").c_str()));
  std::string lib = at("lib");
  EXPECT_EQ(0, hc_disk_delete_library(lib.c_str(), (int32_t)lib.size(), 1));
  struct stat st;
  // lstat also finds a dangling link, so its failure shows that nothing is left under that name.
  EXPECT_NE(0, lstat(lib.c_str(), &st));
  EXPECT_EQ(0, stat(at("keep/precious").c_str(), &st));  // the link's target is untouched
  // A library whose path is itself a link is not walked.
  ASSERT_EQ(0, symlink(at("keep").c_str(), at("linked").c_str()));
  std::string linked = at("linked");
  EXPECT_EQ(WCENATHL, hc_disk_delete_library(linked.c_str(), (int32_t)linked.size(), 1));
  EXPECT_EQ(0, stat(at("keep/precious").c_str(), &st));
  // By now the link to keep has been refused and keep itself is intact, so it still answers as a
  // library. A regular file and a missing path get different codes.
  struct { std::string path; wrcode rc; } libs[] = {
      {at("keep"), 0}, {at("keep/precious"), WCEBDLIB}, {at("none"), WCWNOLIB},
  };
  for (auto &c : libs) EXPECT_EQ(c.rc, hc_disk_is_library(c.path.c_str(), (int32_t)c.path.size())) << c.path;
}

TEST_F(Engines, ChainWalkExistenceCheckAndListingOfALibrary) {
  mkdir(at("lib").c_str(), 0700);
  touch(at("lib/a.qel7bdat"));
  touch(at("lib/.hidden"));
  touch(at("plain"));
  std::string lib = at("lib"), plain = at("plain"), none = at("none");
  VC_PDI blocks[3]{};
  const std::string *paths[3] = {&lib, &plain, &none};
  VC_GCB *g = vc_gcb();
  // The three blocks name a directory, a regular file and nothing at all. The chain walk hands out
  // all of them, since it does not judge paths; the existence check further down does.
  for (int i = 0; i < 3; i++) {
    memcpy(blocks[i].eye, "VC_PDI", 7);
    blocks[i].path = const_cast<char *>(paths[i]->c_str());
    blocks[i].pathlen = (int32_t)paths[i]->size();
    blocks[i].row = hc_get_vector(HC_DISK);
    blocks[i].next = i < 2 ? &blocks[i + 1] : nullptr;
  }
  g->libs = &blocks[0];
  // A null pointer starts the walk and each call moves it to the next block. At the end it is null
  // again, so another call would start over.
  VC_PDI *p = nullptr;
  std::vector<VC_PDI *> seen;
  int rc;
  while ((rc = wclnext(&p)) == 0) seen.push_back(p);
  EXPECT_EQ(WC_END, rc);
  EXPECT_EQ(nullptr, p);
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ(&blocks[0], seen[0]);
  EXPECT_EQ(WCEBDPTR, wclnext(nullptr));
  // The regular file gives WCWBDLIB under either access flag, so the result follows from the path
  // and not from the access kind.
  struct { int i; word flags; wrcode rc; } exist[] = {
      {0, 0x20, 0}, {1, 0x20, WCWBDLIB}, {1, 0x10, WCWBDLIB}, {2, 0x20, WCWNOLIB},
  };
  for (auto &c : exist) {
    WC_LIBREF ref{};
    memcpy(ref.libref, "MYLIB   ", 8);
    ref.library = &blocks[c.i];
    ref.flags = c.flags;
    EXPECT_EQ(c.rc, wclxstp(&ref)) << c.i;
  }
  // A libref without a library block is reported as unassigned before any path is looked at.
  WC_LIBREF none_ref{};
  EXPECT_EQ(WCENOASN, wclxstp(&none_ref));
  // A row with no entries stands for a device that cannot make the check, which gets its own code.
  // The block keeps this row afterwards, but the later opens call the disk functions directly and
  // do not need it.
  HC_ROW bare{};
  blocks[2].row = &bare;
  none_ref.library = &blocks[2];
  EXPECT_EQ(WCWNODSK, wclxstp(&none_ref));
  WC_LIBREF ref{};
  ref.library = &blocks[0];
  void *d = nullptr;
  ASSERT_EQ(0, hc_disk_openlib(&ref, &d));
  char name[256];
  int32_t n = 0;
  std::vector<std::string> names;
  while (hc_disk_readlib(d, name, &n) == 0) names.push_back(std::string(name, (size_t)n));
  EXPECT_EQ(0, hc_disk_closelib(d, 0));
  ASSERT_EQ(1u, names.size());  // dot names are passed over
  EXPECT_EQ("a.qel7bdat", names[0]);
  ref.library = &blocks[2];
  // Opening for listing fails with error codes where the existence check gave warnings for the
  // same two paths.
  EXPECT_EQ(WCENOLIB, hc_disk_openlib(&ref, &d));
  ref.library = &blocks[1];
  EXPECT_EQ(WCEBDLIB, hc_disk_openlib(&ref, &d));
  // The blocks are local too, so the chain is emptied before they go.
  g->libs = nullptr;
}

}  // namespace
