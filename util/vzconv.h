// Internal helpers of the integer text conversions.
#pragma once
#include "util.h"

// Decimal digits of an unsigned value into out; returns the length.
static inline int32_t vz_utoa(uint64_t v, char *out) {
  char tmp[20];
  int32_t n = 0;
  do {
    tmp[n++] = (char)('0' + v % 10);
    v /= 10;
  } while (v);
  for (int32_t i = 0; i < n; i++) out[i] = tmp[n - 1 - i];
  return n;
}

// Right-aligned decimal text of a signed value in w bytes, built from the
// right end without negating the value (so the most negative value works).
// Blanks fill the left; no room gives all '*' and WZENROOM.
static inline wrcode vz_rfield(int64_t v, char *out, int32_t w) {
  int32_t pos = w;
  bool neg = v < 0;
  do {
    if (pos == 0) {
      memset(out, '*', (size_t)w);
      return WZENROOM;
    }
    int32_t d = (int32_t)(v % 10);
    out[--pos] = (char)('0' + (d < 0 ? -d : d));
    v /= 10;
  } while (v);
  if (neg) {
    if (pos == 0) {
      memset(out, '*', (size_t)w);
      return WZENROOM;
    }
    out[--pos] = '-';
  }
  if (pos > 0) memset(out, ' ', (size_t)pos);
  return 0;
}

// Text to integer: leading blanks, an optional sign (when allowed) with
// blanks after it, then digits up to the first non-digit. limit10 is the
// largest value / 10, lastpos and lastneg the largest last digit of a
// positive and a negative number at that value.
template <class T>
static inline wrcode vz_rchr(const char *text, int32_t len, int32_t signok, int32_t *used,
                             T *value, T limit10, int lastpos, int lastneg) {
  int32_t i = 0;
  if (len < 0) len = 0;
  *value = 0;
  while (i < len && text[i] == ' ') i++;
  if (i == len) {
    if (used) *used = len;
    return WZENONUM;
  }
  bool neg = false;
  if (text[i] == '+' || text[i] == '-') {
    if (!signok) {
      if (used) *used = i;
      return WZENSIGN;
    }
    neg = text[i] == '-';
    i++;
    while (i < len && text[i] == ' ') i++;
    if (i == len || text[i] < '0' || text[i] > '9') {
      if (used) *used = i;
      return WZENSIGN;
    }
  }
  if (text[i] < '0' || text[i] > '9') {
    if (used) *used = i;
    return WZENONUM;
  }
  // The value is accumulated as a negative number, whose range holds the
  // most negative value too.
  T acc = 0;
  bool over = false;
  int last = neg ? lastneg : lastpos;
  for (; i < len && text[i] >= '0' && text[i] <= '9'; i++) {
    int d = text[i] - '0';
    if (over) continue;
    if (acc < -limit10 || (acc == -limit10 && d > last)) {
      over = true;
      continue;
    }
    acc = (T)(acc * 10 - d);
  }
  if (used) *used = i;
  if (over) return WZEOFLOW;
  *value = neg ? acc : (T)-acc;
  return 0;
}
