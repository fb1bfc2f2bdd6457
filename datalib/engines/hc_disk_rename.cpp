// hc_disk_rename: renames a member file over another. When the old path is
// an output file (".lck") and the new path a symbolic link whose final
// target is the old path without ".lck", the link's target is replaced and
// the link kept. The old path must be a regular file; a target that exists
// is replaced. Failure: WCENOREN.
#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>
#include "datalib.h"
#include "supervisor.h"

extern "C" int hc_disk_rename(const char *from, int32_t flen, const char *to, int32_t tlen, word,
                              word) {
  if (!from || !to || flen <= 0 || tlen <= 0 || flen > VC_PATHBUF || tlen > VC_PATHBUF)
    return WCENOREN;
  char o[VC_PATHBUF + 1], n[VC_PATHBUF + 1];
  memcpy(o, from, (size_t)flen);
  o[flen] = 0;
  memcpy(n, to, (size_t)tlen);
  n[tlen] = 0;
  if (flen > 4 && memcmp(o + flen - 4, ".lck", 4) == 0) {
    char target[VC_PATHBUF];
    int32_t len = 0;
    if (hc_followlink(n, tlen, target, &len) == 0 && len == flen - 4 && memcmp(target, o, (size_t)len) == 0) {
      memcpy(n, target, (size_t)len);
      n[len] = 0;
      tlen = len;
    }
  }
  struct stat st;
  if (stat(o, &st) != 0 || !S_ISREG(st.st_mode)) return WCENOREN;
  if (rename(o, n) != 0) {
    if (errno != EEXIST || hc_disk_delete(n, tlen, 0, 0) != 0 || rename(o, n) != 0) return WCENOREN;
  }
  vartrct(3, o, n);
  return 0;
}
