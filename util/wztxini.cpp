// wztxini: start-up of the transcoding block (utilities' early set-up): the
// copies of the encoding, locale and group tables (rows 24 and 26 marked
// 0x2), the session locale 34, the defaults of the settings and counters,
// then vztxini's encodings and tables.
#include "vztx.h"
#include "supervisor.h"

static_assert(sizeof(WZTXGCB) <= VV_ROOM_TXGCB * 4, "the transcoding block outgrew its room");

extern "C" void wztxini(void) {
  WZTXGCB *b = vztx_gcb();
  if (!b) return;
  const VZTX_TABLES &t = vztx_encodings_tables;
  memcpy(b->einfo, t.einfo.addr, (size_t)t.einfo.size);
  memcpy(b->loc2encode, t.loc2encode.addr, (size_t)t.loc2encode.size);
  memcpy(b->wu_plat, t.wu_plat.addr, (size_t)t.wu_plat.size);
  b->einfo[WZTX_UTF16BE].flags |= WZTX_FUNIC;
  b->einfo[WZTX_UTF32BE].flags |= WZTX_FUNIC;
  b->locale = 34;
  memset(b->sessionname, 0, sizeof b->sessionname);
  b->compatind = 2;
  memset(b->tranopt, 0, sizeof b->tranopt);
  b->euro = 'E';
  memcpy(b->dateorder, "MDY", 3);
  memcpy(b->unit, "In", 2);
  b->cachestamp = 0;
  b->cachesize = WZTX_CACHESIZE;
  b->catalogloads = 0;
  b->cachelookups = 0;
  vztxini();
  b->session3 = b->external;
  const WZTX_EINFO *r = vztxerow(b->einfo, b->external);
  if (r) memcpy(b->sessionname, r->shortname.t, 4);
}
