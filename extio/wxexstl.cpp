// wxexstl (wtbl 235): 0 when the fileref is assigned in the environment or
// an ancestor. Otherwise an environment variable of the name whose value is
// a path ("/...", "~...", "(...", "!QELROOT" or "!QELROOT/...") becomes an
// implicit DISK fileref of the kernel task's environment; any other value
// (a relative path, say) does not qualify and 4100 is answered.
#include "vxint.h"
#include "util.h"
#include "host/hxdisk.h"

namespace {
bool qualifies(const char *v, int32_t n) {
  if (n <= 0) return false;
  if (v[0] == '/' || v[0] == '~' || v[0] == '(') return true;
  // In a double-byte session a first byte of class 5 qualifies too.
  if (hxd_second_byte(v, 0)) return true;
  char root[9];
  int32_t k = n < 9 ? n : 9;
  for (int32_t i = 0; i < k; i++) root[i] = vx_upper(v[i]);
  if (n == 8 && memcmp(root, "!QELROOT", 8) == 0) return true;
  return n > 8 && memcmp(root, "!QELROOT/", 9) == 0;
}
}  // namespace

extern "C" int wxexstl(const char *fileref, void *reb) {
  WTREB *env = vx_env(reb);
  if (!fileref) return WXWNOASN;
  if (vx_find_lname(fileref, env, 1)) return 0;
  if (vxtatcb(1) != 0) return (int)W_ENOMEM;
  VX_XTB *x = vx_xtb(1);
  char name[8];
  memset(name, ' ', 8);
  int32_t n = 0;
  while (n < 8 && fileref[n] && fileref[n] != ' ') name[n] = vx_upper(fileref[n]), n++;
  int32_t vlen = 0;
  if (n > 0 && wxvalid(name) == 0 &&
      wzosvar(name, n, x->area[0], x->size[0] - 1, &vlen) == 0 && vlen <= x->size[0] - 1 &&
      qualifies(x->area[0], vlen)) {
    WTTGCB *tg = vt_tgcb();
    WTREB *kreb = tg && tg->kernelreb ? tg->kernelreb : env;
    int rc = wxasgn(name, kreb, "DISK    ", x->area[0], vlen, nullptr);
    if (rc != 0) return rc;
    if (VX_FILEREF *f = vx_find_lname(name, kreb, 2)) f->flags |= VXF_IMPLICIT;
    return 0;
  }
  wrmksub(1, fileref, 8);
  return WXWNOASN;
}
