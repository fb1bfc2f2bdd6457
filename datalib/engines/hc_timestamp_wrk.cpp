// hc_timestamp_wrk: sets the access and modification times of a work-type
// library's directory (its path cut to 1,024 bytes) to now, so that a later
// process that reuses work directories finds it newest. A link in the place
// of the directory is stamped itself, never its target. Always 0.
#include <fcntl.h>
#include <sys/stat.h>
#include "hcwork.h"

extern "C" int hc_timestamp_wrk(VC_PDI *pdi) {
  VC_PDI *p = vc_pdi(pdi);
  if (!p || !p->path || p->pathlen <= 0) return 0;
  char path[VC_PATHBUF + 1];
  int32_t n = p->pathlen > VC_PATHBUF ? VC_PATHBUF : p->pathlen;
  memcpy(path, p->path, (size_t)n);
  path[n] = 0;
  utimensat(AT_FDCWD, path, nullptr, AT_SYMLINK_NOFOLLOW);
  return 0;
}
