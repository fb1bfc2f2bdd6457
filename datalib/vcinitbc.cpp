// vcinitbc: pre-initialisation of data libraries. The block is zeroed and
// given its defaults; the member-engine layer is pre-initialised. It cannot
// fail.
#include "vcint.h"

static const VC_BUFDESC vc_default_desc = {12288, 2, 4, 32768, 2, 4, 2};

extern "C" int vcinitbc(void) {
  VC_GCB *g = vc_gcb_area();
  if (!g) return 0;
  memset(g, 0, sizeof *g);
  memcpy(g->eye, "VC_GCB", 7);
  g->failtype[0] = ' ';
  memcpy(g->seqengine, "QELV7SEQ", 8);
  g->rand = vc_default_desc;
  g->seq = vc_default_desc;
  vc_reset_lnames();
  hcinitbc();
  return 0;
}
