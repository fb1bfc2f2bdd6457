// The dummy device: an open, flush, close and write that do nothing, and a
// read that finds the end of the file at once.
#include "vxint.h"

extern "C" int vx_dummy_open(VX_FCB *, const char *, int32_t) { return 0; }
extern "C" int vx_dummy_flush(VX_FCB *) { return 0; }
extern "C" int vx_dummy_close(VX_FCB *) { return 0; }
extern "C" int vx_dummy_write(VX_FCB *, const uint8_t *, int32_t, int32_t) { return 0; }
extern "C" int vx_dummy_read(VX_FCB *, uint8_t **record, int32_t *len, uint8_t *) {
  if (record) *record = nullptr;
  if (len) *len = 0;
  return (int)W_WEOF;
}
