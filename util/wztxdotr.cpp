// wztxdotr and wztxdods: kept for callers of older releases; they do nothing.
#include "util.h"

extern "C" wrcode wztxdotr(void) { return 0; }
extern "C" wrcode wztxdods(void) { return 0; }
