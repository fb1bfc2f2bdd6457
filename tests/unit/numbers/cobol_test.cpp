// Fields written by a COBOL program compiled with GnuCOBOL (zoned decimal
// with the sign in the last digit's zone, -fsign=EBCDIC; a sign byte
// followed by an unsigned packed COMP-6 field) read back by the informats.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "supervisor.h"
#include "util.h"

namespace {

const int traps_on = bkzfloat();

TEST(Cobol, ZonedAndPackedFieldsReadBack) {
  if (system("command -v cobc >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "cobc (package gnucobol3) is not installed: the COBOL fields are not checked";
  std::string dir = NUMBERS_BIN_DIR "/cobol";
  std::string cmd = "mkdir -p " + dir + " && cd " + dir + " && rm -f zoned.dat && cobc -x -fsign=EBCDIC -o zoned " +
                    NUMBERS_SRC_DIR "/zoned.cob && ./zoned";
  ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
  FILE *f = fopen((dir + "/zoned.dat").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> rec(200);
  size_t n = fread(rec.data(), 1, rec.size(), f);
  fclose(f);
  ASSERT_EQ(n, 87u);
  struct Field { const char *name; wrcode (*fn)(VZ_CONV *); int off, w, d; const char *digits; };
  const Field fields[] = {
      {"S9(3) -120", wzifmzv, 0, 3, 0, "-120"},
      {"S9(5)V99 12345.67", wzifmzd, 3, 7, 2, "12345.67"},
      {"S9(4) -4000", wzifmzv, 10, 4, 0, "-4000"},
      {"S9(18)", wzifmzd, 14, 18, 0, "-123456789012345678"},
      {"S9(31)", wzifmzd, 32, 31, 0, "1234567890123456789012345678901"},
      {"sign byte and 9(6)V9 COMP-6", wzifmpd, 63, 5, 1, "-123456.7"},
      {"sign byte and 9(30) COMP-6", wzifmpd, 68, 16, 0, "123456789012345678901234567890"},
      {"sign byte and 9(4) COMP-6", wzifmpd, 84, 3, 0, "42"},
  };
  for (const Field &c : fields) {
    double r;
    VZ_CONV cb = {c.w, c.d, rec.data() + c.off, c.w, &r, 0, 0};
    EXPECT_EQ(c.fn(&cb), 0) << c.name;
    volatile double want = strtod(c.digits, nullptr);
    EXPECT_EQ(vz_bits(r), vz_bits(want)) << c.name;
  }
}

}  // namespace
