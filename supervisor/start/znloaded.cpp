// znloaded: a hook called after a successful boot; nothing to do on this platform.
#include "supervisor.h"

void znloaded(void) {}
