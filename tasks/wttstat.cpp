// Step statistics of a task: when the task keeps usage statistics and the
// environment's STIMER setting asks for them, its counters restart for the
// next step (the statistics report itself comes with the usage listings).
#include <string.h>
#include "vtlocal.h"

extern "C" int wttstat(word task, WTREB *reb, word *record, word flag) {
  WTTCB *t = vt_tcb(task);
  if (!t || !t->usage.statmode || !reb || !ht_stimer_value(reb)) return 0;
  memset(t->usage.counters, 0, sizeof t->usage.counters);
  return 0;
}
