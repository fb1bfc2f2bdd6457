// Stores a value in a resource slot; the key is not checked.
#include "vtlocal.h"

extern "C" int wtrsset(WTREB *r, word key, word value) {
  *wtrslot(r, key) = value;
  return 0;
}
