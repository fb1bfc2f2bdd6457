// wcsynch (wtbl 46): the synchronous-I/O switch, from the value word (the
// sixth) of a value record as every option callback record carries it.
#include "datalib.h"

extern "C" int wcsynch(word *record) {
  VC_GCB *g = vc_gcb();
  if (g && record) g->synch = record[5];
  return 0;
}
