// znLogBootFailure: writes a boot error text, cut to at most 255 characters,
// and a newline to standard error.
#include "supervisor.h"
#include <stdio.h>

int znLogBootFailure(const char *text, int len) {
  if (!text || len < 0) len = 0;
  if (len > 255) len = 255;
  int n = 0;
  while (n < len && text[n]) n++;  // never past the text's end
  if (n) fwrite(text, 1, (size_t)n, stderr);
  fputc('\n', stderr);
  fflush(stderr);
  return 0;
}
