// Copies a file with the host's "/bin/cp", its two paths given as separate
// arguments after "--" (no shell reads them; a name beginning with "-" is
// never an option): 0, or -1 when the program did not start or failed.
#include "hxfiles.h"

extern "C" int hx_disk_copy(const char *src, int slen, const char *dst, int dlen) {
  char s[1025], d[1025];
  if (!hx_copy_path(s, src, slen, false) || !hx_copy_path(d, dst, dlen, false)) return -1;
  const char *argv[] = {"cp", "--", s, d, nullptr};
  if (hx_run_program("/bin/cp", argv) != 0) return -1;
  vartrct(HX_TR_COPY, s, d);
  return 0;
}
