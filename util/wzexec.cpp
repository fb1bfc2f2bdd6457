// wzexec: hzexec, once the asynchronous-task block exists, without an extra
// child handler.
#include "wzlocal.h"

extern "C" wrcode wzexec(WTREB *env, const char *cmd, int32_t cmdlen, int32_t shell, const char *shpath,
                         int32_t shlen, int32_t iconic, char **extra, int32_t *pid, int32_t *infd,
                         int32_t *outfd, WTECB **gate) {
  if (!wz_block()) return W_ENOMEM;
  return hzexec(env, cmd, cmdlen, shell, shpath, shlen, iconic, extra, pid, infd, outfd, nullptr, gate);
}
