// qel_exit_thread: ends the kernel thread with the code through the library,
// which posts the code to the thread's exit event. Should the library's exit
// come back, the process ends with 1.
#include "supervisor.h"
#include <stdlib.h>

void qel_exit_thread(int code) {
  zn_handle *h = Exported_ZNHandle;
  zn_thread *self = h ? h->ops->thread_current(h) : nullptr;
  if (self && self->exit) self->exit(self, code);
  exit(1);
}
