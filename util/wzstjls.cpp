// wzstjls: justify the text of a blank-padded field in place: L left,
// R right, C centre (either case); any other code leaves it in place.
#include "util.h"

extern "C" void wzstjls(char *p, int32_t w, int32_t code, int32_t *outlen, int32_t *outstart) {
  int32_t first = 0;
  while (first < w && p[first] == ' ') first++;
  int32_t end = w;
  while (end > first && p[end - 1] == ' ') end--;
  int32_t L = end - first;
  int32_t start = first;
  if (L == 0) {
    start = 0;
  } else {
    switch (code) {
      case 'L': case 'l': start = 0; break;
      case 'R': case 'r': start = w - L; break;
      case 'C': case 'c': start = w - (w + L + 1) / 2; break;
      default: break;
    }
    if (start != first) {
      memmove(p + start, p + first, (size_t)L);
      if (start > 0) memset(p, ' ', (size_t)start);
      if (start + L < w) memset(p + start + L, ' ', (size_t)(w - start - L));
    }
  }
  if (outlen) *outlen = L;
  if (outstart) *outstart = start;
}
