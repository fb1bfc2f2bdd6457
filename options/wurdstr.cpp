// wurdstr: write a message text on standard output, after a line feed.
// "%n" becomes a line feed, "%z" "ERROR:  " and "%2" with the character
// after it "WARNING:  "; any other '%' and its next character are written
// as they stand. Nothing past the end of the text is read.
// The system headers come first; unistd.h follows them, since its W_OK
// macro would collide with the return-code name.
#include "options.h"
#include "util.h"
#include <errno.h>
#include <unistd.h>

static bool vu_out(const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = write(1, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= (size_t)w;
  }
  return true;
}

extern "C" wrcode wurdstr(const char *text) {
  char buf[1024];
  size_t n = 0;
  bool ok = true;
  auto put = [&](const char *s, size_t k) {
    if (n + k > sizeof buf) {
      ok = ok && vu_out(buf, n);
      n = 0;
    }
    if (k > sizeof buf) {
      ok = ok && vu_out(s, k);
      return;
    }
    memcpy(buf + n, s, k);
    n += k;
  };
  put("\n", 1);
  size_t len = text ? strlen(text) : 0;
  for (size_t i = 0; i < len; i++) {
    if (text[i] != '%' || i + 1 >= len) {
      put(text + i, 1);
      continue;
    }
    char c = text[i + 1];
    if (c == 'n') {
      put("\n", 1);
      i++;
    } else if (c == 'z') {
      put("ERROR:  ", 8);
      i++;
    } else if (c == '2' && i + 2 < len) {
      put("WARNING:  ", 10);
      i += 2;
    } else {
      put(text + i, 2);
      i++;
    }
  }
  if (n) ok = ok && vu_out(buf, n);
  return ok ? 0 : (wrcode)0x80000805u;
}
