// hc_disk_read_page: reads a run of consecutive pages into one data area
// with one transfer. No seek is made when the descriptor already stands at
// the first page. A failed seek or read gives WCEIOERR and forgets the
// position; a read that meets the end of the file gives W_EEOF. Every
// buffer block of the chain leaves without its I/O-in-progress bit.
#include <unistd.h>
#include "hcdisk.h"

extern "C" int hc_disk_read_page(void *file, WCLF *, WCBC *first, char **data, int32_t page,
                                 int32_t count, word) {
  HC_FCB *b = hc_fcb(file);
  WCPF *m = b ? b->member : nullptr;
  int rc = 0;
  if (!m || !data || !*data || page < 1 || count < 1 || m->pagesize <= 0) rc = WCEBDPTR;
  int64_t want = rc ? 0 : (int64_t)count * m->pagesize, got = 0;
  if (!rc && m->epos != page) {
    int64_t at = hc_page_offset(m, page);
    if (lseek(b->fd, (off_t)at, SEEK_SET) != (off_t)at) rc = WCEIOERR;
  }
  if (!rc) {
    m->iocount++;
    bool split = hc_split_io();
    if (split) wtsplit();
    int err = hc_page_io(b->fd, *data, want, false, &got);
    if (split) wtjoin();
    if (err) rc = WCEIOERR;
    else if (got < want) rc = W_EEOF;
  }
  if (m && rc) m->epos = -1;
  bool cipher = !rc && m->header && m->header->cipher[0] != 0 && m->header->cipher[0] != ' ';
  int32_t n = 0;
  for (WCBC *c = first; c && n < count; c = c->chain, n++) {
    c->state &= ~WCBC_INIO;
    if (rc) continue;
    if (m->header && m->header->pagecount == 0) {
      if (c->page > m->highest) m->highest = c->page;
      if (c->page > m->extent) m->extent = c->page;
    }
    if (cipher) c->pageflags |= WCBC_ENCIPHERED;
  }
  if (!rc) m->epos = page + count;
  return rc;
}
