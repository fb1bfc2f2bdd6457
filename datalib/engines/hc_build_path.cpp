// hc_build_path: a member's path. A library block with flag 8 (set only by
// an engine from an image) names members as the name, "." and the 8-character
// member type, in a block of the global pool; every other path is the host
// path builder's directory "/" name "." extension, at most 1,024 bytes, in
// the caller's buffer when *path holds one (VC_PATHBUF bytes). 0, or the
// builder's 12 (no memory) and 4100 (too long).
#include "../vcint.h"
#include "extio.h"

extern "C" int hc_build_path(const char *dir, int32_t dlen, const char *name, int32_t nlen,
                             const char *ext, int32_t elen, char **path, int32_t *pathlen,
                             WMPOOL *, WC_MEMBER *member) {
  if (!path || !pathlen) return 4100;
  VC_PDI *lib = member ? vc_pdi(member->library) : nullptr;
  if (lib && (lib->flags & 8u)) {
    char *p = (char *)vc_take(vc_gpool(), (uint32_t)nlen + 9);
    if (!p) {
      *pathlen = 12;
      return 12;
    }
    memcpy(p, name, (size_t)nlen);
    p[nlen] = '.';
    memcpy(p + nlen + 1, member->type, 8);
    *path = p;
    *pathlen = nlen + 9;
    return 0;
  }
  int rlen = 0;
  int rc = hx_build_path(dir, dlen, name, nlen, ext, elen, path, &rlen, nullptr);
  if (rc == 0) *pathlen = rlen;
  return rc;
}
