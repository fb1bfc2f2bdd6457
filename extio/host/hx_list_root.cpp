// The root and the listing of its entries.
#include "hxfiles.h"

extern "C" int hx_list_root(char *buf, int *len, void *reb, word flags, HX_DLIST **list, int *count) {
  hx_get_root(buf, len);
  return hx_get_list("/", 1, reb, flags, list, count);
}
