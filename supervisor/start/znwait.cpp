// znWait: waits for one of n objects through a wait object's operation. With
// no object (or the handle itself) the caller's own thread object waits, or,
// on a thread the library did not create, the handle's default wait object.
#include "supervisor.h"

int znWait(void *obj, int n, void **objects, int *index, int flag, int timeout) {
  zn_handle *h = Exported_ZNHandle;
  zn_thread *waiter = nullptr;
  if (obj && obj != (void *)h) {
    waiter = (zn_thread *)obj;
  } else if (h) {
    waiter = h->ops->thread_current(h);
    if (!waiter) waiter = (zn_thread *)h->default_wait;
  }
  if (!waiter || !waiter->wait) return (int)ZN_NOSERVICE;
  return waiter->wait(waiter, n, objects, index, flag, timeout);
}
