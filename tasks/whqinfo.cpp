// Describes a queue in six words: owner, fixed length, maximum count,
// unconsumed messages, send handles, receive handles.
#include "whlocal.h"

extern "C" int whqinfo(word id, word *info) {
  WHQUEUE *q = whvqid(id);
  if (!q) return WHENOQUE;
  word w[6] = {q->owner, q->fixlen, q->maxcnt, q->count, q->nsend, q->nrecv};
  memcpy(info, w, sizeof w);
  return 0;
}
