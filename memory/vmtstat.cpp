// Statistics are not collected: the text says so.
#include "memory.h"

extern "C" int vmtstat(char *buffer) {
  static const char text[] = "WM statistics were not collected.\n";
  if (buffer) memcpy(buffer, text, sizeof text);
  return (int)sizeof text - 1;
}
