// vc_read_uhb: reads a member header through the library's engine. A current
// header (kind 1) is checked and converted: one of the older layout is moved
// into the current one, a representation the caller preset wins, the fields
// are converted to this machine's representation when the service says so,
// the creation datetime as stored is kept at 328. A representation this
// system cannot handle, or a non-zero byte 9 or 11: 0x80403835.
#include "vcuhb.h"

static const char vc_magic_ascii[8] = {'Q', 'E', 'L', ' ', 'F', 'I', 'L', 'E'};
static const unsigned char vc_magic_ebcdic[8] = {0xD8, 0xC5, 0xD3, 0x40, 0xC6, 0xC9, 0xD3, 0xC5};

extern "C" int vc_read_uhb(VC_PDI *pdi, void *file, WC_UHB *header, int32_t len, int kind) {
  VC_GCB *g = vc_gcb();
  const HC_ROW *row = vc_row(pdi);
  if (!g || !header) return WCEBDPTR;
  if (!row || !row->read_uhb) return WCEBDLIB;
  if (kind == VC_HDR_CURRENT && len < VC_UHB_LEN) return WCENOSDS;
  uint8_t saved[24];
  memcpy(saved, header->rep, sizeof saved);
  int rc = row->read_uhb(file, header, len);
  if (rc) return rc;
  if (kind != VC_HDR_CURRENT) return 0;
  if (memcmp(header->magic, vc_magic_ascii, 8) != 0 && memcmp(header->magic, vc_magic_ebcdic, 8) != 0)
    vc_uhb_from_older(header);
  if (saved[0] != 0) memcpy(header->rep, saved, sizeof saved);
  int convert = wzxv829(header->rep0, header->rep, 0, 0);
  int32_t size = 8;
  int at = vc_created_at(header->rep, &size);
  uint8_t kept[8] = {};
  memcpy(kept, (const uint8_t *)header + at, (size_t)size);
  if (convert) {
    rc = vc_convert_uhb(header, header->rep, g->native);
    if (rc) return rc;
  }
  memcpy(header->rawcreated, kept, sizeof kept);
  memset((uint8_t *)header + 72, 0, 4);
  if (wzxncap(header->rep, 0, 0) || header->b9 || header->b11) return WCEBDREP;
  return 0;
}
