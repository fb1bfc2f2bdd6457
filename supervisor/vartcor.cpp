// vartcor: the out-of-resources dialogue. The user is asked through the
// display layer in stages (first with VA_RQFIRST, at most five times, then
// once with VA_RQFIRST | VA_RQLAST, then with the kind alone until the answer
// ends it) and the retry routine runs after each ask. Without a routine one
// ask decides. An abort answer ends everything at once.
#include "supervisor.h"
#include "tasks.h"

uint32_t va_dialogue(uint32_t kind, va_retry_fn retry, void *arg, va_ask_fn vartsm) {
  uint32_t k = kind & 0x3Fu;
  if (!vartuse() || !k) return 0;
  if (!retry) {
    uint32_t a = vartsm(k | VA_RQFIRST | VA_RQLAST);
    if (!vartuse()) return 0;
    return (a & k) ? 1 : 0;
  }
  uint32_t res = 0;
  for (int i = 0; i < 5 && !res; i++) {
    uint32_t a = vartsm(k | VA_RQFIRST);
    if (!vartuse()) return 0;
    if (!(a & (k | VA_RQFIRST))) break;
    res = retry(arg);
  }
  if (!res) {
    vartsm(k | VA_RQFIRST | VA_RQLAST);
    if (!vartuse()) return 0;
    res = retry(arg);
  }
  while (!res) {
    uint32_t a = vartsm(k);
    if (!vartuse()) return 0;
    if (a == 0 || (a & VA_RQENDS)) break;
    res = retry(arg);
    // A task that holds its task signals while some are pending must get
    // to them: the dialogue stops as if the resource had been obtained.
    WTTCB *t = v_global_gcb_anchor ? vt_current() : nullptr;
    if (!res && t && t->hold > 0 && t->sigcount > 0) return 1;
  }
  return res;
}

extern "C" uint32_t vartcor(uint32_t kind, va_retry_fn retry, void *arg) {
  return va_dialogue(kind, retry, arg, ::vartsm);
}
