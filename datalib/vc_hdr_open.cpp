// vc_hdr_open: the member header at the first open of a member file. The
// image comes from the header pool; an existing member's header is read and
// checked, a new member's is built and written at once. The engine's member
// check may find the file shorter than its header: *shortfile is then set.
#include "vcuhb.h"
#include "vcint.h"

extern "C" int vc_hdr_open(WCPF *m, WC_OPENREQ *req, int *shortfile) {
  VC_GCB *g = vc_gcb();
  if (!g || !m || !req || !m->library) return WCEBDPTR;
  VC_PDI *pdi = m->library;
  if (pdi->engine < 0 || pdi->engine >= VC_NENGINES) return WCEBDLIB;
  if (hc_engines[pdi->engine].hdrkind != VC_HDR_CURRENT) return WCEHDRV6;
  WC_UHB *h = (WC_UHB *)vc_take(g->hdrpool, sizeof(WC_UHB));
  if (!h) return W_ENOMEM;
  m->header = h;
  memcpy(h->rep, req->datarep, 24);
  int rc;
  if (m->mode & WC_OUTPUT) {
    rc = vc_uhb_new(h, req, pdi->engine, vc_memtype_to_idx(req->member->type),
                    (const VC_LIBOPTS *)m->options, g->native);
    if (rc) return rc;
    rc = vc_write_uhb(pdi, m->efile, h, VC_UHB_LEN, VC_HDR_CURRENT);
    if (rc) return rc;
    m->fflags &= ~WCPF_F_DIRTY;
  } else {
    rc = vc_read_uhb(pdi, m->efile, h, VC_UHB_LEN, VC_HDR_CURRENT);
    if (rc) return rc;
    rc = vc_uhb_check(h);
    if (rc) return rc;
    req->pagesize = (word)h->pagesize;
    memcpy(req->encrypt, h->cipher, 8);
    const HC_ROW *row = vc_row(pdi);
    if (row && row->validate_member) {
      rc = row->validate_member(m, h);
      if ((rc & 0xFFFF) == 0x383c) {
        req->pagecount = (word)h->pagecount;
        if (m->mode & WC_UPDATE) m->fflags |= WCPF_F_DIRTY;
        if (shortfile) *shortfile = 1;
      } else if (rc) {
        return rc;
      }
    }
  }
  m->pagesize = h->pagesize;
  m->highest = h->pagecount == -1 ? 0 : h->pagecount;
  return 0;
}
