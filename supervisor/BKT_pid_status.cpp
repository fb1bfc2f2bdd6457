// The kernel library's child-process service, passed through.
#include "supervisor.h"

// Each routine looks up the current handle and forwards through its operation table, answering
// with a fixed code when the handle or the entry is null.
extern "C" int BKT_pid_status(int pid, int second) {
  zn_handle *h = qk_handle();
  if (!h || !h->ops->child_status) return 0;
  return h->ops->child_status(h, pid, second);
}

extern "C" int BKT_cancel_pid(int pid) {
  zn_handle *h = qk_handle();
  // Absence gives ZN_NOOP here, where the status query gives 0.
  if (!h || !h->ops->child_cancel) return (int)ZN_NOOP;
  return h->ops->child_cancel(h, pid);
}

extern "C" int BKT_unknown_pid_notify(void (*routine)(int pid, int status)) {
  zn_handle *h = qk_handle();
  if (!h || !h->ops->child_unknown_notify) return (int)ZN_NOSERVICE;
  return h->ops->child_unknown_notify(h, routine);
}
