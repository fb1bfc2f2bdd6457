// vc_write_uhb: writes a member header through the library's engine. A
// current header (kind 1) gets its earlier-form representation filled when
// empty; in this machine's representation it is written as it is, in any
// other a converted copy is written. Offset 328 then holds the creation
// datetime as written.
#include "vcuhb.h"

extern "C" int vc_write_uhb(VC_PDI *pdi, void *file, WC_UHB *header, int32_t len, int kind) {
  VC_GCB *g = vc_gcb();
  const HC_ROW *row = vc_row(pdi);
  if (!g || !header) return WCEBDPTR;
  if (!row || !row->write_uhb) return WCEBDLIB;
  if (kind != VC_HDR_CURRENT) return row->write_uhb(file, header, len);
  if (len < 0 || len > VC_UHB_LEN) return WCEBDPTR;
  if (header->rep0[0] == 0) wzxv928(header->rep, header->rep0, 0, 0);
  if (wzxrdif(header->rep, g->native, WC_UHB_mask) == 0) {
    int rc = row->write_uhb(file, header, len);
    memcpy(header->rawcreated, header->created, 8);
    return rc;
  }
  alignas(8) WC_UHB copy;
  memcpy(&copy, header, sizeof copy);
  int rc = vc_convert_uhb(&copy, g->native, header->rep);
  if (rc) return rc;
  rc = row->write_uhb(file, &copy, len);
  int32_t size = 8;
  int at = vc_created_at(header->rep, &size);
  memcpy(header->rawcreated, (const uint8_t *)&copy + at, (size_t)size);
  return rc;
}
