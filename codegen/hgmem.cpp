// The stream's memory: the block that holds the statement table and the
// data (from the REB's pool), the code buffers (host mappings of their own),
// the cell pools of generation, the trim after generation and the release
// at close.
#include "vg.h"
#include "memory.h"
#include "tasks.h"

constexpr uint32_t VG_CHAINSIZE = 16384;
constexpr uint32_t VG_MARGIN = 1024;

static uint32_t page_round(uint32_t n) {
  uint32_t pg = 4096;
  return (n + pg - 1) & ~(pg - 1);
}

// The first code buffer takes the extra code bytes (and the ICNT stores),
// rounded up to whole pages, at least the margin one instruction may need.
wrcode hggtmem(VGROOT *root) {
  root->stats = nullptr;
  root->statslen = 0;
  uint32_t code = root->extra[0];
  if (root->dflags & 0x10) code += 6 * root->icount;
  WMPOOL *pool = root->reb ? root->reb->pool : nullptr;
  if (!pool) return (wrcode)0x80000803u;
  root->mem = (uint8_t *)vmalloc_handler(pool, root->memsize, WM_KEEPL);
  if (!root->mem) return (wrcode)0x80000803u;
  root->codemapsize = page_round(code < VG_MARGIN ? VG_MARGIN : code);
  root->codemap = hgcodemap(root->codemapsize);
  if (!root->codemap) return (wrcode)0x80000803u;
  root->buf0.next = nullptr;
  root->buf0.first = root->codemap;
  root->buf0.end = root->codemap + root->codemapsize;
  root->cstart = root->istart = root->pos = root->codemap;
  root->bufend = root->buf0.end;
  wrcode rc = wmtpcf(&root->cellpool, sizeof(VGOPND), 50, 50, 0, (void *)1);
  if (rc) return rc;
  return wmtpcf(&root->parmpool, 3 * sizeof(word), 30, 30, 0, (void *)1);
}

wrcode hgcginit(VGROOT *root) {
  root->ibounds[0] = 2147483647.0;
  root->ibounds[1] = -2147483648.0;
  return 0;
}

VGBUFD *vg_check_buffer(VGROOT *root, VGBUFD *cur, int listing) {
  if (root->bufend - root->istart > (ptrdiff_t)(VG_MARGIN - 1)) return cur;
  uint8_t *nb = hgcodemap(VG_CHAINSIZE);
  if (!nb) return nullptr;
  VGSTMT *table = (VGSTMT *)(void *)root->mem;
  VGBUFD *d = (VGBUFD *)(void *)nb;
  cur->next = d;
  cur->laststmt = table + root->stmtcount - 1;
  d->next = nullptr;
  d->first = nb + sizeof(VGBUFD);
  d->end = nb + VG_CHAINSIZE;
  d->firststmt = table + root->stmtcount - 1;
  d->laststmt = nullptr;
  root->pos = root->istart;
  if (listing) vg_log(root, " -- Switch to new Buffer -- ");
  emitbr(root, O_JMP, 0, d->first, 0);
  root->istart = root->pos = d->first;
  root->bufend = d->end;
  return d;
}

// The block holds only the statement table and the data, sized exactly, and
// untouched pages of a code mapping cost no memory: what goes after
// generation are the cell pools.
wrcode hgrlsmem(VGROOT *root) {
  wrcode rc = 0;
  if (root->cellpool) rc = wmpoold(root->cellpool);
  if (root->parmpool) {
    wrcode r2 = wmpoold(root->parmpool);
    if (!rc) rc = r2;
  }
  root->cellpool = root->parmpool = nullptr;
  return rc;
}

// Makes every code buffer read-execute; nothing writes code after this.
wrcode vg_seal(VGROOT *root) {
  wrcode rc = root->codemap ? hgcodeseal(root->codemap, root->codemapsize) : 0;
  for (VGBUFD *d = root->buf0.next; d && !rc; d = d->next) rc = hgcodeseal((uint8_t *)d, VG_CHAINSIZE);
  return rc;
}

wrcode hgfrmem(VGROOT *root) {
  vgcstat(root);
  WMPOOL *pool = root->reb ? root->reb->pool : nullptr;
  if (root->mem && pool) vmfree_handler(pool, root->mem, root->memsize, WM_KEEPL);
  root->mem = nullptr;
  if (root->stats && pool) vmfree_handler(pool, root->stats, root->statslen, 0);
  root->stats = nullptr;
  for (VGBUFD *d = root->buf0.next, *nx; d; d = nx) {
    nx = d->next;  // read before the buffer goes
    hgcodeunmap((uint8_t *)d, VG_CHAINSIZE);
  }
  root->buf0.next = nullptr;
  hgcodeunmap(root->codemap, root->codemapsize);
  root->codemap = nullptr;
  if (root->cellpool) wmpoold(root->cellpool);
  if (root->parmpool) wmpoold(root->parmpool);
  root->cellpool = root->parmpool = nullptr;
  return 0;
}
