// qel_exit_thread: ends the kernel thread with the code through the library,
// which posts the code to the thread's exit event. Should the library's exit
// come back, or without the library, the process ends with 1. On a thread
// that is not the library's (a task's own thread when tasks are threads)
// there is no kernel thread to end from here: the process ends with the code.
#include "supervisor.h"
#include <stdlib.h>

void qel_exit_thread(int code) {
  zn_handle *h = Exported_ZNHandle;
  zn_thread *self = h ? h->ops->thread_current(h) : nullptr;
  if (h && !self) exit(code);
  if (self && self->exit) self->exit(self, code);
  exit(1);
}
