// hc_disk_copyattr: the permission bits (low 12 bits of the mode), owner
// and group of the first file given to the second; the result of stat or
// of chown.
#include <sys/stat.h>
#include <unistd.h>
#include "datalib.h"

extern "C" int hc_disk_copyattr(const char *from, const char *to) {
  struct stat st;
  if (!from || !to) return -1;
  int rc = stat(from, &st);
  if (rc != 0) return rc;
  chmod(to, st.st_mode & 07777);
  return chown(to, st.st_uid, st.st_gid);
}
