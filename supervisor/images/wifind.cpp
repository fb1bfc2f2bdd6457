// wifind: does an image exist? 0 when it is known or found on the search
// path, else the warning 0x2802.
#include "vi.h"

int wifind(const char *name, word) {
  char n8[8];
  vi_name8(n8, name, false);
  if (vvilkup(n8)) return 0;
  wrcode code = 0;
  char *path = hipath(n8, nullptr, nullptr, 0, &code);
  if (!path) return WIWNFND;
  if (vi_rtrace()) vartrct(5, "FILE REFERENCED:", path);
  return 0;
}
