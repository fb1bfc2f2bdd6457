// htbrgint: the attention hook that WTDEBUG BRGINT installs; nothing to do
// on this host.
#include "../vtlocal.h"

extern "C" int htbrgint(void) { return 0; }
