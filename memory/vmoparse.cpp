// The memory debugging keywords (QEL_MEMORY_DEBUG and WMDEBUG). Every list
// is accepted and leaves the switches as they are: the debugging allocator
// they would turn on is not made in this form.
#include "vm.h"

extern "C" wrcode vmoparse(const char *, uint32_t) { return 0; }
