// Environment variables of the process: what vzosset refuses as invalid
// data, what it sets, and how wzosvar reads it back.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "util.h"

namespace {

struct SetCase {
  std::string name, value;
  wrcode rc;
};

TEST(Environment, SetRefusesWhatTheEnvironmentCannotHold) {
  const SetCase cases[] = {
      {"QELT_A", "1", 0},
      {"QELT_EMPTY", "", 0},
      {"", "x", WZEBDSTR},
      {"QELT_A=B", "x", WZEBDSTR},
      {std::string("QELT_\0Z", 7), "x", WZEBDSTR},
      {std::string(256, 'N'), "x", WZEBDSTR},
      {std::string(255, 'N'), "x", 0},
      {"QELT_NUL", std::string("a\0b", 3), WZEBDSTR},
      {"QELT_LONG", std::string(8192, 'v'), WZEBDSTR},
      {"QELT_LONGEST", std::string(8191, 'v'), 0},
  };
  for (const SetCase &c : cases) {
    EXPECT_EQ(vzosset(c.name.data(), (int32_t)c.name.size(), c.value.data(), (int32_t)c.value.size()),
              c.rc)
        << c.name.substr(0, 16);
    if (c.rc == 0) {
      const char *got = getenv(c.name.c_str());
      ASSERT_NE(got, nullptr) << c.name.substr(0, 16);
      EXPECT_EQ(std::string(got), c.value) << c.name.substr(0, 16);
    }
  }
}

TEST(Environment, ReadBackAndItsLimits) {
  ASSERT_EQ(vzosset("QELT_R", 6, "0123456789", 10), 0);
  char buf[16];
  int32_t len = -1;
  EXPECT_EQ(wzosvar("QELT_R", 6, buf, 16, &len), 0);
  EXPECT_EQ(std::string(buf, (size_t)len), "0123456789");
  EXPECT_EQ(wzosvar("QELT_R", 6, buf, 4, &len), WZ_VARLONG);
  EXPECT_EQ(len, 10);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(wzosvar("QELT_NEVER_SET", 14, buf, 16, &len), WZ_VARUNSET);
  EXPECT_EQ(len, 0);
}

}  // namespace
