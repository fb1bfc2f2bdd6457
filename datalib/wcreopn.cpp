// wcreopn (wtbl 40): re-opens an open handle in another mode (1 input,
// 2 output, 8 update). Output to input or update ends the output file:
// its modified pages and header are written and forced, the file is closed
// and moved over the member (unless written in place) and the member opened
// again in the new mode. Input and update turn into each other through the
// engine's change of mode; a member of a sequential engine only re-reads
// from its start or leaves output. A failure that leaves the member's file
// in doubt makes the member unusable until its close.
#include "wcmember.h"

namespace {

word low(word mode) { return mode & 0xBu; }

// Step 8: the member is unusable from now on.
int lost(WCPF *m) {
  m->status |= WCPF_S_UNUSABLE;
  wc_ident_insert(m);
  return WCEFLHGN;
}

// Modified pages out through the file of the old mode, then a dirty header;
// the modification time follows pages written while the member was not
// output. WCENATHM gets the member and an empty text as inserts.
int write_back(WCLF *h, WCPF *m, bool stamp) {
  int rc = wc_force_all(h);
  if (rc == 0 && stamp && (m->fflags & WCPF_F_WRITTEN) && m->header) {
    double t = wzdttme();
    memcpy(m->header->modified, &t, 8);
    m->fflags |= WCPF_F_DIRTY;
  }
  if (rc == 0 && (m->fflags & WCPF_F_DIRTY)) {
    rc = vc_hdr_write(m);
    if (rc == 0) m->fflags &= ~WCPF_F_DIRTY;
  }
  if (wc_masked(rc) == 0x8000381eu) wc_ident_empty_inserts(m);
  return rc;
}

// The write access of the handle's task to the member file; librefs of the
// WORK library, of a library inside it and without identity checks have
// none.
bool may_write(WCLF *h, WCPF *m) {
  if (wc_ident(m)->flags & (WCL_WORK | WCL_WORKLIB | WCL_NOCHECK)) return true;
  return htchauth(m->mpath, m->mpathlen, 2, qw(h->task)) == 0;
}

void count_out(WCPF *m, word mode) {
  if (mode == WC_INPUT) m->inputs--;
  else if (mode == WC_UPDATE) m->updates--;
}
void count_in(WCPF *m, word mode) {
  if (mode == WC_INPUT) m->inputs++;
  else if (mode == WC_UPDATE) m->updates++;
}

// A sequential member read again from its start: its file closed and opened
// again for input.
int reread(WCLF *h, WCPF *m, const HC_ROW *row) {
  vtsgt(&m->pagesem, 0);
  if (row->preopen) {
    void *pre = nullptr;
    int rc = row->preopen(&pre, m, h->task, m->mpath, m->mpathlen, 0x20000001u, nullptr);
    if (rc) {
      vtsfr(&m->pagesem);
      return rc;
    }
    // The disk engine reserves a block without a file; its open builds its
    // own, so the reserved one goes back through close.
    if (pre && row->close) row->close(pre, 0);
  }
  if (m->efile && row->close) row->close(m->efile, 0x10000000u);
  m->efile = nullptr;
  int rc = row->open ? row->open(&m->efile, m, h->task, m->mpath, m->mpathlen, 0x20000001u, nullptr)
                     : (int)WCEBDLIB;
  m->epos = -1;
  if (rc) {
    m->efile = nullptr;
    vtsfr(&m->pagesem);
    return lost(m);
  }
  m->emode = WC_INPUT;
  vtsfr(&m->pagesem);
  return 0;
}

// Step 5: the output file ends and the member opens in the new mode.
int end_output(WCLF *h, WCPF *m, const HC_ROW *row, word to) {
  VC_PDI *pdi = m->library;
  bool work = (pdi->flags & VC_PWORK) != 0;
  vtsgt(&m->pagesem, 0);
  int rc = write_back(h, m, false);
  // Forced before the move, so that the member it becomes is whole on the
  // medium (work-type libraries are not forced, as at the last close).
  if (rc == 0 && !work && row->flush && m->efile) rc = row->flush(m->efile);
  if (rc) {
    vtsfr(&m->pagesem);
    return rc;
  }
  // From here a failure leaves the member's file in doubt.
  int c = m->efile && row->close ? row->close(m->efile, 0x40000000u) : 0;
  m->efile = nullptr;
  if (m->lockfile && row->close) {
    int l = row->close(m->lockfile, 0x60000000u);
    if (l && !c) c = l;
  }
  m->lockfile = nullptr;
  m->efile2 = nullptr;
  bool same = m->opath && m->opathlen == m->mpathlen && memcmp(m->opath, m->mpath, (size_t)m->mpathlen) == 0;
  if (c == 0 && !(m->fflags & WCPF_F_INPLACE) && !same) {
    c = row->rename ? row->rename(m->opath, m->opathlen, m->mpath, m->mpathlen, 0, 0) : (int)WCENOREN;
    if (c == 0 && !work) c = wc_sync_dir(m->mpath, m->mpathlen);
  }
  if (c == 0) {
    word how = to == WC_UPDATE ? 0x10000008u : 0x20000001u;
    c = row->open ? row->open(&m->efile, m, h->task, m->mpath, m->mpathlen, how, nullptr) : (int)WCEBDLIB;
    if (c) m->efile = nullptr;
  }
  if (c) {
    vtsfr(&m->pagesem);
    return lost(m);
  }
  m->emode = to;
  m->epos = -1;
  wc_path_free(m->opath, m->opathlen);
  h->flags &= ~WCLF_OUTPUT;
  m->fflags &= ~WCPF_F_OUTPUT;
  h->mode = (h->mode & ~WC_OUTPUT) | to;
  m->mode = (m->mode & ~WC_OUTPUT) | to;
  count_in(m, to);
  rc = hc_buffer_scheme(h, (m->fflags & WCPF_F_IMF) ? 1u : 0u);
  vtsfr(&m->pagesem);
  return rc;
}

// Step 6: input to update.
int to_update(WCLF *h, WCPF *m, const HC_ROW *row) {
  if (low(m->emode) != WC_UPDATE) {
    if (m->partner) return WCEREOPW;
  }
  if (!may_write(h, m)) {
    wc_ident_empty_inserts(m);
    return WCENATHM;
  }
  if (low(m->emode) != WC_UPDATE) {
    vtsgt(&m->pagesem, 0);
    int rc = row->change_omode ? row->change_omode(&m->efile, h->task, WC_INPUT, WC_UPDATE) : (int)WCEIOERR;
    if (rc) {
      vtsfr(&m->pagesem);
      return wc_masked(rc) == 0x80003818u ? lost(m) : rc;
    }
    m->emode = WC_UPDATE;
    m->mode = (m->mode & ~WC_INPUT) | WC_UPDATE;
    vtsfr(&m->pagesem);
  }
  h->mode = (h->mode & ~WC_INPUT) | WC_UPDATE;
  count_out(m, WC_INPUT);
  count_in(m, WC_UPDATE);
  return 0;
}

// Step 7: update to input; the last update handle turns the file back.
int to_input(WCLF *h, WCPF *m, const HC_ROW *row) {
  if (m->updates <= 1) {
    vtsgt(&m->pagesem, 0);
    int rc = write_back(h, m, true);
    if (rc) {
      vtsfr(&m->pagesem);
      return rc;
    }
    rc = row->change_omode ? row->change_omode(&m->efile, h->task, WC_UPDATE, WC_INPUT) : (int)WCEIOERR;
    if (rc) {
      vtsfr(&m->pagesem);
      return wc_masked(rc) == 0x80003818u ? lost(m) : (int)WCEIOERR;
    }
    m->emode = WC_INPUT;
    m->mode = (m->mode & ~WC_UPDATE) | WC_INPUT;
    vtsfr(&m->pagesem);
  }
  h->mode = (h->mode & ~WC_UPDATE) | WC_INPUT;
  count_out(m, WC_UPDATE);
  count_in(m, WC_INPUT);
  return 0;
}

}  // namespace

