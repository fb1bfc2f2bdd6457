// qkStrLen: bytes before the terminating zero; a null string has 0.
#include "util.h"

extern "C" int32_t qkStrLen(const char *s) { return s ? (int32_t)strlen(s) : 0; }
