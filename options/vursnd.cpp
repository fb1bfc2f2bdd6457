// vursnd: sound through the display image's sound entry; (-1, -1) is the
// default beep. Without a sound entry: 0.
#include "vuint.h"

extern "C" int32_t vursnd(int32_t a, int32_t b) {
  VUGCB *d = vu_gcb();
  return d && d->sound ? d->sound(a, b) : 0;
}
