// vuread lets the other tasks run while standard input has nothing to read:
// a reader task waits on standard input (a pipe here) while a second task
// runs and only then writes the line. A read that blocked the process would
// never see the writer run.
#include "options.h"
#include "world.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct VuRead : ::testing::TestWithParam<int> {};

int fds[2];

TEST_P(VuRead, OtherTasksRunWhileItWaits) {
  world::boot(GetParam());
  vt_tgcb()->fdextra = 0;  // past start-up: registrations count as waits
  int saved = dup(0);
  ASSERT_EQ(0, pipe(fds));
  ASSERT_EQ(0, dup2(fds[0], 0));
  world::Task r, w;
  world::spawn(r, "READER", 5, [] {
    char buf[16] = {};
    int32_t n = vuread(buf, sizeof buf - 1);
    world::note("read " + std::to_string(n) + " " + std::string(buf, n > 0 ? (size_t)n : 0));
  });
  world::spawn(w, "WRITER", 6, [] {
    world::note("writer runs");
    ASSERT_EQ(3, write(fds[1], "hi\n", 3));
  });
  world::join({&r, &w});
  dup2(saved, 0);
  close(saved);
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(world::joined(), "writer runs,read 3 hi\n");
  world::shutdown();
}

INSTANTIATE_TEST_SUITE_P(Vehicles, VuRead, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS));

}  // namespace
