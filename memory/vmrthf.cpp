// vmrthf: the memory manager's reclaim hook. For a shortage of memory it
// flushes every pool; 2 when storage went back to the host.
#include "vm.h"
#include "supervisor.h"

extern "C" uint32_t vmrthf(uint32_t reason) {
  if (reason != VA_RKMEMORY) return 0;
  return vmflush(0) == W_RCOK ? 2 : 0;
}
