// The process entry: boots the kernel library, creates the exit event,
// starts the kernel thread on which the whole system runs, and waits for its
// exit code, which becomes the process's exit status.
#include "supervisor.h"
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  unsigned char event_attrs[16];
  memset(event_attrs, 0, sizeof event_attrs);
  zn_handle *h = boot_threaded_kernel(argc, argv);
  if (!h) exit(1);
  zn_event *exit_event = h->ops->event_create(h, event_attrs, 0, QEL_EXIT_EVENT);
  if (!exit_event) {
    znDestroy(h);
    exit(1);
  }
  qel_start_block sb;
  memset(&sb, 0, sizeof sb);
  sb.argc = argc;
  sb.argv = argv;
  zn_thread *kernel = znStartQel(h, &sb, exit_event);
  int status;
  if (kernel) {
    void *objects[1] = {exit_event};
    int index = 0;
    znWait(nullptr, 1, objects, &index, 1, 0);
    kernel->head.destroy(kernel);
    status = exit_event->read(exit_event);
  } else {
    // Nobody will post the exit event: the system never ran, which is a failure.
    fputs(" Cannot start thread [" QEL_KERNEL_THREAD "]\n", stderr);
    status = 1;
  }
  exit_event->head.destroy(exit_event);
  znDestroy(h);
  return status;
}
