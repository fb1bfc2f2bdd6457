// Termination of transcoding: releases the session's converters.
// Entry point with the result its callers rely on until the subsystem is built.
#include "util.h"

extern "C" void wztxfree(void) {}
