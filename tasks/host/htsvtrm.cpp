// htsvtrm (host vector slot 53): the server's shutdown ECB is unregistered.
#include "../vtlocal.h"

extern "C" int htsvtrm(void) {
  WTTGCB *tg = vt_tgcb();
  tg->hs.svecb = nullptr;
  tg->hs.svposted = 0;
  return 0;
}
