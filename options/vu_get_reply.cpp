// vu_get_reply: reads one reply line from standard input, one byte at a
// time up to its line feed, so that a reply never takes input that belongs
// to the next one (standard input may be a pipe or a file). At most
// VU_REPLY bytes are kept; the rest of a longer line is read and dropped.
// The reply is copied up to the caller's size (zero-terminated when it
// fits); answers the length copied, or -1 at the end of input or on an
// error.
#include "vuint.h"
#include <string.h>

extern "C" int32_t vu_get_reply(char *buf, int32_t size) {
  char line[VU_REPLY];
  int32_t n = 0;
  bool any = false;
  for (;;) {
    char c;
    int32_t r = vu_getc(&c);
    if (r < 0) {
      explicit_bzero(line, sizeof line);
      return -1;
    }
    if (r == 0) {
      if (!any) return -1;
      break;
    }
    any = true;
    if (c == '\n') break;
    if (n < VU_REPLY) line[n++] = c;
  }
  int32_t k = n < size ? n : size;
  if (k > 0) memcpy(buf, line, (size_t)k);
  if (k < size) buf[k] = 0;
  // The line may be a hidden reply: no copy of it stays on the stack.
  explicit_bzero(line, sizeof line);
  return k;
}
