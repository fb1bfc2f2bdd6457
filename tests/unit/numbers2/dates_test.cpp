// Dates and the clock with a fixed zone and a stubbed clock, against the
// zone rules of Python's datetime (zoneinfo), in seconds since 1960.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <sstream>
#include <string>
#include <vector>
#include "util.h"

namespace {

double stub_now = 0;
double stub_clock() { return stub_now; }

struct Oracle {
  double local1960;  // local datetime
  double east;       // offset, seconds east of GMT
  int year, month, day, hour, minute;
  double seconds;
};

// One python3 run for all the cases: zone and Unix time in, the oracle out.
std::vector<Oracle> oracle(const std::vector<std::pair<std::string, double>> &cases) {
  std::string script =
      "import sys\n"
      "from zoneinfo import ZoneInfo\n"
      "from datetime import datetime, timezone\n"
      "base = datetime(1960, 1, 1)\n"
      "for line in sys.stdin:\n"
      "    tz, t = line.split()\n"
      "    t = float(t)\n"
      "    whole = int(t // 1)\n"
      "    loc = datetime.fromtimestamp(whole, ZoneInfo(tz))\n"
      "    east = loc.utcoffset().total_seconds()\n"
      "    naive = loc.replace(tzinfo=None)\n"
      "    secs = (naive - base).total_seconds() + (t - whole)\n"
      "    print(repr(secs), east, loc.year, loc.month, loc.day, loc.hour, loc.minute,\n"
      "          repr(loc.second + (t - whole)))\n";
  char in[] = "/tmp/qel_dates_in_XXXXXX";
  int fd = mkstemp(in);
  std::string text;
  for (auto &c : cases) {
    char buf[128];
    snprintf(buf, sizeof buf, "%s %.6f\n", c.first.c_str(), c.second);
    text += buf;
  }
  EXPECT_EQ((ssize_t)text.size(), write(fd, text.data(), text.size()));
  close(fd);
  std::string cmd = "python3 -c '" + script + "' < " + in;
  FILE *p = popen(cmd.c_str(), "r");
  std::vector<Oracle> out;
  char line[256];
  while (p && fgets(line, sizeof line, p)) {
    Oracle o{};
    std::istringstream s(line);
    s >> o.local1960 >> o.east >> o.year >> o.month >> o.day >> o.hour >> o.minute >> o.seconds;
    out.push_back(o);
  }
  if (p) pclose(p);
  unlink(in);
  return out;
}

class Dates : public ::testing::Test {
 protected:
  std::string saved_tz;
  bool had_tz = false;
  void SetUp() override {
    const char *tz = getenv("TZ");
    had_tz = tz != nullptr;
    if (tz) saved_tz = tz;
    vzclkstb(stub_clock);
  }
  void TearDown() override {
    vzclkstb(nullptr);
    if (had_tz) setenv("TZ", saved_tz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  static void zone(const std::string &tz) {
    setenv("TZ", tz.c_str(), 1);
    tzset();
  }
};

TEST_F(Dates, AgainstTheZoneRules) {
  const char *zones[] = {"EST5EDT", "Australia/Lord_Howe", "UTC", "Asia/Kolkata"};
  const double times[] = {
      0.0, 1720000000.25,   // July: daylight-saving time in EST5EDT, winter at Lord Howe
      1704067199.75,        // the last quarter second of 2023 in GMT
      1711846800.5,         // 2024-03-31 01:00 GMT
      1712415600.0,         // Lord Howe leaves its half-hour DST on 2024-04-07 at 02:00
      1728196200.0, 1730613600.0, -86400.5, 2147483647.0, 4102444800.125,  // beyond 2038 too
  };
  std::vector<std::pair<std::string, double>> cases;
  for (const char *z : zones)
    for (double t : times) cases.push_back({z, t});
  std::vector<Oracle> want = oracle(cases);
  ASSERT_EQ(cases.size(), want.size()) << "python3 with zoneinfo is needed";
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string &tz = cases[i].first;
    double t = cases[i].second;
    const Oracle &o = want[i];
    std::string what = tz + " at " + std::to_string(t);
    zone(tz);
    stub_now = t;
    EXPECT_EQ(o.local1960, wzdttme()) << what;
    double east = 12345;
    EXPECT_EQ(t + 315619200.0, wzdtgmt(&east)) << what;
    EXPECT_EQ(o.east, east) << what;
    int32_t month = 0, day = 0, year = 0;
    EXPECT_EQ(0, wzdate(&month, &day, &year));
    EXPECT_EQ(o.year, year) << what;
    EXPECT_EQ(o.month, month) << what;
    EXPECT_EQ(o.day, day) << what;
    int32_t hour = -1, minute = -1;
    double seconds = -1;
    EXPECT_EQ(0, wztime(&hour, &minute, &seconds));
    EXPECT_EQ(o.hour, hour) << what;
    EXPECT_EQ(o.minute, minute) << what;
    EXPECT_EQ(o.seconds, seconds) << what;
    int32_t off = 0;
    EXPECT_EQ(0, hztz(&off));
    EXPECT_EQ(-o.east, (double)off) << what;
    // A past Unix time takes the offset of the current time.
    EXPECT_EQ(0.0 - (double)off + 315619200.0, hzut2st(0)) << what;
  }
}

TEST_F(Dates, PartCases) {
  zone("UTC");
  stub_now = 1000.0;
  EXPECT_EQ(315619200.0, hzut2st(0));
  zone("EST5");  // 5 hours west, no daylight-saving time
  EXPECT_EQ(315601200.0, hzut2st(0));
  zone("EST5EDT");
  stub_now = 1720000000.0;  // daylight-saving time
  int32_t off = 0;
  hztz(&off);
  EXPECT_EQ(14400, off);
  zone("CET-1");
  double east = 0;
  wzdtgmt(&east);
  EXPECT_EQ(3600.0, east);
  // A change of the zone is followed without an explicit tzset.
  setenv("TZ", "Asia/Kolkata", 1);
  hztz(&off);
  EXPECT_EQ(-19800, off);
  setenv("TZ", "America/St_Johns", 1);  // July: -2:30
  hztz(&off);
  EXPECT_EQ(9000, off);
  // 12:34:56.25 local time.
  zone("UTC");
  stub_now = 45296.25;
  int32_t h, m;
  double s;
  wztime(&h, &m, &s);
  EXPECT_EQ(12, h);
  EXPECT_EQ(34, m);
  EXPECT_EQ(56.25, s);
}

TEST_F(Dates, TheHostClockWithoutAStub) {
  vzclkstb(nullptr);
  zone("UTC");
  double before = (double)time(nullptr);
  double now = wzdtgmt(nullptr) - 315619200.0;
  EXPECT_LE(before, now);
  EXPECT_LT(now, before + 5);
}

}  // namespace

namespace {
// The early set-up points GCB word 9 at the missing values and stores the
// offset of the current local time in the utilities block.
TEST(EarlySetUp, MissingTableAndOffset) {
  word gcb[GCB_WORDS] = {};
  VZ_GCB vz = {};
  word *saved = v_global_gcb_anchor;
  v_global_gcb_anchor = gcb;
  gcb[GCB_VZGCB] = qw(&vz);
  setenv("TZ", "Australia/Lord_Howe", 1);
  tzset();
  vzclkstb(stub_clock);
  stub_now = 1704067200.0;  // January: daylight-saving time, +11:00
  vzinitbc();
  EXPECT_EQ(qw(foo), gcb[GCB_MISSTAB]);
  EXPECT_EQ(-39600, vz.tzoff);
  vzclkstb(nullptr);
  unsetenv("TZ");
  tzset();
  v_global_gcb_anchor = saved;
}
}  // namespace
