// Internal routines of the memory files: record sizes, the member name
// block, the REB's list, the record transfer, giving up the spill member.
#include "wmfile.h"
#include "options.h"
#include "supervisor.h"

void wmf_default_limits(word *limits) {
  // The page-memory limit of data libraries: a quarter of MEMSIZE, or just
  // under 2 GB when memory is unlimited or larger.
  VM_GCB *g = vm_gcb();
  word memsize = g ? g->memsize : 0xFFFFFFFFu;
  limits[WCV_MIN] = 1024;
  // With a memory size of 64 MB the limit is 16 MB.
  limits[WCV_MAX] = memsize >= 0x7fffe000u ? 0x7fffe000u : memsize >> 2;
  limits[WCV_OPTMIN] = 8192;
  limits[WCV_OPTMAX] = 65536;
  limits[WCV_INC] = 8192;
  // A very small memory size would put the maximum below the minimum: 2,048 gives 512, which is
  // raised to 1,024.
  if (limits[WCV_MAX] < limits[WCV_MIN]) limits[WCV_MAX] = limits[WCV_MIN];
}

// Turns a requested record size into one the limits allow: negative answers -1, 0 the optimum
// maximum, 1 the minimum. Other sizes are rounded up to a multiple of the minimum, so with a
// minimum of 1,024 a request for 5,000 gives 5,120.
int32_t wmf_pick_size(int32_t asked, const word *limits) {
  if (asked < 0) return -1;
  if (asked == 0) return (int32_t)limits[WCV_OPTMAX];
  if (asked == 1) return (int32_t)limits[WCV_MIN];
  word min = limits[WCV_MIN] ? limits[WCV_MIN] : 1;
  uint64_t r = ((uint64_t)(word)asked + min - 1) / min * min;
  // The maximum is itself rounded down to a multiple of the minimum; if that leaves 0, the next
  // line falls back to the minimum.
  if (r > limits[WCV_MAX]) r = limits[WCV_MAX] / min * min;
  if (r == 0) r = min;
  return (int32_t)r;
}

int32_t wmf_libhook(WMHD *h) {
  wm_libhook_fn hook = yp_slot<wm_libhook_fn>(WM_PV_LIBHOOK);
  return hook ? hook(h->reb, h->name) : 1;
}

void wmf_name(WMHD *h) {
  WC_MEMBER *m = reinterpret_cast<WC_MEMBER *>(h->name);
  memset(m, 0, sizeof *m);
  memcpy(m->libref, "WORK    ", 8);
  memset(m->name, ' ', sizeof m->name);
  memcpy(m->type, "UTILITY ", 8);
}

WMFLIST *wmf_list(WTREB *reb) {
  word *slot = wtrslot(reb, WTK_MEMFILES);
  return slot ? qp<WMFLIST>(*slot) : nullptr;
}

// Takes the file off its REB's list under the list's semaphore. If the semaphore cannot be had,
// the file stays linked and the caller must not free it. A REB without a list counts as success.
wrcode wmf_unlink(WMHD *h) {
  WMFLIST *l = wmf_list(h->reb);
  if (!l) return 0;
  int rc = vtsgt(&l->sem, 0);
  if (wrc_is_error((uint32_t)rc)) return rc;
  for (WMHD **pp = &l->first; *pp; pp = &(*pp)->next)
    if (*pp == h) {
      *pp = h->next;
      break;
    }
  h->next = nullptr;
  vtsfr(&l->sem);
  return 0;
}

// Records 1 to 4 are found among the in-memory buffers; record 5 is page 1 of the spill member,
// record 6 page 2. A record with no buffer at present is passed over.
void wmf_mark_modified(WMHD *h, int32_t rec) {
  if (rec <= (int32_t)WM_MEMRECS) {
    for (word i = 0; i < h->nbc; i++)
      if (h->bcs[i].rec == rec) h->bcs[i].flags |= 1;
    return;
  }
  if (!h->spill || !h->spill->member) return;
  for (WCBC *b = h->spill->member->agehead; b; b = b->agenext)
    if (b->page == rec - (int32_t)WM_MEMRECS) b->state |= WCBC_MODIFIED;
}

