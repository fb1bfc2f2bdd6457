// vtgettb: the traceback of the task whose creation sequence is `number`
// (read from `text` when one is given; -1 is none) into the buffer, which is
// emptied first: one frame a line (vttrcbkb), from the frame of the start
// function when one is given. 0, or WTENOTSK when no task has it.
#include "vt_listing.h"

extern "C" int vtgettb(const char *text, int number, char *buf, int room, const char *start) {
  if (buf && room > 0) buf[0] = 0;
  if (text && sscanf(text, "%d", &number) != 1) number = -1;
  if (number < 0) return WTENOTSK;
  WTTGCB *tg = vt_tgcb();
  for (WTTCB *t = tg ? tg->maintask : nullptr; t; t = vt_ring_next(tg, t))
    if ((int)t->seq == number) {
      if (buf && room > 0) vttrcbkb(t->self, nullptr, 50, start, 0, 0, buf, (size_t)room, "\n");
      return 0;
    }
  return WTENOTSK;
}
