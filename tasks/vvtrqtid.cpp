// vvtrqtid: asks the user for a task by its index in the task list, through
// the display layer's requestor. This system has no requestor: the question
// cannot be put, and no task is chosen.
#include "vtlocal.h"

extern "C" word vvtrqtid(void) {
  if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SLOG)) f("%s", "The system cannot put up requestor");
  return 0;
}
