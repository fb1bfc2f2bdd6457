// wmsgptr: the current top of a mark/release stack, 0 when it has no segment.
#include "memory.h"

extern "C" void *wmsgptr(void *stack) {
  WMSTACK *s = static_cast<WMSTACK *>(stack);
  return s && s->cur ? s->cur->top : nullptr;
}
