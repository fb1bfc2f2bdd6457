// Initialisation of the host file layer: the print-command style, the
// standard-stream defaults of option STDIO, the lock setting of FILELOCKS
// and the terminal.
#include "hxlocal.h"
#include "supervisor.h"
#include <fcntl.h>

namespace {
// The option's value is missing: the query answers nothing. A failed query
// answers false.
bool unset(const char *name, bool *empty) {
  char buf[8];
  char *p = buf;
  int32_t len = (int32_t)sizeof buf;
  wrcode rc = wyrcget(name, (int32_t)strlen(name), 0, 0, 0, &p, &len, nullptr);
  if (rc != 0 && rc != WYWDEFVL && rc != WYEBUFSM) return false;
  *empty = rc != WYEBUFSM && len <= 0;
  return true;
}
// Sets the option as a default-source value.
void set_default(const char *name, const char *value) {
  char text[64];
  int n = snprintf(text, sizeof text, "%s %s", name, value);
  vyr_parse_string(text, n, WYR_SDEFAULT, nullptr);
}
}  // namespace

extern "C" int hxinit(void) {
  HX_GCB *g = hx_gcb();
  if (!g) return 0;
  if (g->lpstyle == 0) g->lpstyle = HX_LP_SYSV;
  g->filelocks = hc_lockmode_host;
  double stdio = 0;
  if (wyrnget("STDIO", 5, 0, 0, 0, &stdio, nullptr) == 0 && stdio != 0) {
    bool empty = false;
    if (unset("SYSIN", &empty) && empty) set_default("SYSIN", "__STDIN__");
    if (unset("LOG", &empty) && empty) set_default("LOG", "__STDERR__");
    if (unset("PRINT", &empty) && empty) set_default("PRINT", "__STDOUT__");
  }
  int fd = -1;
  if (!vvchecknoterminal(nullptr)) fd = hv_sysopen("/dev/tty", O_RDWR, 0);
  if (fd >= 0) {
    g->termname = "/dev/tty";
    g->termlen = 8;
  } else {
    g->termname = "STDIN/STDOUT";
    g->termlen = 12;
  }
  g->termfd = fd < 0 ? -1 : fd;
  return 0;
}
