// Initialises a task semaphore.
#include "vtlocal.h"

extern "C" int wtsini(WTSEM *s) {
  s->magic = WTSEM_MAGIC;
  s->status = 0;
  s->master = 0;
  return 0;
}
