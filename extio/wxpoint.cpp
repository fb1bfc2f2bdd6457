// wxpoint: positions a member at a token of wxr2pos.
#include "extio.h"
#include <unistd.h>

extern "C" int wxpoint(void *handle, word token) {
  VX_MCB *m = vx_mcb(handle);
  if (!m) return (int)WXSBDPTR;
  if (lseek(m->fd, (off_t)token, SEEK_SET) == (off_t)-1) return (int)WXEBDRNO;
  return 0;
}
