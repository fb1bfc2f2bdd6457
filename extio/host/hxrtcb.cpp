// hxrtcb: the retry of a write that a full device or quota stopped, called
// by the out-of-resources handler after the components released what they
// could. The request is moved past every byte written; when the whole
// length is written its result is the count and the answer 1 (settled),
// else the result stays -1 and the answer is 0.
#include "hxdisk.h"
#include <errno.h>
#include <unistd.h>

extern "C" uint32_t hxrtcb(void *request) {
  HX_WRETRY *r = (HX_WRETRY *)request;
  if (!r) return 0;
  int32_t total = 0;
  while (r->length > 0) {
    ssize_t w;
    do w = write(r->fd, r->buffer, (size_t)r->length);
    while (w < 0 && errno == EINTR);
    if (w <= 0) return 0;
    r->buffer = (const char *)r->buffer + w;
    r->length -= (int32_t)w;
    total += (int32_t)w;
  }
  r->result = total;
  return 1;
}
