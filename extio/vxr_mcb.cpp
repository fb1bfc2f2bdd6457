// Fixed records of a member file opened by wxmopen (VX_MCB), read, located
// and positioned by byte offset: what the message library reads through
// wxread, wxr2pos and wxpoint. The last record of a file may be short;
// 2049 at the end of the file.
#include "vxrec.h"
#include <errno.h>
#include <unistd.h>

int vxr_mcb_read(VX_MCB *m, void **record, int32_t *len) {
  if ((m->omode & VXO_READS) == 0) return (int)WXENORD;
  int32_t n = 0;
  while (n < m->lrecl) {
    ssize_t r = ::read(m->fd, m->buffer + n, (size_t)(m->lrecl - n));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return (int)WXEIOERR;
    if (r == 0) break;
    n += (int32_t)r;
  }
  if (n == 0) {
    *record = nullptr;
    *len = 0;
    return (int)W_WEOF;
  }
  *record = m->buffer;
  *len = n;
  return 0;
}

int vxr_mcb_point(VX_MCB *m, const VX_POSTOK *token) {
  int64_t off = token->tag == VX_TOK_START ? 0 : vxr_token_offset(token);
  if (lseek(m->fd, (off_t)off, SEEK_SET) == (off_t)-1) return (int)WXEBDRNO;
  return 0;
}

int vxr_mcb_r2pos(VX_MCB *m, int32_t record, VX_POSTOK *token) {
  if (record <= 0) return (int)WXEBDRNO;
  vxr_token_set(token, ((int64_t)record - 1) * m->lrecl);
  return 0;
}
