// wztxfree: end of transcoding: releases the session's converters. The
// session converts through the built-in tables only, so nothing is held.
#include "util.h"

extern "C" void wztxfree(void) {}
