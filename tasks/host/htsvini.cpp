// htsvini (host vector slot 51): a server registers its shutdown ECB, the
// fifth word of the argument. On a shutdown request the event task posts it
// instead of notifying the main image, and the shutdown timer allows the
// server 60 seconds.
#include "../vtlocal.h"

extern "C" int htsvini(word *arg) {
  WTTGCB *tg = vt_tgcb();
  if (!arg) return 0;
  tg->hs.svposted = 0;
  tg->hs.svecb = qp<WTECB>(arg[4]);
  return 0;
}
