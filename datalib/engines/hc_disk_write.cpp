// hc_disk_write: writes a run of consecutive pages from one data area with
// one transfer, seeking only when the descriptor does not stand at the first
// page. A failed or short write gets one pass through the out-of-resources
// road (disk space), whose retry writes the same bytes again at the pages'
// own offset. When that fails too the failure is reported, file flag 0x20
// set and the run's pages are no longer counted as modified.
//
// Only an output file is ever cut or deleted: it is cut back to the start
// of the failed run before the retry, then to the whole pages it holds, and
// deleted (the member made unusable) when the run began at page 1. A member
// file opened for update holds pages the run never touched: it is left as
// it is, and its header loses only the pages of the run it counted last.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>
#include "hcdisk.h"

namespace {

struct HC_WRETRY {
  int fd;
  char *data;
  int64_t len;
  int64_t at;      // byte offset of the run's first page
  int64_t result;  // bytes written, or -1
  int err;
};

uint32_t hc_write_retry(void *arg) {
  HC_WRETRY *r = (HC_WRETRY *)arg;
  int64_t done = 0;
  int err = lseek(r->fd, (off_t)r->at, SEEK_SET) == (off_t)r->at ? 0 : errno;
  if (!err) err = hc_page_io(r->fd, r->data, r->len, true, &done);
  if (!err && done == r->len) {
    r->result = r->len;
    return 1;
  }
  r->result = -1;
  r->err = err ? err : EIO;
  return 0;
}

bool hc_disk_full(int e) { return e == ENOSPC || e == EDQUOT || e == EFBIG; }

void hc_written(WCPF *m, WCBC *first, int32_t page, int32_t count) {
  int32_t n = 0;
  for (WCBC *c = first; c && n < count; c = c->chain, n++) c->state &= ~WCBC_MODIFIED;
  m->epos = page + count;
  if (m->epos > m->extent + 1) m->extent = m->epos - 1;
}

// The run's pages are given up: not modified any more, and the header's
// page count no longer counts the last of them it counted.
void hc_give_up(WCPF *m, WCBC *first, int32_t count) {
  int32_t n = 0;
  for (WCBC *c = first; c && n < count; c = c->chain, n++) {
    c->state &= ~WCBC_MODIFIED;
    if (m->header && m->header->pagecount == c->page && c->page > 0) {
      m->header->pagecount--;
      m->fflags |= WCPF_F_DIRTY;
    }
  }
}

}  // namespace

extern "C" int hc_disk_write(void *file, WCBC *first, char *data, int32_t page, int32_t count) {
  HC_FCB *b = hc_fcb(file);
  WCPF *m = b ? b->member : nullptr;
  if (!m || !data || page < 1 || count < 1 || m->pagesize <= 0) return WCEBDPTR;
  int64_t want = (int64_t)count * m->pagesize, at = hc_page_offset(m, page), done = 0;
  if (m->epos != page && lseek(b->fd, (off_t)at, SEEK_SET) != (off_t)at) {
    m->epos = -1;
    return WCEIOERR;
  }
  bool split = hc_split_io();
  if (split) wtsplit();
  int err = hc_page_io(b->fd, data, want, true, &done);
  if (split) wtjoin();
  if (!err && done == want) {
    hc_written(m, first, page, count);
    return 0;
  }
  if (!err) err = EIO;
  m->epos = -1;
  bool output = (m->mode & WC_OUTPUT) != 0;
  bool cut = true;
  if (output && done > 0)
    cut = ftruncate(b->fd, (off_t)at) == 0 && lseek(b->fd, 0, SEEK_END) >= 0;
  if (cut) {
    HC_WRETRY r = {b->fd, data, want, at, -1, err};
    varthnc(VA_RKDISK, VA_HKDATALIB | VA_HKEXTIO, hc_write_retry, &r);
    if (r.result == want) {
      hc_written(m, first, page, count);
      return 0;
    }
    m->epos = -1;
    if (output) m->highest = page - 1;
  }
  m->fflags |= WCPF_F_WFAIL;
  hc_give_up(m, first, count);
  // What the file holds now: whole pages after the header area.
  struct stat st;
  int64_t hdr = hc_page_offset(m, 1);
  int32_t whole = m->extent;
  if (fstat(b->fd, &st) == 0) whole = st.st_size > hdr ? (int32_t)((st.st_size - hdr) / m->pagesize) : 0;
  m->extent = whole;
  int rc = hc_disk_full(err) ? (int)WCENOSPC : (int)WCEIOERR;
  if (!output) return rc;
  if (m->header) {
    m->header->pagecount = whole;
    m->fflags |= WCPF_F_DIRTY;
  }
  if (rc == (int)WCENOSPC) hc_disk_truncate(b, whole);
  if (page == 1) {
    const HC_ROW *row = m->library ? m->library->row : nullptr;
    const char *p = m->opath ? m->opath : m->mpath;
    int32_t plen = m->opath ? m->opathlen : m->mpathlen;
    if (row && row->del && p) row->del(p, plen, 0, 0);
    m->fflags |= WCPF_F_ODEL;
    m->status |= WCPF_S_UNUSABLE;
  }
  return rc;
}
