// wkopen: opens one message file of a language block. When one more open
// file would pass the limit, the open file read least often (and at least
// once) that is not marked to open at start is closed first. The member's
// block 0 must carry the magic; its component entries fill the component
// table for the components that the directory gives to this file.
#include "options.h"
#include "extio.h"
#include "memory.h"
#include "supervisor.h"

namespace {
uint32_t be32(const uint8_t *p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }
uint16_t be16(const uint8_t *p) { return (uint16_t)(p[0] << 8 | p[1]); }
const word open_block[5] = {0x1021, 0x408, WK_BLOCK, 0, 0};
}  // namespace

extern "C" wrcode wkopen(WKFILE *file, WKLANG *lb, WTREB *reb) {
  if (!file || !lb) return WK_EFOPEN;
  int32_t ix = (int32_t)(file - lb->files);
  if (ix < 1 || ix > 95) return WK_EFOPEN;
  if (lb->nopen + 1 > lb->limit) {
    int32_t best = -1;
    for (int32_t i = 1; i <= 95; i++) {
      WKFILE *f = &lb->files[i];
      if (!f->member || (f->flags & 1) || lb->reads[i] <= 0) continue;
      if (best < 0 || lb->reads[i] < lb->reads[best]) best = i;
    }
    if (best > 0) {
      if (wkclose(&lb->files[best], lb) != 0) return WK_EFCLOSE;
      lb->reads[best] = 0;
    }
  }
  void *m = nullptr;
  int rc = wxmopen(&m, lb->dir, file->name, 8, "MESSAGE ", open_block);
  if (rc != 0) {
    wradle((wrcode)rc);
    return wrcode(0xC000980Au);
  }
  word info[16] = {0};
  if (wxinfo(m, "        ", reb, 32, 0, info) != 0 || (int32_t)info[8] <= 0) {
    wxmclos(m);
    return WK_EFINFO;
  }
  file->worklen = (int32_t)info[8];
  file->work = vmalloc_handler(lb->pool, (uint32_t)file->worklen, WM_ZERO);
  if (!file->work) {
    wxmclos(m);
    return W_ENOMEM;
  }
  file->member = m;
  file->nextseq = 0;
  uint8_t blk[WK_BLOCK];
  bool bad = wkgblk(file, 0, blk) != 0 || be32(blk) != (uint32_t)WK_MAGIC;
  uint32_t n = bad ? 0 : be32(blk + 8);
  // Entries: 20 in block 0 from offset 12, then 21 per block from offset 0.
  for (uint32_t e = 0; !bad && e < n; e++) {
    uint32_t pos;
    if (e < 20) pos = 12 + 24 * e;
    else {
      uint32_t k = e - 20;
      pos = 24 * (k % 21);
      if (k % 21 == 0 && wkgblk(file, (int32_t)(1 + k / 21), blk) != 0) {
        bad = true;
        break;
      }
    }
    const uint8_t *ent = blk + pos;
    uint16_t comp = be16(ent);
    if (comp > 1023 || lb->comps[comp].file != ix) continue;
    WKCOMP &c = lb->comps[comp];
    c.first = (int32_t)be32(ent + 4);
    c.count = (int16_t)(be32(ent + 8) & 0xFFFF);
    c.encoding = (int32_t)be32(ent + 12);
    if (lb->choosing && !lb->chosen && c.count > 0 && c.encoding != lb->session &&
        c.encoding != lb->enc25 && c.encoding != lb->enc28 && wk_needs(c.encoding, lb->session)) {
      lb->chosen = c.encoding;
      lb->convchosen = wk_convcreate(c.encoding, lb->session);
    }
  }
  if (bad) {
    wxmclos(m);
    file->member = nullptr;
    vmfree_handler(lb->pool, file->work, (uint32_t)file->worklen, 0);
    file->work = nullptr;
    return WK_EFREAD;
  }
  file->curidx = file->curtxt = file->nextseq = -1;
  lb->nopen++;
  return 0;
}
