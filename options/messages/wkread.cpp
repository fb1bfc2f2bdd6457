// wkread: a message of the current task's run environment, always into the
// task's own message buffer.
#include "vy.h"

extern "C" wrcode wkread(int32_t comp, int32_t num, char **text, int32_t *len) {
  if (!text || !len) return WK_ENOFIT;
  *text = nullptr;
  return wkrread(comp, num, text, len, vy_current_reb());
}
