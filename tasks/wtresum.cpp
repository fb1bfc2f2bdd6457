// Sets the running task's resume point (a sigjmp_buf) and code; ignored
// while the resume code holds the resume marker.
#include "vtsig.h"

extern "C" int wtresum(word point, word code) {
  if (code == 0) return WTSBDJBF;
  WTTCB *t = ht_get_thread_tcb();
  if (!t || t->resumecode == WT_RESUME_MARK) return 0;
  t->resume = point;
  t->resumecode = code;
  return 0;
}
