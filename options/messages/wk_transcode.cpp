// wk_transcode: converts a message text from its file's encoding into the
// session encoding. The block's converters (from ASCII, from the chosen
// encoding, from UTF-16LE) serve while the session encoding is the one the
// block was opened with; any other pair gets a converter for this text only.
#include "vy.h"

namespace {
constexpr int32_t ZN_CONV_NOMEM = (int32_t)0x803FC002u;
}

extern "C" wrcode wk_transcode(WKLANG *lb, const char *text, int32_t len, int32_t fileenc,
                               char *out, int32_t *outlen, int32_t session) {
  if (fileenc == 0) {
    word *v = yp_vector();
    if (v && v[0]) ((yp_log_fn)qp<void>(v[0]))("found message using encoding zero!!!!!");
  }
  zn_converter *c = nullptr;
  bool once = false;
  if (lb && session == lb->session) {
    if (fileenc == lb->enc28) c = lb->conv28;
    else if (lb->chosen && fileenc == lb->chosen) c = lb->convchosen;
    else if (fileenc == lb->enc25) c = lb->conv25;
  }
  if (!c) {
    c = wk_convcreate(fileenc, session);
    once = true;
  }
  if (!c || !c->convert) {
    *outlen = 0;
    return wrcode(0x8000201Au);
  }
  uint32_t written = 0;
  int st = c->convert(c, text, (uint32_t)len, out, (uint32_t)*outlen, &written, 0);
  if (once) wk_convfree(c);
  *outlen = (int32_t)written;
  if (st == 0 || st == (int)0x803FE813u) return 0;
  if (st == (int)ZN_CONV_ROOM) return wrcode(0x80002011u);
  if (st == ZN_CONV_NOMEM) return W_ENOMEM;
  if (st == (int)ZN_CONV_SUBST) return WK_ESUBST;
  return WK_ENOFIT;
}
