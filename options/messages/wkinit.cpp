// wkinit: set-up of the message library: the message-buffer pool (GCB word
// 39: 510-byte buffers, 5 per extent), then the library of the kernel run
// environment.
#include "vy.h"

extern "C" int wkinit(void) {
  WMPOOL *p = nullptr;
  if (vmkpool(&p, 5 * WK_MSGBUF, 5 * WK_MSGBUF, 0, nullptr, WK_MSGBUF) != 0 || !p)
    return (int)W_ENOMEM;
  gcb_word(GCB_MSGPOOL) = qw(p);
  WTTGCB *tg = vt_tgcb();
  return (int)wkslang(tg ? tg->kernelreb : nullptr);
}
