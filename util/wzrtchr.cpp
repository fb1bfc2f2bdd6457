// wzrtchr: transport characters to session characters.
#include "util.h"

extern "C" wrcode wzrtchr(const void *src, int32_t len, void *tgt) {
  return wztxxlt(VZT_FROMTRANS, src, tgt, len);
}
