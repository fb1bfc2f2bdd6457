// vcgtwrk (vtbl 40): the WORK library's physical path. The buffer's room is
// the interface's 1,024 bytes: at most that much is copied, and the length
// says how much. Without a WORK library the length is 0 and the answer -1.
#include "datalib.h"

extern "C" int vcgtwrk(char *buffer, int *length) {
  VC_GCB *g = vc_gcb();
  if (!g || !g->workpath || g->worklen <= 0) {
    if (length) *length = 0;
    return -1;
  }
  int n = g->worklen < VC_PATHBUF ? g->worklen : VC_PATHBUF;
  if (buffer) memcpy(buffer, g->workpath, (size_t)n);
  if (length) *length = n;
  return 0;
}
