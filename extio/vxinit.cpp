// vxinit: the initialisation of external I/O. The FCB and DCB pools are
// fixed-element pools of the MAIN task (15 elements, 15 more each time,
// zeroed system memory); without them the process cannot go on, so their
// failure is fatal. Then the settings the options give: WRTMEMBER, the
// terminal device id, the open trace (PRTOPENS) and the default file
// encoding (FILEENCODING, through the transcoding image's name lookup).
#include "vxint.h"
#include "options.h"
#include "util.h"

namespace {
// The element of the FCB pool holds an open file as carriage control and
// the member form read it.
constexpr uint32_t fcb_size = sizeof(VX_FCB);
}  // namespace

extern "C" int vxinit(void) {
  VX_GCB *g = vx_gcb();
  if (!g) return (int)W_ENOMEM;
  WTTGCB *tg = vt_tgcb();
  void *main = tg ? (void *)tg->maintask : nullptr;
  if (!g->fcbpool &&
      wmtpcf(&g->fcbpool, fcb_size, VX_POOL_INITIAL, VX_POOL_NEXT, VX_POOL_FLAGS, main) != 0)
    wynever(W_ENOMEM, "VXINIT", "NO MEMORY FOR FCB POOL");
  if (!g->dcbpool &&
      wmtpcf(&g->dcbpool, sizeof(VX_DCB), VX_POOL_INITIAL, VX_POOL_NEXT, VX_POOL_FLAGS, main) != 0)
    wynever(W_ENOMEM, "VXINIT", "NO MEMORY FOR DCB POOL");
  double v = 0;
  g->wrtmember = wyrnget("WRTMEMBER", 9, 0, 0, 0, &v, nullptr) == 0 && v == 1 ? 1 : 0;
  g->termdev = vx_devid("TERMINAL");
  v = 0;
  if (wyrnget("PRTOPENS", 8, 0, 0, 0, &v, nullptr) == 0 && v != 0) g->flags |= VXG_OPENTRACE;
  char enc[32];
  char *p = enc;
  int32_t len = (int32_t)sizeof enc;
  if (wyrcget("FILEENCODING", 12, 0, 0, 0, &p, &len, nullptr) == 0 && p && len > 0) {
    int32_t number = 0;
    if (wztxcei(p, len > 32 ? 32 : len, &number) == 0 && number > 0) g->defenc = number;
  }
  return 0;
}
