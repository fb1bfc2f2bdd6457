// Selects over receive handles: one ready suffices, or with flag bit 2
// every one must be ready. On return (or when the ECB is posted) the array
// holds the ready handles and 0 in every other entry.
#include "whlocal.h"

extern "C" int whslct(word n, word *handles, word flags, WTECB *ecb) {
  word needed = (flags & WHF_ALL) ? n : 1;
  int rc = 0;
  word ready = 0;
  for (word i = 0; i < n; i++) {
    WHHANDLE *h = whvqhnd(handles[i]);
    if (!h || !(h->mode & WHO_RECV)) {
      handles[i] = 0;
      rc = WHEBDHND;
    } else if (whvalmg(h)) {
      ready++;
    }
  }
  if (rc) return rc;
  bool wait = flags & WHF_WAIT;
  if (ready == 0 && !wait && !ecb) {
    for (word i = 0; i < n; i++) handles[i] = 0;
    return WHWNORDY;
  }
  if (ready >= needed || (ready && !wait && !ecb)) {
    wrcode code = 0;
    wh_slct_rewrite(n, handles, flags, &code);
    if (ready >= needed) {
      if (ecb) wtgpost(ecb, 0);
      return 0;
    }
    return WHWSOME;
  }
  if (!wait) return wh_add_slct_wait(n, handles, flags, ecb, needed);
  WTECB done;
  memset(&done, 0, sizeof done);
  rc = wh_add_slct_wait(n, handles, flags, &done, needed);
  if (rc) return rc;
  WTECB *list[1] = {&done};
  int index = 0;
  int wrc = wtgwait(&index, 1, 1, list);
  if (wrc) return wrc;
  rc = (int)done.code;
  if (ecb) wtgpost(ecb, (wrcode)rc);
  return rc;
}
