// The built-in start-up messages and the message read service before any
// message library is set up.
#include <gtest/gtest.h>
#include <string>
#include "options.h"

namespace {

struct Read { wrcode rc; int32_t len; std::string text; };

// `len` carries the room in and the text length out. The buffer is filled with '#' so that a write
// past the room shows; `room` must stay below 256 for the check to remain inside it.
Read Boot(int32_t num, int32_t room = 200) {
  char buf[256];
  memset(buf, '#', sizeof buf);
  char *p = buf;
  int32_t len = room;
  wrcode rc = vvkread(WK_BOOTCOMP, num, &p, &len);
  EXPECT_EQ(p, buf) << "the caller's buffer is kept";
  // With room 23 and a text of 23 bytes, `buf[23]` must still be '#', so not even a terminating
  // zero may follow the text. For zero or negative room the very first byte is checked.
  EXPECT_EQ(buf[room > 0 ? room : 0], '#') << "nothing written past the room";
  return {rc, len, std::string(buf, (size_t)(len > 0 ? len : 0))};
}

// Same convention through the general read service. The buffer is not filled beforehand, so only
// the first `len` bytes may be looked at.
Read Lib(int32_t comp, int32_t num, int32_t room = 200) {
  char buf[256];
  char *p = buf;
  int32_t len = room;
  wrcode rc = wkrread(comp, num, &p, &len, nullptr);
  return {rc, len, std::string(buf, (size_t)(len > 0 ? len : 0))};
}

TEST(BootMessages, TextsByNumber) {
  struct Case { int32_t num; const char *want; };
  // Texts come back as raw templates, with their % directives unexpanded.
  const Case cases[] = {
      {0, "UNUSED MESSAGE 0"},
      {1, "UNABLE TO OBTAIN MEMORY"},
      {8, "QEL SHUTTING DOWN DUE TO SIGNAL: %d"},
      {23, "OPERATING SYSTEM ERROR %d OCCURRED."},
      {24, "%s"},
      {25, "UNABLE TO OPEN/READ MESSAGE FILE USING THE -MSG PATHS"},
      {34, "ELEMENT BEING FREED DOES NOT BELONG IN POOL"},
      {35, "ELEMENT BEING FREED CAUSES MEMORY OVERLAP"},
      {43, "%1zUNRECOGNIZED QEL OPTION NAME, %s"},
      {48, "%1zOPTION VALUE %8s MUST BEGIN AND END WITH A QUOTE"},
      {50, "%1zTHE QEL SYSTEM IS NOT SUPPORTED ON THIS OPERATING SYSTEM VERSION, %s.  "
           "THE REQUIRED VERSION IS %s."},
      {60, "%3z SYSTEM IS TERMINATING DUE TO TERMINATE SIGNAL (SIGTERM)"},
      {62, "%nERROR:  HIPATH FAILURE, %s.%n"},
      {63, "%2z %*S IS MISSING FROM CONCATENATION."},
      // Outside the table: message 0.
      {64, "UNUSED MESSAGE 0"},
      {99, "UNUSED MESSAGE 0"},
      {-1, "UNUSED MESSAGE 0"},
  };
  for (const Case &c : cases) {
    Read r = Boot(c.num);
    EXPECT_EQ(r.rc, 0) << c.num;
    EXPECT_EQ(r.text, c.want) << c.num;
    EXPECT_EQ(r.len, (int32_t)strlen(c.want)) << c.num;
  }
}

TEST(BootMessages, EveryNumberHasAText) {
  // Starts at 1 because the text of number 0 is itself the placeholder that the loop rules out.
  for (int32_t n = 1; n < WK_BOOTMSGS; n++) {
    Read r = Boot(n);
    EXPECT_EQ(r.rc, 0) << n;
    EXPECT_GT(r.len, 0) << n;
    EXPECT_NE(r.text, "UNUSED MESSAGE 0") << n;
  }
}

TEST(BootMessages, RoomRule) {
  // "UNABLE TO OBTAIN MEMORY" has 23 bytes.
  struct Case { int32_t room; wrcode rc; int32_t len; };
  // An exact fit is enough, as no byte is needed for a terminator. One byte less fails with length
  // 0; the text is not cut short.
  const Case cases[] = {
      {23, 0, 23},
      {24, 0, 23},
      {22, WK_ENOFIT, 0},
      {1, WK_ENOFIT, 0},
      {0, WK_ENOFIT, 0},
      {-5, WK_ENOFIT, 0},
  };
  for (const Case &c : cases) {
    Read r = Boot(1, c.room);
    EXPECT_EQ(r.rc, c.rc) << c.room;
    EXPECT_EQ(r.len, c.len) << c.room;
  }
  // Without a buffer there is no room at all.
  char *none = nullptr;
  // Claims room although the pointer is null, so the refusal must come from the missing buffer.
  int32_t len = 100;
  EXPECT_EQ(vvkread(WK_BOOTCOMP, 1, &none, &len), WK_ENOFIT);
  EXPECT_EQ(len, 0);
  // The call before left 0 here; without the reset, this case would fail for lack of room and
  // prove nothing about the null argument.
  len = 100;
  EXPECT_EQ(vvkread(WK_BOOTCOMP, 1, nullptr, &len), WK_ENOFIT);
  EXPECT_EQ(len, 0);
}

TEST(MessageRead, WithoutALibrary) {
  struct Case { int32_t comp, num, room; wrcode rc; const char *want; };
  // Component 14 is served from the built-in table, and 2040 and 2047 give "%s" whatever the
  // number. Adding 2048 makes no difference to 2040, but 14 + 2048 = 2062 is no longer built in
  // and needs a library. "%s" takes two bytes, so room 1 is too small.
  const Case cases[] = {
      {14, 1, 200, 0, "UNABLE TO OBTAIN MEMORY"},
      {14, 43, 200, 0, "%1zUNRECOGNIZED QEL OPTION NAME, %s"},
      {14, 99, 200, 0, "UNUSED MESSAGE 0"},
      {14, 1, 4, WK_ENOFIT, ""},
      {2040, 5, 200, 0, "%s"},
      {2047, 1, 200, 0, "%s"},
      {2040 + 2048, 1, 200, 0, "%s"},
      {2040, 1, 1, WK_ENOFIT, ""},
      {1, 3, 200, WK_ENOLIB, ""},
      {13, 1, 200, WK_ENOLIB, ""},
      {15, 1, 200, WK_ENOLIB, ""},
      {14 + 2048, 1, 200, WK_ENOLIB, ""},
      {0, 0, 200, WK_ENOLIB, ""},
      {-1, 1, 200, WK_ENOLIB, ""},
  };
  for (const Case &c : cases) {
    Read r = Lib(c.comp, c.num, c.room);
    EXPECT_EQ(r.rc, c.rc) << c.comp << "." << c.num;
    EXPECT_EQ(r.text, c.want) << c.comp << "." << c.num;
    // For the failing rows `want` is empty, so this also checks that the length is set back from
    // the room to 0.
    EXPECT_EQ(r.len, (int32_t)strlen(c.want)) << c.comp << "." << c.num;
  }
}

}  // namespace
