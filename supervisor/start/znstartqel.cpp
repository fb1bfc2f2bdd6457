// znStartQel: creates the kernel thread "The QEL System V9" with a stack of
// the library's "host.startingstacksize" plus 524,288 bytes; its entry
// start_qel_system runs the system and never returns.
#include "supervisor.h"
#include "tasks.h"

void start_qel_system(void *start_block) {
  qeltb_note_thread();
  htgot_stack(nullptr, 0, (qel_start_block *)start_block);
}

zn_thread *znStartQel(zn_handle *h, qel_start_block *sb, zn_event *exit_event) {
  zn_char32 name[32];
  int len = zn_c32(name, 32, "host.startingstacksize");
  int32_t value = 0;
  uint32_t size = 4;
  if (h->ops->config_get(h, name, len, ZN_CFG_INT32, &value, &size) != 0) value = 0;
  sb->stack = (uint32_t)value;
  zn_thread_attrs attrs;
  memset(&attrs, 0, sizeof attrs);
  attrs.entry = start_qel_system;
  attrs.arg = sb;
  attrs.exit_event = exit_event;
  attrs.stack_size = sb->stack + QEL_KERNEL_STACK;
  return h->ops->thread_create(h, &attrs, 0, QEL_KERNEL_THREAD);
}
