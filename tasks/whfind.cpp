// Finds a queue by its name value; entries of queues no longer valid are
// cleared from the list of all queues on the way.
#include "whlocal.h"

extern "C" int whfind(word name, word *id) {
  if (!name) return WHENOQUE;
  *id = 0xFFFFFFFFu;
  WHGCB *g = wh_gcb();
  if (!g) return WHENOQUE;
  for (int32_t i = 0; i <= g->queues.high; i++) {
    word v = g->queues.v[i];
    if (!v) continue;
    WHQUEUE *q = whvqid(v);
    if (!q) {
      g->queues.v[i] = 0;
      continue;
    }
    if (q->name == name) {
      *id = v;
      return 0;
    }
  }
  return WHENOQUE;
}
