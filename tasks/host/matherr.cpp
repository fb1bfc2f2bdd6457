// matherr: the math library's error hook. Domain and singularity errors are
// invalid operations (kind 14), overflow kind 12, total and partial loss of
// precision kinds 5 and 6: each is given to the running task at once as task
// signal 3 with the record {3, 20, task, 0, kind}. An underflow only makes
// the result 0. The hook always answers 1: the error is handled. The host's
// math library no longer calls it, so it is reached directly.
#include "htlocal.h"
#include "../vtlocal.h"

extern "C" int matherr(struct ht_math_exception *e) {
  if (!e) return 1;
  word kind = 0;
  switch (e->type) {
    case HT_MATH_DOMAIN:
    case HT_MATH_SING: kind = 14; break;
    case HT_MATH_OVERFLOW: kind = 12; break;
    case HT_MATH_TLOSS: kind = 5; break;
    case HT_MATH_PLOSS: kind = 6; break;
    case HT_MATH_UNDERFLOW: e->retval = 0; return 1;
    default: return 1;
  }
  WTTCB *t = v_global_gcb_anchor && vt_tgcb() ? ht_get_thread_tcb() : nullptr;
  if (!t) return 1;
  word record[5] = {3, 20, qw(t), 0, kind};
  wtsignl(1, 3, record, nullptr);
  return 1;
}
