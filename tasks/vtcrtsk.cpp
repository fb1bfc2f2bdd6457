// Creates a system task running a routine of the executable, merged under
// its parent's current run environment. The routine is the task's entry
// directly: the executable's built-in programs need no image load.
#include "vtlocal.h"

extern "C" int vtcrtsk(word parent, const char *name, void (*entry)(word, word), word priority,
                       word stack, word *id) {
  char n8[8];
  int len = 0;
  while (len < 8 && name[len]) { n8[len] = name[len]; len++; }
  int rc = wtcreat(id, n8, len, parent, WTCR_SYSTEM);
  if (rc) return rc;
  WTTCB *t = qp<WTTCB>(*id);
  wtstpri(*id, priority);
  t->entry = qw((void *)entry);
  (void)stack;  // every task but MAIN gets a stack of its own in user-context mode
  WTTCB *p = parent == 1 ? gcb_ptr<WTTCB>(GCB_WTSELF) : qp<WTTCB>(parent);
  return wtmerge(*id, nullptr, 0, nullptr, nullptr, 0, 0, qp<WTREB>(p->curreb));
}
