// znDestroy: ends the kernel library through its handle's destroy operation.
#include "supervisor.h"

int znDestroy(zn_handle *h) {
  if (h && h->head.destroy) h->head.destroy(h);
  Exported_ZNHandle = nullptr;
  return 0;
}
