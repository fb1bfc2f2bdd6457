// vvidlod: the demand load of a module: loads the image installed for it,
// records the use, and calls the module's entry point, which exports the
// module's vector. Any failure ends the calling task through the bridge
// failure; a module whose vector is still not in place after its entry ran
// ends it too, since calling it again would only come back here.
#include "vi.h"

int vvidlod(int m, const char *service) {
  const char *svc = service ? service : "UNKNOWN";
  if (m < 0 || m >= QEL_MODULES) {
    vi_console("ERROR:  BRIDGE FAILURE CALLING %s.", qw(svc));
    vvisigb(nullptr, m, WTEBRIDGE);
  }
  qname8 *names = vi_modnames();
  if (names[m].c[0] == 0) {
    vi_console("ERROR:  BRIDGE FAILURE CALLING %s.", qw(svc));
    vi_console("ERROR:  SUBSYSTEM %d NOT INSTALLED.", (word)m);
    vvisigb(names[m].c, m, WTEBRIDGE);
  }
  IDB *use = nullptr;
  int rc = wiloadv(&use, names[m].c, 256, VI_CAP, (word)m, 1);
  if (rc != 0) {
    vi_console("ERROR:  BRIDGE FAILURE CALLING %s.", qw(svc));
    vi_console("ERROR:  UNABLE TO LOAD %8.8s FOR SUBSYSTEM %d.", qw(names[m].c), (word)m);
    vvisigb(names[m].c, m, rc);
  }
  use->module = (word)m;
  PIDB *mp = use->pidb->main ? use->pidb->main : use->pidb;
  mp->flags |= VI_PDEMAND;
  int r = use->pidb->entry ? use->pidb->entry(0, 0) : 0;
  if (vi_on_demand(m)) {
    vi_console("ERROR:  BRIDGE FAILURE CALLING %s.", qw(svc));
    vi_console("ERROR:  UNABLE TO LOAD %8.8s FOR SUBSYSTEM %d.", qw(names[m].c), (word)m);
    vvisigb(names[m].c, m, WIENOMOD);
  }
  return r;
}
