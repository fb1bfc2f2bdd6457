// htsvrun (host vector slot 52): whether the event task has posted the
// server's shutdown ECB.
#include "../vtlocal.h"

extern "C" int htsvrun(word, word *posted) {
  if (posted) *posted = vt_tgcb()->hs.svposted;
  return 0;
}
