// Receives on a handle: the urgent list first, then the normal one. With
// nothing ready the caller waits (wait flag), is posted later (an ECB) or
// is told at once (0x5001).
#include "whlocal.h"

extern "C" int whrecv(word handle, WHDESC *d, word flags, WTECB *ecb) {
  WHHANDLE *h = whvqhnd(handle);
  if (!h || !(h->mode & WHO_RECV)) return WHEBDHND;
  bool got = false;
  int rc = wh_get_message(h, &h->queue->urgent, &h->upos, d, flags, &got);
  if (!got && (h = whvqhnd(handle)))
    rc = wh_get_message(h, &h->queue->normal, &h->npos, d, flags, &got);
  if (got || !h) {
    if (!h && !got) rc = WHEBDHND;
    if (ecb) wtgpost(ecb, (wrcode)rc);
    return rc;
  }
  if (!(flags & WHF_WAIT)) {
    if (!ecb) return WHWNORDY;
    return wh_add_recv_wait(h, d, flags, ecb);
  }
  WTECB done;
  memset(&done, 0, sizeof done);
  rc = wh_add_recv_wait(h, d, flags, &done);
  if (rc) return rc;
  WTECB *list[1] = {&done};
  int index = 0;
  int wrc = wtgwait(&index, 1, 1, list);
  if (wrc) return wrc;
  rc = (int)done.code;
  if (ecb) wtgpost(ecb, (wrcode)rc);
  return rc;
}
