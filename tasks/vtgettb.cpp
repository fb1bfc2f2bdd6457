// vtgettb: the traceback of the task whose creation sequence is `number`
// (read from `text` when one is given; -1 is none) into the buffer, which is
// emptied first. The traceback writer keeps no frames on this host, so a
// task found leaves the buffer empty. 0, or WTENOTSK when no task has it.
#include "vt_listing.h"

extern "C" int vtgettb(const char *text, int number, char *buf, int room, const char *start) {
  (void)start;
  if (buf && room > 0) buf[0] = 0;
  if (text && sscanf(text, "%d", &number) != 1) number = -1;
  if (number < 0) return WTENOTSK;
  WTTGCB *tg = vt_tgcb();
  for (WTTCB *t = tg ? tg->maintask : nullptr; t; t = vt_ring_next(tg, t))
    if ((int)t->seq == number) return 0;
  return WTENOTSK;
}
