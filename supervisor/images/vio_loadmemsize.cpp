// vio_loadmemsize: the callback of option LOADMEMSIZE: the limit of loaded
// image memory, below 4 GB.
#include "vi.h"

wrcode vio_loadmemsize(WYR_CALLBACK *c) {
  if (c->vlen != 0) return WYEBOPVL;  // the high word: 4 GB or more
  vi_gcb()->loadmemsize = c->value;
  return 0;
}
