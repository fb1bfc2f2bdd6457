// The registry of transactions in a task world: registration states and the
// name rules, and the end of a remote-session process by name, whose owner
// completes it by name while wzkill waits (the semaphore is free meanwhile
// and the item is not freed under the wait).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "../tasks/world.h"
#include "options.h"
#include "util.h"

using namespace world;

namespace {

const char REMOTE[] = "QEL/TETHER Process";

struct Registry : ::testing::TestWithParam<int> {
  void SetUp() override { boot(GetParam()); }
  void TearDown() override { shutdown(); }
};

wrcode reg(const char *name, const char *kind, WTECB **gate, WTECB **cgate) {
  char buf[32] = {};
  if (name) strcpy(buf, name);
  return wztrans(buf, sizeof buf, kind, kind ? (int32_t)strlen(kind) : 0, gate, cgate);
}

TEST_P(Registry, NamesAndStates) {
  WTECB *g1 = nullptr, *g2 = nullptr, *cg = nullptr;
  EXPECT_EQ(0u, (uint32_t)reg("one", nullptr, &g1, nullptr));
  // A registered transaction holds its name; once its gate is posted the
  // name may be registered again (the ended one is freed).
  EXPECT_EQ((uint32_t)WZEINUSE, (uint32_t)reg("one", nullptr, &g2, nullptr));
  wtgpost(g1, 0);
  EXPECT_EQ(0u, (uint32_t)reg("one", nullptr, &g2, nullptr));
  // Trailing blanks are not part of the name.
  EXPECT_EQ((uint32_t)WZEINUSE, (uint32_t)reg("one  ", nullptr, &g1, nullptr));
  // A remote-session process with the two gate outputs at one address is
  // state 5, which a new registration of the name replaces.
  WTECB *same = nullptr;
  EXPECT_EQ(0u, (uint32_t)wztrans((char *)"rem5", 8, REMOTE, (int32_t)strlen(REMOTE), &same, &same));
  EXPECT_EQ(0u, (uint32_t)reg("rem5", nullptr, &g1, nullptr));
  // With a completion gate: state 3.
  EXPECT_EQ(0u, (uint32_t)reg("rem3", REMOTE, &g1, &cg));
  EXPECT_EQ((uint32_t)WZEINUSE, (uint32_t)reg("rem3", nullptr, &g2, nullptr));
  // Generated names count up (from 0 in a fresh process) and come back
  // zero-terminated, cut to the room less one.
  char buf[32] = {}, next[32] = {};
  EXPECT_EQ(0u, (uint32_t)wztrans(buf, sizeof buf, nullptr, 0, &g1, nullptr));
  EXPECT_EQ(0u, (uint32_t)wztrans(next, sizeof next, nullptr, 0, &g1, nullptr));
  ASSERT_EQ(0, strncmp(buf, "transaction", 11));
  EXPECT_EQ(atoi(buf + 11) + 1, atoi(next + 11));
  char small[6] = {};
  EXPECT_EQ(0u, (uint32_t)wztrans(small, sizeof small, nullptr, 0, &g1, nullptr));
  EXPECT_STREQ("trans", small);
}

TEST_P(Registry, EndingARemoteProcessWaitsForItsOwnerWithoutTheSemaphore) {
  WTECB *gate = nullptr, *cgate = nullptr;
  ASSERT_EQ(0u, (uint32_t)reg("remote", REMOTE, &gate, &cgate));
  ASSERT_NE(nullptr, cgate);
  bool asked = false;
  wrcode done = 99;
  Task owner;
  spawn(owner, "OWNER", 2, [&] {
    WTECB *l[1] = {cgate};
    wtgwait(nullptr, 1, 1, l);
    asked = true;
    // Completing by name takes the semaphore: it must be free now.
    done = wztrcmpl("remote", -1);
  });
  EXPECT_EQ(0u, (uint32_t)wzkill("remote", 6, 0));
  join({&owner});
  EXPECT_TRUE(asked);
  EXPECT_EQ(0u, (uint32_t)done);
  // It is gone: the name is free again.
  WTECB *g2 = nullptr;
  EXPECT_EQ(0u, (uint32_t)reg("remote", nullptr, &g2, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Vehicles, Registry, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return std::string(i.param == WT_MODE_CONTEXTS ? "contexts" : "threads");
                         });

}  // namespace
