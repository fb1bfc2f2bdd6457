// hmrlmem: the host's real-memory figure; this host gives none (0).
#include "vm.h"

extern "C" wrcode hmrlmem(uint32_t *figure, void *hostarg) {
  (void)hostarg;
  if (figure) *figure = 0;
  return W_RCOK;
}
