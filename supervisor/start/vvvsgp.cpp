// vvvsgp: sets both anchors.
#include "supervisor.h"

void vvvsgp(word *gcb, void *pidb) {
  vvvsgcb(gcb);
  vvvspidb(pidb);
}