extern "C" int wcreopn(void *handle, int mode) {
  WCLF *h = wc_handle(handle);
  if (!h) return WCEBDPTR;
  WCPF *m = h->member;
  const HC_ROW *row = wc_row(m);
  if (!row) return WCEBDPTR;
  word from = low(h->mode), to = low((word)mode);
  if (to != WC_INPUT && to != WC_OUTPUT && to != WC_UPDATE) return WCEBDPTR;
  // 1.
  if (m->status & WCPF_S_UNUSABLE) {
    wc_ident_insert(m);
    return WCEFLHGN;
  }
  // 2.
  int engine = m->library->engine;
  if (engine == 2 || engine == 3) {
    if (from == WC_INPUT && to == WC_INPUT) return reread(h, m, row);
    if (from != WC_OUTPUT || to != WC_INPUT) return WCWSEQ;
  }
  // 3.
  if (from == to) return 0;
  // 4.
  if (WCPF *p = m->partner) {
    if (low(p->mode) == WC_INPUT) return WCEREOPR;
    if (low(p->mode) == WC_OUTPUT && to == WC_UPDATE) return WCEREOPW;
  }
  // 5 to 7; any other change (to output) does nothing.
  if (from == WC_OUTPUT) return end_output(h, m, row, to);
  if (from == WC_INPUT && to == WC_UPDATE) return to_update(h, m, row);
  if (from == WC_UPDATE && to == WC_INPUT) return to_input(h, m, row);
  return 0;
}
