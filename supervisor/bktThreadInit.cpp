// Stores the task of the calling thread under the kernel library's task key.
#include "supervisor.h"

extern "C" int bktThreadInit(void *value) {
  zn_handle *h = qk_handle();
  if (!h || !h->ops->key_set || h->ops->key_set(h, 0, value) != 0) return (int)ZN_EKEYSET;
  return 0;
}
