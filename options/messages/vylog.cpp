// Formatting to the log and reading messages for the writers.
#include "vy.h"

int32_t vy_logv(const char *format, int32_t flen, const word *args) {
  char buf[YP_LINEBUF];
  int32_t n = fmt(buf, YP_LINEROOM, format, flen, args);
  if (n < 0) {
    // The longest cut of the inserts that lets the line fit: the length of
    // the result grows with the cut, so the cut is searched by halves.
    int32_t lo = 0, hi = YP_LINEROOM;
    if (vy_fmtcut(buf, YP_LINEROOM, format, flen, args, 0) < 0) return -1;
    while (lo + 1 < hi) {
      int32_t mid = lo + (hi - lo) / 2;
      if (vy_fmtcut(buf, YP_LINEROOM, format, flen, args, mid) >= 0) lo = mid;
      else hi = mid;
    }
    n = vy_fmtcut(buf, YP_LINEROOM, format, flen, args, lo);
  }
  writeout(buf, n, YP_LOGQUEUE);
  return n;
}

int32_t vy_msgread(int32_t comp, int32_t num, char *buf, int32_t room, void *reb) {
  char *p = buf;
  int32_t len = room;
  wrcode rc = wkrread(comp, num, &p, &len, reb);
  if (rc != 0 || len < 0 || len > room) return -1;
  if (p != buf) memmove(buf, p, (size_t)len);
  return len;
}

int32_t vy_msglog(void *reb, int32_t comp, int32_t num, const word *args) {
  char msg[YP_LINEBUF];
  int32_t len = vy_msgread(comp, num, msg, YP_LINEROOM, reb);
  if (len < 0) return -1;
  return vy_logv(msg, len, args);
}

int32_t vy_msgstr(void *reb, char *out, int32_t room, int32_t comp, int32_t num, const word *args) {
  char msg[YP_LINEBUF];
  int32_t len = vy_msgread(comp, num, msg, YP_LINEBUF, reb);
  if (len < 0) {
    if (out && room >= 0) out[0] = 0;
    return 0;
  }
  return fmt(out, room, msg, len, args);
}
