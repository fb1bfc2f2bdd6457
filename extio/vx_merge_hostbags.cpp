// vx_merge_hostbags: completes a new bag from an old one. Each of the
// record and open fields that is 0 in the new bag takes the old bag's value;
// the printer fields (DEST, OPT, MAIL, COPIES) belong to the new bag alone.
#include "extio.h"

extern "C" int vx_merge_hostbags(const HX_BAG *oldb, HX_BAG *newb) {
  if (!oldb || !newb) return (int)WXEIOERR;
  auto take = [](auto &n, const auto &o) {
    if (n == 0) n = o;
  };
  take(newb->blksize, oldb->blksize);
  take(newb->lrecl, oldb->lrecl);
  take(newb->recfm, oldb->recfm);
  take(newb->flags, oldb->flags);
  take(newb->termstr, oldb->termstr);
  take(newb->disp, oldb->disp);
  take(newb->encoding, oldb->encoding);
  take(newb->spare, oldb->spare);
  take(newb->bufpipe, oldb->bufpipe);
  take(newb->qeltrace, oldb->qeltrace);
  return 0;
}
