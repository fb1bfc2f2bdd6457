// wmscrt: creates a task's mark/release stack. In this form no stack is
// made: the creation reports no memory, and the task runs without one.
#include "memory.h"

extern "C" void *wmscrt(void *task, uint32_t first, uint32_t chunk, int *code) {
  if (code) *code = W_ENOMEM;
  return nullptr;
}
