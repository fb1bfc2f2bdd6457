// The file list of a wildcard open, in a running task world: matches in
// order with their backslashes doubled, a pattern without a match skipped
// in the middle and refused first, patterns refused for writing.
#include "extio.h"
#include "../../../extio/vxopen.h"
#include "world.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Checks the list that vx_match_wildpaths builds from real directory entries. The fixture creates
// three empty files in a fresh temporary directory before booting the task world, and removes them
// after shutting it down. Each row runs in a task of its own: it assigns a fileref to a quoted
// list of patterns, puts that fileref into a bare FCB, compares the resulting list and deassigns
// the fileref again.
class Wild : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/xopen_wildXXXXXX";
    // mkdtemp writes the chosen name into the array, so tmpl must be writable and is copied to dir
    // only afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    for (const char *n : names) close(open((dir + "/" + n).c_str(), O_CREAT | O_WRONLY, 0644));
    world::boot(WT_MODE_CONTEXTS);
  }
  void TearDown() override {
    world::shutdown();
    for (const char *n : names) unlink((dir + "/" + n).c_str());
    rmdir(dir.c_str());
  }
  void in_task(std::function<void()> fn) {
    world::Task t;
    world::spawn(t, "XWILD", 5, fn);
    // Waiting here keeps the references captured by fn valid while the task runs.
    world::join({&t});
  }
  // The third name holds one backslash, b\x.txt, and is expected in the list as b\\x.txt.
  const char *names[3] = {"a1.txt", "a2.txt", "b\\x.txt"};
  std::string dir;
};

TEST_F(Wild, ListsByPattern) {
  struct row {
    const char *what;
    std::vector<std::string> pats;  // relative to the directory
    word omode;
    int rc;
    std::vector<std::string> files;  // as stored in the list
  } rows[] = {
      {"matches in order, a plain path as it stands", {"a*.txt", "plain"}, VXO_INPUT, 0,
       {"a1.txt", "a2.txt", "plain"}},
      {"a middle pattern without a match adds nothing", {"a1*", "none*", "b*"}, VXO_INPUT, 0,
       {"a1.txt", "b\\\\x.txt"}},
      {"a first pattern without a match fails", {"none*", "a1.txt"}, VXO_INPUT, (int)WXENOFIL, {}},
      {"a last pattern without a match and nothing before", {"none*"}, VXO_INPUT, (int)WXENOFIL, {}},
      {"a pattern opened for output", {"a*.txt"}, VXO_OUTPUT, (int)WXEBDPNM, {}},
      {"a pattern opened for update", {"a*.txt"}, VXO_UPDATE, (int)WXEBDPNM, {}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    in_task([&] {
      std::string phys = "(";
      for (const auto &p : r.pats) phys += " '" + dir + "/" + p + "'";
      phys += " )";
      char name[9] = "WILD    ";
      ASSERT_EQ(wxasgn(name, nullptr, "DISK    ", phys.c_str(), (int)phys.size(), nullptr), 0);
      VX_FILEREF *fr = vx_find_lname(name, vt_current()->curreb, 1);
      ASSERT_NE(fr, nullptr);
      VX_FCB f{};
      f.fref = fr, f.omode = r.omode, f.pool = fr->pool;
      ASSERT_EQ(vx_match_wildpaths(&f), r.rc);
      if (r.rc == 0) {
        ASSERT_NE(f.files, nullptr);
        // Asserted so that the loop below cannot index past the list.
        ASSERT_EQ(f.files->count, (int32_t)r.files.size());
        for (size_t i = 0; i < r.files.size(); i++)
          EXPECT_EQ(std::string(f.files->paths[i], f.files->lengths[i]), dir + "/" + r.files[i]);
        vx_free_pfi(f.files);
      }
      EXPECT_EQ(wxdasgn(name, nullptr), 0);
    });
  }
}

}  // namespace
