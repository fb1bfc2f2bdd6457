// httpStart: starts HTTP publishing: its image (module 20) must exist, then
// its start service runs through the module's stub.
#include "vi.h"


int httpStart(void *argument) {
  int rc = wiinstl(VI_MHTTP, "qelhtpb ", 1);
  if (rc) {
    vi_logh("Could not export HTTP publishing services.");
    return rc;
  }
  rc = wqhstrt(argument);
  if (rc) vi_logh("Could not start HTTP services.");
  return rc;
}
