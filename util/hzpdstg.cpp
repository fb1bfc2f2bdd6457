// hzpdstg: a process id as decimal text in the system's digit set.
#include "hzlocal.h"

extern "C" wrcode hzpdstg(int32_t *pid, char *out, int32_t *len) {
  return wzbltob(pid ? *pid : 0, out, len, VZ_DIGITSET);
}
