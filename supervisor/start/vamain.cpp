// vamain: the main road. This early form runs no image: it only takes the
// system return code from the placeholder's own variable QEL_PLACEHOLDER_RC
// (a decimal number; absent or unreadable: 0), so that whole-process tests
// can choose the exit status of an orderly end.
#include "supervisor.h"
#include <stdlib.h>

void vamain(void) {
  word *vagc = gcb_ptr<word>(GCB_VAGC);
  const char *rc = getenv("QEL_PLACEHOLDER_RC");
  if (!rc || !*rc) return;
  char *end = nullptr;
  long v = strtol(rc, &end, 10);
  if (*end == 0) vagc[VAGC_SYSRC] = (word)v;
}
