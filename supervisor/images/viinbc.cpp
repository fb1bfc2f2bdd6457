// viinbc: pre-initialisation of image management.
#include "vi.h"

int viinbc(void) { return hiinbc(); }
