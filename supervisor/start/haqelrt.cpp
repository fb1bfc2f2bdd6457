// haqelrt: the installation root field just behind its "=", so that callers
// see the flag character first and the path behind it.
#include "supervisor.h"

char *haqelrt(void) { return UsrLocalQel + sizeof("Install_Directory=") - 1; }
