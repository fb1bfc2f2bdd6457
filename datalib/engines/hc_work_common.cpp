// Services the WORK library's routines share: the lock mode, the permission
// bits a work directory may carry, the libref insert and message 17/121.
#include <stdio.h>
#include <string.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "hcwork.h"

int32_t hc_work_lockmode(void) {
  HC_GCB *h = hc_gcb();
  int32_t m = h ? h->filelocks : 0;
  return m == VC_LOCK_NONE || m == VC_LOCK_FAIL || m == VC_LOCK_CONTINUE ? m : VC_LOCK_FAIL;
}

namespace {
// The process umask, read from the process status so that no other thread
// ever sees a cleared mask; the set-and-restore pair only when that fails.
mode_t hc_umask(void) {
  int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char text[4096];
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    text[n > 0 ? n : 0] = 0;
    unsigned m = 0;
    if (const char *at = strstr(text, "\nUmask:"); at && sscanf(at + 7, "%o", &m) == 1) return (mode_t)(m & 0777);
  }
  mode_t m = umask(077);
  umask(m);
  return m & 0777;
}
}  // namespace

word hc_work_perms(void) {
  HX_GCB *g = hx_gcb();
  if (g && g->workperms) return g->workperms & 07777;
  return 0777u & ~(word)hc_umask();
}

void hc_work_libref(const WC_LIBREF *lib, char out[8]) {
  memset(out, ' ', 8);
  if (lib) memcpy(out, lib->libref, 8);
  VC_GCB *g = vc_gcb();
  if (g && g->namedisp) g->namedisp(lib ? lib->owner : nullptr, out, out);
}

void hc_work_ioerror(const char *path, int32_t len, int err) {
  const char *text = strerror(err);
  if (yp_mlog_fn f = yp_slot<yp_mlog_fn>(YP_SMLOG))
    f(17, 121, (int)len, path, (int)strlen(text), text);
}
