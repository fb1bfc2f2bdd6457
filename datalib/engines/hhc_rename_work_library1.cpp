// hhc_rename_work_library1: makes a new work directory under the path in
// the buffer and leaves its full path there. The name is "QEL_work", a
// 16-bit counter in four hexadecimal digits (first the low bits of the
// microseconds of the time), the process id in eight and "_" with the host
// name; while the name is taken the counter rises (0xFFFF wraps to 0), up to
// 65,535 times. The directory gets the WORKPERMS mode when one is set and is
// checked after its creation: a real directory of this user with no more
// permissions than WORKPERMS or the umask gives, else WCENOLIB. Then its
// lock, unless FILELOCKS is NONE: a lock that fails removes the new
// directory again under FAIL (the lock's code is the answer); under any
// other setting note 17/120 and the directory is used unlocked.
#include <stdio.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include "hcwork.h"

namespace {

// The directory just made, as it stands now: true when it may be used.
bool hc_work_made_ok(const char *path, int32_t len, bool *ours) {
  char p[VC_PATHBUF + 1];
  memcpy(p, path, (size_t)len);
  p[len] = 0;
  struct stat st;
  *ours = lstat(p, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
  return *ours && (st.st_mode & 0777u & ~hc_work_perms()) == 0;
}

}  // namespace

extern "C" int hhc_rename_work_library1(WC_LIBREF *lib, char *path, int32_t *len) {
  if (!path || !len || *len < 0 || *len > VC_PATHBUF) return WCEBDPNM;
  // 1. The name, joined to the path.
  char host[257];
  if (gethostname(host, 256) != 0) strcpy(host, "LocalHost");
  host[256] = 0;
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  unsigned counter = (unsigned)tv.tv_usec & 0xFFFFu;
  char name[300];
  int nlen = snprintf(name, sizeof name, "%s%04X%08X_%s", HC_WORK_PREFIX, counter,
                      (unsigned)getpid(), host);
  if (nlen < 0 || nlen >= (int)sizeof name) return WCEBDPNM;
  char full[VC_PATHBUF + 1];
  char *out = full;
  int flen = 0;
  int rc = hx_build_path(path, *len, name, nlen, nullptr, 0, &out, &flen, lib ? lib->owner : nullptr);
  if (rc == 12) return W_ENOMEM;
  if (rc || flen >= VC_PATHBUF) return WCEBDPNM;
  // The counter's place: right after "QEL_work" in the last component.
  int at = flen;
  while (at > 0 && full[at - 1] != '/') at--;
  at += HC_WORK_PREFIXLEN;
  // 2. A name that is free.
  for (int i = 0; i < 65535 && hx_disk_access(full, flen, 1) == 0; i++) {
    counter = (counter + 1) & 0xFFFFu;
    char digits[5];
    snprintf(digits, sizeof digits, "%04X", counter);
    memcpy(full + at, digits, 4);
  }
  memcpy(path, full, (size_t)flen);
  path[flen] = 0;
  *len = flen;
  // 3-4. The directory and its mode.
  if (hx_disk_create_dir(path, flen) != 0) return WCENOLIB;
  if (HX_GCB *g = hx_gcb(); g && g->workperms) chmod(path, (mode_t)(g->workperms & 07777));
  bool ours = false;
  if (!hc_work_made_ok(path, flen, &ours)) {
    if (ours) hc_disk_delete_library(path, flen, 0);
    return WCENOLIB;
  }
  // 5-7. Its lock.
  int32_t mode = hc_work_lockmode();
  if (mode == VC_LOCK_NONE) return 0;
  rc = lock_work(lib, path, flen);
  if (rc == 0) return 0;
  if (mode == VC_LOCK_FAIL) {
    hc_disk_delete_library(path, flen, 1);
    return rc;
  }
  if (yp_mlog_fn f = yp_slot<yp_mlog_fn>(YP_SMLOG)) f(17, 120, (int)flen, path);
  return 0;
}
