// wxread: reads the next record of a member opened for input into the
// member's own buffer; the record pointer stays valid until the next read.
// The last record of a file may be short. 4097 at the end of the file.
#include "extio.h"
#include <errno.h>
#include <unistd.h>

extern "C" int wxread(void *handle, void **record, int *length, word zero) {
  (void)zero;
  VX_MCB *m = vx_mcb(handle);
  if (!m || (m->omode & 0xF) != 1) return (int)WXENORD;
  if (!record || !length) return (int)WXSBDPTR;
  int32_t n = 0;
  while (n < m->lrecl) {
    ssize_t r = ::read(m->fd, m->buffer + n, (size_t)(m->lrecl - n));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return (int)WXEIOERR;
    if (r == 0) break;
    n += (int32_t)r;
  }
  if (n == 0) return WX_EOF;
  *record = m->buffer;
  *length = n;
  return 0;
}
