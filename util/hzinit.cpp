// hzinit: the host's own values in the host-information block: machine,
// system name and release from uname (each cut to the 31 bytes its text
// area holds with its zero byte), the process id in decimal and the real
// user's name. Node name and version are kept too (15 bytes each). When
// uname fails the defaults stay.
//
// The user's name is a password-database lookup, which may ask the name
// service; a batch run that never looks at the name should not pay for it.
// hzinit marks it not yet asked (length -1) and hz_user_fill, called by the
// readers of the block (wzosinf), asks on first use.
#include "util.h"
#include <sys/utsname.h>
#include <unistd.h>

namespace {
int32_t hz_keep(char *area, size_t room, const char *text) {
  size_t n = strnlen(text, room - 1);
  memset(area, 0, room);
  memcpy(area, text, n);
  return (int32_t)n;
}
}  // namespace

extern "C" void hzinit(VZ_GCB *vz) {
  VZ_HOSTINFO &h = vz->hostinfo;
  struct utsname u;
  if (uname(&u) == 0) {
    hz_keep(vz->machine, sizeof vz->machine, u.machine);
    h.sysnamelen = hz_keep(vz->sysname, sizeof vz->sysname, u.sysname);
    h.releaselen = hz_keep(vz->release, sizeof vz->release, u.release);
    hz_keep(vz->nodename, sizeof vz->nodename, u.nodename);
    hz_keep(vz->version, sizeof vz->version, u.version);
  }
  memset(vz->pid, 0, sizeof vz->pid);
  h.pidlen = vvzitos((uint32_t)getpid(), vz->pid);
  memset(vz->user, 0, sizeof vz->user);
  h.userlen = -1;
}

extern "C" void hz_user_fill(VZ_GCB *vz) {
  if (!vz || vz->hostinfo.userlen >= 0) return;
  memset(vz->user, 0, sizeof vz->user);
  vz->hostinfo.userlen = hzuname((uint32_t)getuid(), vz->user);
}