// A record held in memory (r <= 4): its buffer record, taking a free one for
// a record past the end when writing.
static wrcode memory_record(WMHD *h, int32_t r, char **buffer, bool write) {
  WMBC *found = nullptr;
  for (word i = 0; i < h->nbc && !found; i++)
    if (h->bcs[i].rec == r) found = &h->bcs[i];
  // Only a write past the last record may take a free buffer, marked by record number 0; a read,
  // or a missing record inside the file, ends in WMEBDBUF.
  if (!found && write && r > h->nrecs) {
    for (word i = 0; i < h->nbc && !found; i++)
      if (h->bcs[i].rec == 0) found = &h->bcs[i];
    if (!found) return WMEBDBUF;
    if (found->buf) {
      // A reused buffer still holds an older record's bytes, and a new record must start as zeros.
      memset(found->buf, 0, (size_t)h->recsize);
    } else {
      if (!h->recpool) {
        WTTGCB *tg = vt_tgcb();
        word flags = WM_NOFRE | WM_ZERO | (tg && h->reb == tg->kernelreb ? (word)WM_SYSTEM : 0u);
        WMPOOL *p = nullptr;
        // The pool for record buffers is made with the first buffer. It is a WM_NOFRE pool, so
        // buffers are not freed singly but go when wmf_free_record_file deletes it.
        wrcode rc = wmrpc(&p, (word)h->recsize, (word)h->recsize, flags, h->reb);
        if (rc) return rc;
        h->recpool = p;
      }
      found->buf = (char *)vmalloc_handler(h->recpool, (word)h->recsize, WM_ZERO);
      if (!found->buf) return W_ENOMEM;
    }
    found->rec = r;
    h->nrecs = r;
  }
  if (!found) return WMEBDBUF;
  found->inuse = 1;
  if (write) found->flags |= 1;
  *buffer = found->buf;
  return 0;
}

// A spilled record (r > 4): page r - 4 of the spill member, held for the slot.
static wrcode spill_record(WMHD *h, int32_t slot, int32_t r, char **buffer, bool write) {
  if (!h->spill) {
    if (!write) return WMEBDBUF;
    // The spill member is opened by the first write that goes past record 4.
    wrcode rc = wmopenutil(h);
    if (rc) return wmerc(h, rc);
    if (!h->spill) return WMEBDBUF;
  }
  WCLF *lf = h->spill;
  int32_t p = r - (int32_t)WM_MEMRECS;
  WCBC *b = nullptr;
  for (WCBC *x = lf->member ? lf->member->agehead : nullptr; x; x = x->agenext)
    if (x->page == p) {
      b = x;
      break;
    }
  if (b) {
    // held counts the buffers in use, so it rises only when this one goes from free to used.
    if (b->users == 0) lf->held++;
    b->users = 1;
  } else {
    // A page not yet in a buffer needs a free one. When all are in use, wmselbuf names one to give
    // up, and any slot that pointed to its page is cleared so that it no longer refers to it.
    bool freeone = false;
    for (WCBC *x = lf->member ? lf->member->agehead : nullptr; x && !freeone; x = x->agenext)
      freeone = x->users == 0;
    if (!freeone) {
      WCBC *give = nullptr;
      if (wmselbuf(h, slot, &give) != 0 || !give) return wmerc(h, WMEBDBUF);
      for (int32_t i = 0; i < h->slots; i++)
        if ((int32_t)h->slotidx[i] == give->page) h->slotidx[i] = 0;
      give->users = 0;
      lf->held--;
    }
    void *got = nullptr;
    int rc;
    // An existing record is read from the member; one past the end gets a newly reserved page,
    // which is cleared first.
    if (r <= h->nrecs) {
      rc = wcread(lf, &got, (word)p, 32);
    } else {
      rc = wcrsrv(lf, &got, 0);
      if (rc == 0 && got) memset(static_cast<WCBC *>(got)->data, 0, (size_t)h->recsize);
    }
    if (rc) return wmerc(h, rc);
    b = static_cast<WCBC *>(got);
    if (!b) return wmerc(h, WMEBDBUF);
    if (r > h->nrecs) h->nrecs = r;
    if (b->users == 0) b->users = 1;
    lf->held++;
  }
  if (write) b->state |= WCBC_MODIFIED;
  h->slotidx[slot - 1] = (word)p;
  *buffer = b->data;
  return 0;
}

// Serves the record at nextrec, from memory or from the spill member. nextrec moves on only after
// success, so a failed call leaves the position where it was.
wrcode wmf_record(WMHD *h, int32_t slot, char **buffer, bool write) {
  if (slot < 1 || slot > h->slots) return WMEBDBUF;
  int32_t r = h->nextrec;
  if (!write && r > h->nrecs) return wmerc(h, W_WEOF);
  char *buf = nullptr;
  wrcode rc = r <= (int32_t)WM_MEMRECS ? memory_record(h, r, &buf, write)
                                       : spill_record(h, slot, r, &buf, write);
  if (rc) return rc;
  *buffer = buf;
  h->nextrec++;
  return 0;
}

