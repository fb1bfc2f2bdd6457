// The path form of the simple host file services (existence, kind, access
// and identity tests) until their full forms replace them.
#pragma once
#include "extio.h"
#include "memory.h"
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A path of at most 1,024 bytes, zero-terminated, backslash escapes removed.
static inline bool hx_cpath(char *out, const char *path, int len) {
  if (!path) return false;
  if (len < 0) len = (int)strlen(path);
  if (len > 1024) len = 1024;
  int n = 0;
  for (int i = 0; i < len; i++) {
    if (path[i] == '\\' && i + 1 < len) i++;
    out[n++] = path[i];
  }
  out[n] = 0;
  return true;
}
