// wyrfree: releases text that a query returned under WYR_GET_MEMORY.
#include "vyrint.h"

extern "C" wrcode wyrfree(void *reb, char *text) {
  typedef wrcode (*fwd_t)(void *, char *);
  if (fwd_t f = (fwd_t)vyr_delegate(YP_SOPTFREE, (void *)&wyrfree)) return f(reb, text);
  if (!reb || !text) return 0;
  // A query copies length + 1 bytes, the NUL included.
  vyr_free(reb, text, (uint32_t)strlen(text) + 1);
  return 0;
}
