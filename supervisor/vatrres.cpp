// vatrres: releases the diagnostic trace after the configuration. This
// system writes no diagnostic trace, so there is nothing to release.
#include "supervisor.h"

extern "C" void vatrres(void) {}
