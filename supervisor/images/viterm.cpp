// viterm: the image step of the shut-down order (the host hook has nothing
// to do on this platform).
#include "vi.h"

void viterm(void) { hiterm(); }
