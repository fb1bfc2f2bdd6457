// hc_disk_delete: deletes a member file, which must be a regular file;
// WCENODEL otherwise or when unlink fails. Traced as a deletion.
#include <sys/stat.h>
#include <unistd.h>
#include "datalib.h"
#include "supervisor.h"

extern "C" int hc_disk_delete(const char *path, int32_t len, word, word) {
  if (!path || len <= 0 || len > VC_PATHBUF) return WCENODEL;
  char p[VC_PATHBUF + 1];
  memcpy(p, path, (size_t)len);
  p[len] = 0;
  struct stat st;
  if (stat(p, &st) != 0 || !S_ISREG(st.st_mode) || unlink(p) != 0) return WCENODEL;
  vartrct(4, p, nullptr);
  return 0;
}
