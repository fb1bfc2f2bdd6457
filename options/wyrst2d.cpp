// wyrst2d: option text to an 8-byte float. MIN and MAX, and every leading
// part of them, answer 0x2015 and 0x2016 with 0.0 for the caller to replace.
#include "vyrconv.h"
#include <stdlib.h>

using namespace vyrconv;

extern "C" wrcode wyrst2d(const char *text, int32_t len, double *value) {
  *value = 0.0;
  if (!text || len < 0) len = 0;
  char buf[257];
  // The work area holds 256 bytes; a longer text is no number.
  while (len > 0 && text[len - 1] == ' ') len--;
  while (len > 0 && *text == ' ') text++, len--;
  if (len > 256) return WYEBOPVL;
  for (int32_t i = 0; i < len; i++) buf[i] = up(text[i]);
  buf[len] = 0;
  if (len <= 3 && memcmp(buf, "MIN", (size_t)len) == 0) return WYWDMIN;
  if (len >= 2 && len <= 3 && memcmp(buf, "MAX", (size_t)len) == 0) return WYWDMAX;
  char *e = nullptr;
  double d = strtod(buf, &e);
  if (e != buf + len || len > 32) return WYEBOPVL;
  // Only decimal notation: no hexadecimal floats, infinities or NaN.
  for (int32_t i = 0; i < len; i++)
    if (!isdig(buf[i]) && buf[i] != '.' && buf[i] != '-' && buf[i] != '+' && buf[i] != 'E')
      return WYEBOPVL;
  *value = d;
  return 0;
}
