// vt_dump_task_state: the task list, the tracebacks of all tasks and the run
// queues, written to the log.
#include "vt_listing.h"

extern "C" void vt_dump_task_state(void) {
  WTTGCB *tg = vt_tgcb();
  if (!tg) return;
  char text[1000];
  vtglist(text, (int)sizeof text);
  vvypslog("%n List of tasks %n");
  vvypslog("%n %s%n", text);
  vvypslog("%n Traceback of tasks %n");
  for (WTTCB *t = tg->maintask; t; t = vt_ring_next(tg, t)) vttrcbk(t->self, "Traceback", 50, nullptr, 0, 0);
  vtdrunq(text, (int)sizeof text);
  vvypslog("%n Task Runqueue %n");
  vvypslog("%n %s%n%n", text);
}
