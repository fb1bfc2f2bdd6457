// setZNNLS_DBCSLANG: pushes DBCSLANG into the kernel configuration as
// "ZNNLS.DBCSLANG", converted into 32-bit characters with the session's
// converter (at most 512 bytes). A refused value is left out.
#include "wyrnls.h"

extern "C" void setZNNLS_DBCSLANG(void *task) {
  char v[128];
  int32_t len = wyr_text("DBCSLANG", v, sizeof v, nullptr, nullptr);
  zn_handle *zn = vztx_zn();
  WZTXGCB *b = vztx_gcb();
  if (len <= 0 || !zn || !zn->ops || !zn->ops->config_set) return;
  zn_char32 out[128];
  uint32_t written = 0;
  zn_converter *c = b ? b->conv[0] : nullptr;
  if (c && c->convert) {
    if (c->convert(c, v, (uint32_t)len, out, 512, &written, 0) != 0 && written == 0) return;
  } else {
    for (int32_t i = 0; i < len; i++) out[i] = (uint8_t)v[i];
    written = (uint32_t)len * 4;
  }
  zn_char32 name[16];
  int n = zn_c32(name, 16, "ZNNLS.DBCSLANG");
  zn->ops->config_set(zn, name, n, ZN_CFG_STR32, out, written);
}
