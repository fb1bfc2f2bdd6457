// Finds the buffer holding a page in the member's page tree.
#include "vcbuf.h"

extern "C" WCBC *vc_find_bcb(WCPF *pf, int32_t page) {
  return pf ? vc_tree_find(pf, page) : nullptr;
}
