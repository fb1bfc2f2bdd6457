// wmwrite: record mode hands out the buffer of the record at the current
// position for the given slot and advances; byte mode copies bytes in.
#include "wmfile.h"

extern "C" wrcode wmwrite(void *handle, void *buffer, int32_t count) {
  WMHD *h = wm_hd(handle);
  if (!h) return WMEBDHND;
  if (h->mode & WMF_BYTES) return wmf_bytes(h, static_cast<char *>(buffer), count, true);
  if (!buffer) return WMEBDBUF;
  return wmf_record(h, count, static_cast<char **>(buffer), true);
}
