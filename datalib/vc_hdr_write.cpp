// vc_hdr_write: writes the member's header image back through the library's
// engine (512 bytes, kind 1). The caller decides what happens to the dirty
// flag.
#include "datalib.h"

extern "C" int vc_hdr_write(WCPF *m) {
  if (!m || !m->header) return WCEBDPTR;
  return vc_write_uhb(m->library, m->efile, m->header, VC_UHB_LEN, VC_HDR_CURRENT);
}
