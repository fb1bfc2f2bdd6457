// wkslang: opens the message library for a run environment. Option MSG
// names it: a value shorter than 8 characters is a libref that must exist,
// a longer one a path that is assigned under a generated name with device
// "MESSAGE ". The library's "MSGDIR" member says which file holds each
// component; the files marked to open at start are opened now. A failure
// closes what was made, so that the environment is left without a block.
#include "options.h"
#include "extio.h"
#include "memory.h"
#include "supervisor.h"
#include "util.h"

namespace {
uint16_t be16(const uint8_t *p) { return (uint16_t)(p[0] << 8 | p[1]); }
const word open_block[5] = {0x1021, 0x408, WK_BLOCK, 0, 0};

// Reads the directory member into dir (3,212 bytes from 7 records).
wrcode read_dir(WKLANG *lb, uint8_t *dir) {
  void *m = nullptr;
  if (wxmopen(&m, lb->dir, "MSGDIR", 6, "MESSAGE ", open_block) != 0) return WK_EDIRMEM;
  int32_t got = 0;
  wrcode rc = 0;
  while (got < WK_DIRBYTES) {
    void *rec = nullptr;
    int32_t len = 0;
    if (wxread(m, &rec, &len, nullptr) != 0 || len <= 0) {
      rc = WK_EDIRREAD;
      break;
    }
    int32_t take = len < WK_DIRBYTES - got ? len : WK_DIRBYTES - got;
    memcpy(dir + got, rec, (size_t)take);
    got += take;
  }
  if (wxmclos(m) != 0 && rc == 0) rc = WK_EDIRCLOSE;
  return rc;
}

wrcode open_library(WTREB *reb, WKLANG *lb) {
  // Option MSG, in new memory.
  char *value = nullptr;
  int32_t vlen = 0;
  wrcode q = wyrcget("MSG", 3, 0, 0, WYR_GET_MEMORY, &value, &vlen, reb);
  if ((q != 0 && q != WYWDEFVL) || !value) {
    if (value) wyrfree(reb, value);
    wradle(q ? q : WK_EOPTION);
    return wrcode(0xC0009801u);
  }
  // The converters into the session encoding.
  lb->session = wk_session();
  lb->enc25 = ZN_ENC_UTF16LE;
  lb->enc28 = ZN_ENC_ASCII;
  lb->conv25 = wk_convcreate(ZN_ENC_UTF16LE, lb->session);
  lb->conv28 = wk_convcreate(ZN_ENC_ASCII, lb->session);
  // A libref, or a path assigned under a generated name.
  while (vlen > 0 && value[vlen - 1] == ' ') vlen--;
  int32_t lead = 0;
  while (lead < vlen && value[lead] == ' ') lead++;
  memset(lb->libname, ' ', 8);
  int rc;
  if (vlen - lead < 8) {
    memcpy(lb->libname, value + lead, (size_t)(vlen - lead));
    rc = vlen - lead > 0 ? wxexstl(lb->libname, reb) : WX_NOREF;
  } else {
    rc = wxasgn(lb->libname, reb, "MESSAGE ", value + lead, vlen - lead, nullptr);
    if (rc == 0) lb->assigned = 1;
  }
  wyrfree(reb, value);
  if (rc != 0) return WK_EASSIGN;
  if (wxdopen(&lb->dir, lb->libname, reb) != 0) {
    lb->dir = nullptr;
    return WK_EDIROPEN;
  }
  uint8_t dir[WK_DIRBYTES];
  wrcode d = read_dir(lb, dir);
  if (d != 0) return d;
  for (int32_t c = 0; c < WK_NCOMP; c++) {
    uint16_t f = be16(dir + 2 * c);
    lb->comps[c].file = (int16_t)(f >= 1 && f <= 95 ? f : 0);
  }
  for (int32_t i = 0; i < WK_NFILE; i++) {
    const uint8_t *r = dir + 2048 + 12 * i;
    WKFILE &f = lb->files[i];
    memcpy(f.name, r, 8);
    f.flags = be16(r + 8);
    f.version = be16(r + 10);
    f.curidx = f.curtxt = f.nextseq = -1;
  }
  if (lb->files[0].version != WK_DIRVERSION) return WK_EVERSION;
  lb->choosing = 1;
  for (int32_t i = 1; i <= 95; i++)
    if ((lb->files[i].flags & 1) && wkopen(&lb->files[i], lb, reb) != 0) {
      lb->choosing = 0;
      return WK_EFOPEN;
    }
  lb->choosing = 0;
  wtsini(&lb->sem);
  lb->seminit = 1;
  double up = 0;
  if (wyrnget("MSGCASE", 7, 0, 0, 0, &up, reb) == 0 && up != 0) lb->upcase = 1;
  return 0;
}
}  // namespace

extern "C" wrcode wkslang(WTREB *reb) {
  if (!reb) return WK_ENOLIB;
  word *slot = wtrslot(reb, WTK_MSGLIB);
  if (!slot) return WK_ENOLIB;
  if (wk_lang(qp<void>(*slot))) wkclang(reb);
  WMPOOL *pool = nullptr, *nodes = nullptr;
  if (wmrpc(&pool, 32768, 8192, 0, reb) != 0 || !pool) return W_ENOMEM;
  WKLANG *lb = (WKLANG *)vmalloc_handler(pool, sizeof(WKLANG), WM_ZERO);
  if (!lb || wmrpcf(&nodes, sizeof(WKNODE), 80, 80, 0, reb) != 0 || !nodes) {
    wmpoold(pool);
    return W_ENOMEM;
  }
  qel_eye_set(lb->eye, "WKLANG  ", 8);
  lb->pool = pool;
  lb->nodepool = nodes;
  lb->cachesize = WK_CACHESIZE;
  lb->limit = WK_OPENLIMIT;
  *slot = qw(lb);
  wrcode rc = open_library(reb, lb);
  if (rc != 0) wkclang(reb);
  return rc;
}
