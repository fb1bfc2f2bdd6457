// wzctchr: session characters to transport characters.
#include "util.h"

extern "C" wrcode wzctchr(const void *src, int32_t len, void *tgt) {
  return wztxxlt(VZT_TOTRANS, src, tgt, len);
}
