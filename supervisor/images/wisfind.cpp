// wisfind: does a plain shared library exist? The name keeps its case.
#include "vi.h"

int wisfind(const char *name) {
  if (vvilkup(name)) return 0;
  wrcode code = 0;
  char *path = hipath(name, nullptr, nullptr, VI_OS, &code);
  if (!path) return WIWNFND;
  if (vi_rtrace()) vartrct(5, "FILE REFERENCED:", path);
  return 0;
}
