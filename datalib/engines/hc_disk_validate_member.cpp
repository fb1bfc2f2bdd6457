// hc_disk_validate_member: after an open, compares the member file's size
// with what its header says. A file shorter than its pages gives message
// 17/123 with the member identity and the warning 0x40383c; when the header
// is in this machine's representation (or of version 6) its page count is
// lowered to the whole pages present. A file that holds only its header is
// a member of no pages, not a short one. A size that cannot be had passes.
#include "hcdisk.h"
#include "extio.h"

extern "C" int hc_disk_validate_member(WCPF *m, WC_UHB *h) {
  if (!m || !h || !m->mpath || m->mpathlen <= 0) return WCEBDPTR;
  if (h->pagecount <= 0 || h->pagesize <= 0) return 0;
  HX_STATREC st;
  if (hx_disk_stat(m->mpath, m->mpathlen, &st) != 0) return 0;
  int64_t hdr = h->hdrsize > 0 ? h->hdrsize : VC_HDRAREA;
  if (st.size >= hdr + (int64_t)h->pagesize * h->pagecount) return 0;
  char id[64];
  memcpy(id, m->identity, sizeof id);
  VC_GCB *g = vc_gcb();
  if (g && g->namedisp) g->namedisp(nullptr, id, id);
  if (yp_mlog_fn f = yp_slot<yp_mlog_fn>(YP_SMLOG)) f(17, 123, (word)64, qw(id));
  int kind = m->library && m->library->engine >= 0 && m->library->engine < VC_NENGINES
                 ? hc_engines[m->library->engine].hdrkind
                 : VC_HDR_CURRENT;
  if ((g && wzxrdif(h->rep, g->native, WC_UHB_mask) == 0) || kind == VC_HDR_V6)
    h->pagecount = st.size > hdr ? (int32_t)((st.size - hdr) / h->pagesize) : 0;
  return (int)0x40383Cu;
}
