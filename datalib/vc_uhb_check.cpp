// vc_uhb_check: the checks of a header read at open. "QEL FILE" at 84, a
// page size from 1,024 to 0x7fffe000, a header size of at least 512 and a
// page count of at least -1 (the file layout needs all of them).
#include "datalib.h"

extern "C" int vc_uhb_check(const WC_UHB *h) {
  if (!h) return WCEBDPTR;
  if (memcmp(h->magic, "QEL FILE", 8) != 0) return WCENOSDS;
  int32_t ps, hs, pc;
  memcpy(&ps, &h->pagesize, 4);
  memcpy(&hs, &h->hdrsize, 4);
  memcpy(&pc, &h->pagecount, 4);
  if (ps > VC_MAXPAGE) return W_ENOMEM;
  if (ps < 1024) return WCENOSDS;
  if (hs < VC_UHB_LEN || pc < -1) return WCENOSDS;
  return 0;
}
