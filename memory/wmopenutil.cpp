// wmopenutil: opens the spill member of a memory file, a "UTILITY " member
// with a name the WORK library chooses, re-opened for update and given the
// file's spill buffers. The member services do all host file work; the
// memory file opens no file itself.
#include "wmfile.h"
#include "supervisor.h"

enum : uint32_t { WC_EERRSTATE = 0x80003818u };

extern "C" wrcode wmopenutil(void *handle) {
  WMHD *h = wm_hd(handle);
  if (!h) return WMEBDHND;
  if (h->spill) return 0;
  // The name block is made again before the library hook sees it, so that
  // what the hook fills in (the WORK libref's library) reaches the member
  // services. Without its consent the file has no WORK member: its records
  // beyond the fourth are refused.
  wmf_name(h);
  if (wmf_libhook(h) != 0) return WMEBDBUF;
  WC_OPENREQ req;
  memset(&req, 0, sizeof req);
  req.member = reinterpret_cast<WC_MEMBER *>(h->name);
  req.mode = 2;
  req.task = h->reb;
  req.pagesize = (word)h->recsize;
  wzxdevq(&req.datarep[0], 0);
  word limits[WCV_COUNT];
  int rc = wcvfout(&req, limits);
  if (rc) return rc;
  void *lf = nullptr;
  rc = wcopen(&lf, &req);
  if (rc) return rc;
  h->spill = static_cast<WCLF *>(lf);
  rc = wcreopn(h->spill, 8);
  if (rc == 0) {
    int out = 0;
    rc = wccnob(h->spill, h->spillbufs, &out);
    if (rc == 0) {
      h->spill->granted = h->spillbufs;
      if (h->spill->member) h->spill->member->bufcount = h->spillbufs;
      return 0;
    }
  } else if (((uint32_t)rc & W_RCMASK) == (WC_EERRSTATE & W_RCMASK)) {
    return rc;
  }
  wcclose(h->spill, 1);
  h->spill = nullptr;
  return rc;
}
