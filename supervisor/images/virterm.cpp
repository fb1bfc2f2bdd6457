// virterm: an ending run environment drops every use it holds.
#include "vi.h"


int virterm(void *reb) { return vi_drop_owner(qw(reb), true, 0); }
