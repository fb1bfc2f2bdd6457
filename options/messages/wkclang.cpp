// wkclang: closes the message library of a run environment: the directory
// (and the message files open through it) closed, the library name
// deassigned when the library assigned it, the three converters destroyed,
// the cache-node pool, the tables and the block freed, slot 2 cleared.
#include "options.h"
#include "extio.h"
#include "memory.h"

extern "C" wrcode wkclang(WTREB *reb) {
  if (!reb) return WK_ENOLIB;
  word *slot = wtrslot(reb, WTK_MSGLIB);
  WKLANG *lb = slot ? wk_lang(qp<void>(*slot)) : nullptr;
  if (!lb) return 0;
  wrcode rc = 0;
  for (int32_t i = 1; i < WK_NFILE; i++)
    if (lb->files[i].member) wkclose(&lb->files[i], lb);
  if (lb->dir && wxdclos(lb->dir) != 0) rc = WK_EFCLOSE;
  if (lb->assigned) wxdasgn(lb->libname, reb);
  wk_convfree(lb->conv25);
  wk_convfree(lb->conv28);
  wk_convfree(lb->convchosen);
  WMPOOL *pool = lb->pool, *nodes = lb->nodepool;
  memset(lb->eye, 0, 8);
  *slot = 0;
  if (nodes) wmpoold(nodes);
  if (pool) wmpoold(pool);
  return rc;
}
