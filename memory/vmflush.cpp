// The memory thief: free puddles back to the storage layers. In this form
// a flush releases nothing and answers 0 bytes, so callers go on to their
// next remedy.
#include "vm.h"

extern "C" uint32_t vmflush(uint32_t) { return 0; }
extern "C" uint32_t vmflush_pool(WMPOOL *) { return 0; }
