// wcclose: closes one open handle of a member. A close that leaves other
// handles only takes the handle away (the last update handle turns the
// member back to input). The last close writes the modified pages, then the
// header, forces the output file to the medium, closes the files, moves the
// output file over the member and forces the directory; a failure on the way
// still closes what is open (discarding the output), frees the blocks and
// releases the locks before the code is reported. Bit 0 of the flags
// abandons the changes.
#include "wcmember.h"

namespace {

void free_handle(WCPF *m, WCLF *h) {
  VC_GCB *g = vc_gcb();
  if (h->pool && h->pool != m->pagepool) wmpoold(h->pool);
  h->eye[0] = ' ';
  vc_give(g->handlepool, h, sizeof(WCLF));
}

void free_member(WCPF *m) {
  VC_GCB *g = vc_gcb();
  if (m->header) vc_give(g->hdrpool, m->header, sizeof(WC_UHB));
  m->header = nullptr;
  wc_path_free(m->mpath, m->mpathlen);
  wc_path_free(m->opath, m->opathlen);
  if (m->pagepool) wmpoold(m->pagepool);
  m->pagepool = nullptr;
  m->eye[0] = ' ';
  vc_give(g->mempool, m, sizeof(WCPF));
}

// The failure report's inserts.
void report(WCPF *m, int rc) {
  word mk = wc_masked(rc);
  if (mk == 0x8000381eu) {
    wc_ident_empty_inserts(m);
  } else if (mk == 0x80003823u) {
    char id[64];
    memcpy(id, m->identity, 64);
    VC_GCB *g = vc_gcb();
    if (g && g->namedisp) g->namedisp(nullptr, id, id);
    wrmksub(2, id, 64u, m->library->path, (uint32_t)m->library->pathlen);
  } else if (mk == 0x80003818u) {
    wc_ident_insert(m);
  }
}

// Back to input after the last update handle: through the engine's change
// of mode, or by opening the file again for input.
int to_input(WCPF *m, WCLF *h) {
  const HC_ROW *row = wc_row(m);
  if (row->change_omode) return row->change_omode(&m->efile, h->task, WC_UPDATE, WC_INPUT);
  if (m->efile && row->close) row->close(m->efile, 0x08000000u);
  m->efile = nullptr;
  int rc = row->open(&m->efile, m, h->task, m->mpath, m->mpathlen, 0x20000001u, nullptr);
  if (rc) m->efile = nullptr;
  return rc;
}

}  // namespace

