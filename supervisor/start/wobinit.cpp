// wobinit: installs, loads and starts the object image (module 326); its
// entry is called with (0, 0). A non-zero answer is shown and returned, so
// that a warning also stops the start-up.
#include "supervisor.h"
#include "options.h"

int wobinit(void) {
  int rc = wiinstl(VI_MWOB, "QELWOB  ", 2);
  if (rc < 0) return rc;
  IDB *use = nullptr;
  rc = wiloadv(&use, "QELWOB  ", 256, VI_CAP, VI_MWOB, 1);
  if (rc < 0) return rc;
  word entry = 0;
  rc = viidb2g(use, &entry);
  if (rc < 0) return rc;
  use->module = VI_MWOB;
  int r = entry ? qp<int(word, word)>(entry)(0, 0) : 0;
  if (r != 0) {
    static const char hex[] = "0123456789ABCDEF";
    char text[80];
    const char *lead = r < 0 ? "ERROR: " : "WARNING: ";
    size_t n = strlen(lead);
    memcpy(text, lead, n);
    const char *mid = "XOBJECT SUBSYSTEM DID NOT CONFIGURE CORRECTLY: (RC=0X";
    memcpy(text + n, mid, strlen(mid));
    n += strlen(mid);
    for (int i = 7; i >= 0; i--) text[n++] = hex[((uint32_t)r >> (4 * i)) & 15];
    memcpy(text + n, "X) ", 4);
    wurdstr(text);
  }
  return r;
}
