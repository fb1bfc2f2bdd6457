// vz_catv: the concatenation shared by wzstcat and wzbcat. Places the n
// pieces (pointer, length pairs read from ap) into room bytes of tgt, each
// cut to the room that is left, with the separator byte (when 0 or more)
// between consecutive pieces; a piece of length 0 or less, or a null one,
// adds nothing. Returns the bytes placed; writes nothing behind them.
#include "vzstr.h"

int32_t vz_catv(uint8_t *tgt, int32_t room, int32_t sep, int32_t n, va_list ap) {
  int32_t placed = 0;
  bool first = true;
  for (int32_t i = 0; i < n && placed < room; i++) {
    const void *p = va_arg(ap, const void *);
    int32_t len = va_arg(ap, int32_t);
    if (len <= 0 || !p) continue;
    if (sep >= 0 && !first) {
      tgt[placed++] = (uint8_t)sep;
      if (placed >= room) break;
    }
    int32_t take = len < room - placed ? len : room - placed;
    memmove(tgt + placed, p, (size_t)take);
    placed += take;
    first = false;
  }
  return placed;
}
