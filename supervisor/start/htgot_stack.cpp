// htgot_stack: the kernel thread's first step: clears the thread object's
// user word and runs the system (vvmain).
#include "supervisor.h"

void htgot_stack(void *stack_base, uint32_t stack_len, qel_start_block *sb) {
  (void)stack_base; (void)stack_len;
  zn_handle *h = Exported_ZNHandle;
  zn_thread *self = h ? h->ops->thread_current(h) : nullptr;
  if (self) self->user = 0;
  vvmain(sb->argc, sb->argv);
}