wrcode wmf_drop_spill(WMHD *h) {
  WCLF *lf = h->spill;
  if (!lf) return 0;
  // Buffers still in use are released and the file's share of buffers is withdrawn before the
  // member is closed. If the close fails, h->spill stays set and the error goes back to the
  // caller.
  if (WCPF *pf = lf->member) {
    for (WCBC *b = pf->agehead; b; b = b->agenext)
      if (b->users > 0) {
        b->users = 0;
        lf->held--;
      }
    pf->bufcount -= h->spillbufs;
  }
  int out = 0;
  wccnob(lf, -h->spillbufs, &out);
  int rc = wcclose(lf, 1);
  if (rc) return wmerc(h, rc);
  h->spill = nullptr;
  return 0;
}

void wmf_free_record_file(WMHD *h) {
  // The REB's pool owns the handle and both tables, so it is fetched first and the handle is freed
  // last; the record buffers all go with recpool.
  WMPOOL *pool = h->reb->pool;
  if (h->recpool) wmpoold(h->recpool);
  h->recpool = nullptr;
  if (h->bcs) vmfree_handler(pool, h->bcs, h->nbc * (word)sizeof(WMBC), 0);
  if (h->slotidx) vmfree_handler(pool, h->slotidx, (word)h->slots * 4, 0);
  memset(h->eye, 0, 4);
  vmfree_handler(pool, h, sizeof(WMHD), 0);
}

// Makes the record at the next record number the current buffer of a byte
// stream. A read of a record never written (inside the length, after reads
// that went past what was written) gives no buffer: it reads as zeros.
static wrcode fetch(WMHD *h, bool write) {
  WMHD *rf = h->recfile;
  char *buf = nullptr;
  if (write || h->nextrec <= rf->nrecs) {
    wrcode rc = wmpoint(rf, h->nextrec);
    if (rc) return rc;
    rc = write ? wmwrite(rf, &buf, 1) : wmread(rf, &buf, 1);
    // End of file is not an error here: the null buffer makes wmf_bytes deliver zeros.
    if (rc == W_WEOF) buf = nullptr;
    else if (rc) return rc;
  }
  h->curbuf = buf;
  h->currec = h->nextrec;
  h->nextrec++;
  return 0;
}

// Moves count bytes in pieces that end at record boundaries. With 4,096-byte records and offset
// 4,000, a request for 200 copies 96 bytes, fetches the next record and copies the other 104. If a
// fetch fails midway, the pieces already moved stay counted in bpos.
wrcode wmf_bytes(WMHD *h, char *data, int32_t count, bool write) {
  if (count < 0 || (count > 0 && !data)) return WMSBDLEN;
  if (!h->recfile || h->recsize <= 0) return WMEBDHND;
  // Only the starting position is tested, so a read that begins inside the stream is not cut short
  // at its end.
  if (!write && h->bpos >= h->blen) return W_WEOF;
  if (h->bstate) {
    if (h->bstate & WMB_REFETCH) {
      wrcode rc = fetch(h, write);
      if (rc) return rc;
    }
    h->bstate = 0;
  }
  while (count > 0) {
    if (h->boffset >= h->recsize) {
      wrcode rc = fetch(h, write);
      if (rc) return rc;
      h->boffset = 0;
      h->bstate = 0;
    }
    if (write && !h->curbuf) {  // a record read as zeros is written now: fetch it for writing
      // fetch works from nextrec, so it is set back to the current record; fetch then moves it on
      // again.
      h->nextrec = h->currec;
      wrcode rc = fetch(h, true);
      if (rc) return rc;
    }
    int32_t n = h->recsize - h->boffset;
    if (n > count) n = count;
    if (write) {
      memcpy(h->curbuf + h->boffset, data, (size_t)n);
      // The record was fetched earlier, perhaps for reading only, so its buffer is marked after
      // each copy.
      wmf_mark_modified(h->recfile, h->currec);
    } else if (h->curbuf) {
      memcpy(data, h->curbuf + h->boffset, (size_t)n);
    } else {
      memset(data, 0, (size_t)n);
    }
    data += n;
    count -= n;
    h->boffset += n;
    h->bpos += n;
  }
  // This holds for reads too: one that runs past the end lengthens the stream.
  if (h->bpos > h->blen) h->blen = h->bpos;
  return 0;
}
