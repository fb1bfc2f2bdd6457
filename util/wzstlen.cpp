// wzstlen and wzblen: length of a zero-terminated string; 0 for a null pointer.
#include "util.h"

extern "C" int32_t wzstlen(const char *p) { return p ? (int32_t)strlen(p) : 0; }
extern "C" int32_t wzblen(const void *p) { return p ? (int32_t)strlen((const char *)p) : 0; }
