// hc_access: completes a library's access bits for its device kind: disk,
// WebDAV and the fifth engine default to random access; tape and pipe
// libraries are sequential only (-1 when random access is asked).
#include "datalib.h"

extern "C" int hc_access(VC_PDI *pdi) {
  if (!pdi) return -1;
  switch (pdi->device) {
    case HC_DISK: case HC_WEBDAV: case HC_FIFTH:
      if (!(pdi->access & 0x30u)) pdi->access |= 0x20u;
      return 0;
    case HC_TAPE: case HC_PIPE:
      if (pdi->access & 0x20u) return -1;
      pdi->access |= 0x10u;
      return 0;
    default:
      return -1;
  }
}