extern "C" int wcclose(void *handle, word flags) {
  WCLF *h = wc_handle(handle);
  if (!h) return WCEBDPTR;
  WCPF *m = h->member;
  VC_PDI *pdi = m->library;
  const HC_ROW *row = wc_row(m);
  // 1.
  vtsgt(&pdi->sem, 0);
  vtsgt(&m->pagesem, 0);
  bool unusable = (m->status & WCPF_S_UNUSABLE) != 0;
  int rc = 0;
  // 2.
  if ((m->mode & 0xBu) == WC_OUTPUT && m->partner && !(flags & 1u)) {
    flags |= 1u;
    rc = WCEOUTAB;
  }
  bool abandon = (flags & 1u) != 0;
  // 3.
  if (h->prev) h->prev->next = h->next;
  else m->handles = h->next;
  if (h->next) h->next->prev = h->prev;
  word hm = h->mode & 0xBu;
  if (hm == WC_INPUT) m->inputs--;
  else if (hm == WC_UPDATE) m->updates--;
  m->opens--;
  // 4.
  if ((m->fflags & WCPF_F_WRITTEN) && !(m->fflags & WCPF_F_OUTPUT) && m->header) {
    double t = wzdttme();
    memcpy(m->header->modified, &t, 8);
    if (hm != WC_INPUT) m->fflags |= WCPF_F_DIRTY;
  }
  // 5.
  if (h->flags & WCLF_OUTPUT) {
    h->flags &= ~WCLF_OUTPUT;
    m->fflags &= ~WCPF_F_OUTPUT;
  }
  // 6.
  if (abandon && (m->opens > 0 || m->inputs + m->updates > 1)) rc = WCWABNDN;
  // 7.
  if (m->opens > 0) {
    vtsfr(&pdi->sem);
    int mc = 0;
    if (hm == WC_UPDATE && m->updates == 0) {
      if (!unusable) {
        // The member's modified pages go out through the update file before
        // it turns back to input: the input file could not write them later,
        // and a last close in input mode writes none, so they would be lost
        // behind a header that counts them. Nothing can be discarded while
        // other handles are open, so this holds when abandoning too.
        bool written = (m->fflags & WCPF_F_WRITTEN) != 0;
        int f = wc_force_all(h);
        if (f) rc = f;
        if (!written && (m->fflags & WCPF_F_WRITTEN) && m->header) {
          double t = wzdttme();  // as at 4, for the pages written just now
          memcpy(m->header->modified, &t, 8);
          m->fflags |= WCPF_F_DIRTY;
        }
        if (m->fflags & WCPF_F_DIRTY) {
          int w = vc_hdr_write(m);
          m->fflags &= ~WCPF_F_DIRTY;
          if (w) rc = w;
        }
        mc = to_input(m, h);
      }
      m->mode = (m->mode & ~WC_UPDATE) | WC_INPUT;
    }
    free_handle(m, h);
    vtsfr(&m->pagesem);
    if (wc_masked(mc) == 0x80003818u || unusable || mc) {
      m->status |= WCPF_S_UNUSABLE;
      wc_ident_insert(m);
      return WCEFLHGN;
    }
    return rc;
  }
  // 8.
  WCPF *partner = m->partner;
  if (partner) {
    if (row->change_owner) {
      if (m->efile && m->efile == partner->lockfile) row->change_owner(m->efile, partner);
      if (m->lockfile && m->lockfile == partner->efile) row->change_owner(m->lockfile, partner);
    }
    partner->partner = nullptr;
  }
  if (m->prev) m->prev->next = m->next;
  else pdi->members = m->next;
  if (m->next) m->next->prev = m->prev;
  vtsfr(&m->pagesem);
  vtsfr(&pdi->sem);
  bool work = (pdi->flags & VC_PWORK) != 0;
  word mode = m->mode & 0xBu;
  int err = 0;
  // Pages first, then the header: page-write corrections reach the file.
  if (!abandon && !unusable && mode != WC_INPUT) err = wc_force_all(h);
  if (!err && (m->fflags & WCPF_F_DIRTY) && !unusable) {
    err = vc_hdr_write(m);
    if (!err) m->fflags &= ~WCPF_F_DIRTY;
  }
  if (mode == WC_INPUT) {
    if (!partner && !unusable && m->efile) {
      int c = row->close(m->efile, flags | 0x10000000u);
      if (c && !err) err = c;
    }
    m->efile = nullptr;
  } else if (mode == WC_UPDATE) {
    if (!err && !unusable && !work && row->flush && m->efile) err = row->flush(m->efile);
    if (m->efile) {
      int c = row->close(m->efile, flags | 0x20000000u);
      if (c && !err) err = c;
    }
    m->efile = nullptr;
  } else {
    bool move = !abandon && !unusable && !(m->fflags & WCPF_F_INPLACE);
    if (!err && !abandon && !unusable && !work && row->flush && m->efile) err = row->flush(m->efile);
    if (m->efile) {
      // A failed close discards the output: the old member stays whole.
      int c = row->close(m->efile, (err ? flags | 1u : flags) | 0x40000000u);
      if (c && !err) err = c;
    }
    m->efile = nullptr;
    if (m->lockfile && !partner) {
      int c = row->close(m->lockfile, (flags & ~1u) | 0x60000000u);
      if ((word)c == (word)WCENODEL) rc = WCENOREP;
      else if (c && !err) err = c;
    }
    m->lockfile = nullptr;
    if (move && !err) {
      err = row->rename ? row->rename(m->opath, m->opathlen, m->mpath, m->mpathlen, 0, 0) : (int)WCENOREN;
      if (err && rc == (int)WCENOREP) err = WCENOREP;
      if (!err && !work) err = wc_sync_dir(m->mpath, m->mpathlen);
    } else if (err && move && m->opath && row->del) {
      row->del(m->opath, m->opathlen, 0, 0);
    }
    if (!err && (m->fflags & WCPF_F_ODEL)) rc = WCEOUTGN;
  }
  if (err) {
    rc = err;
    report(m, rc);
  } else if (wc_masked(rc) == 0x80003818u) {
    wc_ident_insert(m);
  }
  free_handle(m, h);
  free_member(m);
  return rc;
}
