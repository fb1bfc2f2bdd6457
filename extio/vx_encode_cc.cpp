// vx_encode_cc: gives an open file its own copies of the carriage-control
// strings in the file's encoding: kind 1 the first count inbound strings of
// the terminator's group, kind 2 the outbound ones. The tables are ASCII in
// the compiler encoding; when the file's encoding differs (compared with
// the compiler encoding, or in a double-byte session with the session
// encoding), each string is converted through a translation handle. In a
// double-byte session a file of encoding 1 gets the single byte 0x15 for
// every string. -1 for an unknown kind or terminator code.
#include "vxint.h"
#include "util.h"

namespace {

int group_of(int32_t term) {
  switch (term) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    default: return -1;
  }
}

void free_strings(VX_FCB *f, VX_CCSTR *s, int32_t n) {
  for (int32_t i = 0; i < n; i++) {
    if (s[i].text) vmfree_handler(f->pool, s[i].text, 0, WM_KEEPL);
    s[i].text = nullptr, s[i].len = 0;
  }
}

// The class the string-services image (module 4, slot 80) gives an
// encoding in a double-byte session; -1 when it cannot say.
typedef int32_t (*vx_sxce2_fn)(int32_t encoding, int32_t *out, int32_t *cls);
int32_t encoding_class(int32_t encoding) {
  word *vt = gcb_ptr<word>(GCB_VECTORS);
  if (!vt || !vt[4]) return -1;
  word fn = qp<word>(vt[4])[80];
  if (!fn) return -1;
  int32_t out = 0, cls = -1;
  return ((vx_sxce2_fn)(uintptr_t)fn)(encoding, &out, &cls) == 0 ? cls : -1;
}
}  // namespace

extern "C" int vx_encode_cc(VX_FCB *fcb, int32_t kind, int32_t termcode, int32_t count) {
  int g = group_of(termcode);
  if (!fcb || g < 0) return -1;
  const VX_CCSTR *src;
  VX_CCSTR *dst;
  if (kind == 1 && count >= 0 && count <= VX_NCC_IN) src = vx_inbound_cc[g], dst = fcb->inbound;
  else if (kind == 2 && count >= 0 && count <= VX_NCC_OUT) src = vx_cc_table[g], dst = fcb->outbound;
  else return -1;

  WZTXGCB *tx = vztx_gcb();
  bool dbcs = v_global_gcb_anchor && vzdbcs();
  int32_t compiler = tx && tx->compiler ? tx->compiler : WZTX_ASCII;
  int32_t against = dbcs && tx ? tx->sessionkw : compiler;
  bool single15 = dbcs && (fcb->encoding == 1 || encoding_class(fcb->encoding) == 1);
  WZTXHDL *h = nullptr;
  uint8_t *work = nullptr;
  uint32_t worklen = 0;
  WMPOOL *wp = nullptr;
  if (!single15 && fcb->encoding != 0 && wztxsam(fcb->encoding, against) == 0) {
    wrcode rc = wztxtri(fcb->reb, &h, compiler, fcb->encoding, 0, 0, 8);
    if (rc != 0) return (int)rc;
    wp = gcb_ptr<WMPOOL>(GCB_WORKPOOL);
    if (!wp) wp = vx_global_pool();
    worklen = (uint32_t)wztxc2b(8, fcb->encoding);
    if (worklen < 8) worklen = 32;
    work = (uint8_t *)vmalloc_handler(wp, worklen, 0);
    if (!work) {
      wztxtrt(h);
      return (int)W_ENOMEM;
    }
  }
  int rc = 0;
  int32_t made = 0;
  for (int32_t i = 0; i < count && rc == 0; i++, made = i) {
    const uint8_t *text = src[i].text;
    int32_t len = src[i].len;
    static const uint8_t nl15 = 0x15;
    if (single15) text = &nl15, len = 1;
    else if (h && len > 0) {
      int32_t outlen = (int32_t)worklen;
      wrcode c = h->routine(h, text, len, work, &outlen);
      if (c != 0) {
        rc = (int)c;
        break;
      }
      text = work, len = outlen;
    }
    dst[i].text = nullptr, dst[i].len = 0;
    if (len > 0) {
      uint8_t *copy = (uint8_t *)vmalloc_handler(fcb->pool, (uint32_t)len, WM_KEEPL);
      if (!copy) {
        rc = (int)W_ENOMEM;
        break;
      }
      memcpy(copy, text, (size_t)len);
      dst[i].text = copy;
      dst[i].len = len;
    }
  }
  if (work) vmfree_handler(wp, work, worklen, 0);
  if (h) wztxtrt(h);
  if (rc != 0) free_strings(fcb, dst, made + 1 > count ? count : made + 1);
  return rc;
}
