// vzhidflt: the host-information defaults, each text in its own area of
// the utilities block, and the build's release identifiers from the
// executable's own image record.
#include "util.h"
#include "supervisor.h"

namespace {
const char *vz_text(char *area, int32_t room, const char *text, int32_t *len) {
  int32_t n = (int32_t)strnlen(text, (size_t)room - 1);
  memset(area, 0, (size_t)room);
  memcpy(area, text, (size_t)n);
  if (len) *len = n;
  return area;
}
}  // namespace

extern "C" void vzhidflt(VZ_GCB *vz) {
  VZ_HOSTINFO &h = vz->hostinfo;
  static const char empty[1] = "";
  h.empty = empty;
  h.machine = vz_text(vz->machine, sizeof vz->machine, "X86", nullptr);
  h.machine2 = vz_text(vz->machine2, sizeof vz->machine2, "", nullptr);
  h.sysname = vz_text(vz->sysname, sizeof vz->sysname, "LINUX", &h.sysnamelen);
  h.osfamily = "LINUX";
  h.osfamilylen = 5;
  h.release = vz_text(vz->release, sizeof vz->release, "Linux 2.0.36", &h.releaselen);
  h.pid = vz_text(vz->pid, sizeof vz->pid, "", &h.pidlen);
  h.user = vz_text(vz->user, sizeof vz->user, "", &h.userlen);
  memset(vz->nodename, 0, sizeof vz->nodename);
  memset(vz->version, 0, sizeof vz->version);
  const VI_INFO *self = mcn_main(nullptr, nullptr);
  memset(h.relid, 0, sizeof h.relid);
  memset(h.longrelid, 0, sizeof h.longrelid);
  memcpy(h.relid, self->release, sizeof h.relid);
  memcpy(h.longrelid, self->release, sizeof self->release);
}
