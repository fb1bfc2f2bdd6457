// hc_page_offset: where page p of a member file begins. The header's own
// header-size field decides where the pages start; without a header image
// the default header area is assumed.
#include "hcdisk.h"

int64_t hc_page_offset(const WCPF *m, int32_t page) {
  int64_t hdr = m->header && m->header->hdrsize > 0 ? m->header->hdrsize : VC_HDRAREA;
  return hdr + (int64_t)(page - 1) * m->pagesize;
}
