// Hands out the next dynamic resource key: four arrays of 25, 150, 900 and
// 5,400 slots, allocated when needed.
#include "vtlocal.h"

extern "C" int wtrscrt(WTREB *r, word *key, word value, wtr_cleanup_fn routine) {
  word k = r->nextkey++;
  if (k >= r->keylimit) {
    if (r->narrays >= WTR_NARRAYS) {
      r->nextkey--;
      return W_ENOMEM;
    }
    word a = r->narrays + 1;
    word *arr = (word *)vmalloc_handler(r->pool, r->nextsize * 4, 0);
    if (!arr) {
      r->nextkey--;
      return W_ENOMEM;
    }
    r->narrays = a;
    r->arrays[a] = arr;
    k = a << 16;
    r->keylimit = k + r->nextsize;
    r->nextsize *= 6;
    r->nextkey = k + 1;
  }
  *wtrslot(r, k) = value;
  *key = k;
  if (routine) {
    wtr_cleanup_fn prev;
    int rc = wtrscln(r, k, routine, &prev);
    if (rc) return rc;
  }
  return 0;
}
