// hc_device: the device kind of a library. A fifth-engine library (option
// MVSDATALIB DIRECTIFS) is kind 4; a WebDAV library stays 3; otherwise the
// path decides: a FIFO or socket is a pipe library (2) and a character
// device a tape library (1), both only with a sequential or blank engine
// name (WCEBDLIB otherwise); anything else, or a path that cannot be
// stat'ed, is a disk library (0).
#include <sys/stat.h>
#include "datalib.h"

namespace {
bool hc_sequential(const char *engine) {
  return !engine || engine[0] == ' ' || memcmp(engine, "QELV7SEQ", 8) == 0 ||
         memcmp(engine, "QELV6SEQ", 8) == 0;
}
}  // namespace

extern "C" int hc_device(const char *path, int32_t *len, const char *engine, VC_LIBOPTS *opts,
                         void *, int32_t *kind) {
  if (!kind) return WCEBDPTR;
  if (opts && opts->mvs == VC_MVS_DIRECTIFS) {
    // The fifth engine comes from an image that this system does not ship.
    *kind = HC_FIFTH;
    return WCEBDLIB;
  }
  if (*kind == HC_WEBDAV) return 0;
  char copy[VC_PATHBUF + 1];
  int32_t n = path && len && *len > 0 ? *len : 0;
  if (n > VC_PATHBUF) n = VC_PATHBUF;
  if (n) memcpy(copy, path, (size_t)n);
  copy[n] = 0;
  struct stat st;
  *kind = HC_DISK;
  if (n == 0 || stat(copy, &st) != 0) return 0;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
    *kind = hc_sequential(engine) ? HC_PIPE : -1;
  else if (S_ISCHR(st.st_mode))
    *kind = hc_sequential(engine) ? HC_TAPE : -1;
  if (*kind == -1) return WCEBDLIB;
  return 0;
}
