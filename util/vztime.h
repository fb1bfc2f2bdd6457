// Dates and the clock: the current time with the offset of its local time.
#pragma once
#include "util.h"

// The clock read once, and the offset (seconds west of GMT) of the local time
// at that moment, from the host's zone rules (tm_gmtoff), so that half-hour
// zones and daylight-saving time are right. The utilities block, when it
// exists, keeps the offset.
struct vz_now { double t; int32_t offset; };
vz_now vz_clock_now(void);
// The routine that replaces the host clock (vzclkstb), or null.
extern double (*vz_clock_stub)(void);
// The offset of the local time at Unix time t.
int32_t vz_offset_at(int64_t t);
