// Fixed records of a member file opened by wxmopen (VX_MCB), read, located
// and positioned by byte offset: what the message library reads through
// wxread, wxr2pos and wxpoint. The last record of a file may be short;
// 2049 at the end of the file.
#include "vxrec.h"
#include <errno.h>
#include <string.h>
#include <unistd.h>

// Records are served from a buffer of whole records filled by one read where
// the file allows, so that a small file (the message directory, a message
// file) costs one read instead of one a record; a position inside the
// buffer is reached without a seek.
int vxr_mcb_read(VX_MCB *m, void **record, int32_t *len) {
  if ((m->omode & VXO_READS) == 0) return (int)WXENORD;
  if (m->buflen - m->bufpos < m->lrecl) {
    int32_t keep = m->buflen - m->bufpos;
    if (keep > 0 && m->bufpos > 0) memmove(m->buffer, m->buffer + m->bufpos, (size_t)keep);
    m->bufoff += m->bufpos;
    m->bufpos = 0;
    m->buflen = keep;
    // Fill the buffer; short reads go on until a record is whole or the
    // file ends.
    while (m->buflen < m->bufcap) {
      ssize_t r = ::read(m->fd, m->buffer + m->buflen, (size_t)(m->bufcap - m->buflen));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return (int)WXEIOERR;
      if (r == 0) break;
      m->buflen += (int32_t)r;
      if (m->buflen >= m->lrecl) break;
    }
  }
  int32_t n = m->buflen - m->bufpos;
  if (n > m->lrecl) n = m->lrecl;
  if (n <= 0) {
    *record = nullptr;
    *len = 0;
    return (int)W_WEOF;
  }
  *record = m->buffer + m->bufpos;
  *len = n;
  m->bufpos += n;
  return 0;
}

int vxr_mcb_point(VX_MCB *m, const VX_POSTOK *token) {
  int64_t off = token->tag == VX_TOK_START ? 0 : vxr_token_offset(token);
  if (off >= m->bufoff && off <= m->bufoff + m->buflen) {
    m->bufpos = (int32_t)(off - m->bufoff);
    return 0;
  }
  if (lseek(m->fd, (off_t)off, SEEK_SET) == (off_t)-1) return (int)WXEBDRNO;
  m->bufoff = off;
  m->bufpos = m->buflen = 0;
  return 0;
}

int vxr_mcb_r2pos(VX_MCB *m, int32_t record, VX_POSTOK *token) {
  if (record <= 0) return (int)WXEBDRNO;
  vxr_token_set(token, ((int64_t)record - 1) * m->lrecl);
  return 0;
}
