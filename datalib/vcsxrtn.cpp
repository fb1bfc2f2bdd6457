// vcsxrtn: stores the name-display routine of the session layer.
#include "datalib.h"

extern "C" int vcsxrtn(void *routine) {
  if (VC_GCB *g = vc_gcb()) g->namedisp = (vc_namedisp_fn)routine;
  return 0;
}
