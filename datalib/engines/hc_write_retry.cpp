// hc_write_retry: the retry routine a failed write hands to the
// out-of-resources road. It writes the same bytes again at their own
// offset, so that a partial earlier attempt never shifts them.
#include <unistd.h>
#include "hcdisk.h"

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
