// vvtrqtid: asks the user for a task by its index in the task list (internal
// text 136, then at most 64 tasks) through the requestor; 0 when the
// question cannot be put, the answer is empty or names no listed task.
#include "vtlocal.h"
#include "options.h"
#include <stdlib.h>

extern "C" word vvtrqtid(void) {
  char text[4000];
  const char *head = vvthmsg(136);
  size_t h = strlen(head);
  if (h > 200) h = 200;
  memcpy(text, head, h);
  text[h++] = '\n';
  word ids[64];
  int last = vtgtname(text + h, (int)(sizeof text - h), ids, 64, "\nIndex? ");
  char answer[32];
  int32_t len = 0;
  if (vurrqst(3, text, "Request Taskid", answer, &len, (int32_t)sizeof answer) != 0) {
    if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SLOG)) f("%s", "The system cannot put up requestor");
    return 0;
  }
  if (len <= 0) return 0;
  if (len >= (int32_t)sizeof answer) len = (int32_t)sizeof answer - 1;
  answer[len] = 0;
  char *end = nullptr;
  long k = strtol(answer, &end, 10);
  if (end == answer || k < 1 || k > last) return 0;
  return ids[k - 1];
}
