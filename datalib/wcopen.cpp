// wcopen: opens one member of an assigned library for input, output or
// update. All handles of one member file share its member block; an output
// goes to a separate output file (".lck") that the last close moves over the
// member, unless the member is written in place. Every failure undoes what
// this open made and leaves a shared block as it was.
#include "wcmember.h"

namespace {

// What one open made, for the failure exit.
struct OpenState {
  // Set before the library semaphore is taken; fail reads it unconditionally, for the engine row
  // and for the semaphore it releases.
  VC_PDI *pdi = nullptr;
  // Null until a block is chosen or made; fail skips the member's undo steps while it is null.
  WCPF *m = nullptr;
  bool fresh = false;         // the member block is new
  // The member semaphores held at this moment; fail releases exactly those. pdi->sem needs no
  // flag, because fail is called only while it is held.
  bool ocheld = false, setupheld = false, pageheld = false;
  bool outpath = false;       // this open made m->opath
  bool viawriter = false;     // m->efile is the writer's lock file
  bool lockisreader = false;  // m->lockfile is the reader's engine file
  WCPF *writer = nullptr;
  // Filled in only when the scheme set-up fails, so that fail frees the handle and its pool.
  WCLF *h = nullptr;
};

// The member's path: library path, name (lower case unless kept), extension.
int member_path(VC_PDI *pdi, const WC_MEMBER *d, const char *ext, int32_t elen, char **out,
                int32_t *outlen) {
  // The length travels separately and no terminating zero is needed, so 32 bytes hold the longest
  // namelen that wcopen admits.
  char name[32];
  int32_t n = d->namelen;
  memcpy(name, d->name, (size_t)n);
  // Only the local copy is changed: ABC gives the file name abc while the descriptor keeps its
  // spelling.
  if (!(d->flags & 0x10000u)) wzstrlo(name, n);
  char buf[VC_PATHBUF];
  char *p = buf;
  int32_t len = 0;
  int rc = hc_build_path(pdi->path, pdi->pathlen, name, n, ext, elen, &p, &len, nullptr,
                         (WC_MEMBER *)d);
  if (rc) return wc_path_code(rc);
  *out = wc_path_copy(p, len);
  if (p != buf) vc_give(vc_gpool(), p, (uint32_t)n + 9);
  if (!*out) return W_ENOMEM;
  *outlen = len;
  return 0;
}

// Undoes the open by the flags in s and returns rc, which some cases change. The order matters: a
// new block leaves the chain and its files are closed while pdi->sem is still held, so no other
// open can find it half dismantled. Its storage goes back last, because its semaphores and pool
// pointer are still used until then.
int fail(OpenState &s, void **handle, int rc) {
  WCPF *m = s.m;
  const HC_ROW *row = s.pdi->row;
  word mk = wc_masked(rc);
  if (m && mk == 0x8000381eu) {
    // The library itself is opened as a test. If that fails too, or the engine has no openlib, the
    // refusal concerns the whole library and the answer becomes WCENATHL.
    void *dir = nullptr;
    if (row->openlib && row->openlib((WC_LIBREF *)(void *)m->identity, &dir) == 0) {
      if (row->closelib) row->closelib(dir, 0);
    } else {
      rc = WCENATHL;
    }
    wc_ident_empty_inserts(m);
  } else if (m && mk == 0x80003838u) {
    wc_ident_insert(m);
  } else if (mk == 0x801u) {
    // Without the top bit the code would reach the caller as a positive number; 0x80000801 is
    // negative.
    rc = (int)0x80000801u;
  }
  if (m && s.outpath) wc_path_free(m->opath, m->opathlen);
  // A shared block skips this part: its place in the chain, its files and its header belong to the
  // handles already open on it.
  if (m && s.fresh) {
    if (m->prev) m->prev->next = m->next;
    else s.pdi->members = m->next;
    if (m->next) m->next->prev = m->prev;
    // The paired reader or writer lives on and must not keep a pointer to storage that is about to
    // be given back.
    if (m->partner) m->partner->partner = nullptr;
    // A lock file that is really the reader's engine file is still in use there, so only one
    // opened by this call is closed.
    if (m->lockfile && !s.lockisreader && row->close) row->close(m->lockfile, 0x80000000u);
    if (m->efile) {
      if (s.viawriter) {
        // The file was borrowed from the writer; closing it would take it away from the writer, so
        // only the ownership goes back.
        if (row->change_owner && s.writer) row->change_owner(m->efile, s.writer);
      } else if (row->close) {
        row->close(m->efile, 0x80000000u);
      }
    }
    wc_path_free(m->mpath, m->mpathlen);
    if (m->pagepool) wmpoold(m->pagepool);
    VC_GCB *g = vc_gcb();
    if (m->header) vc_give(g->hdrpool, m->header, sizeof(WC_UHB));
    if (s.ocheld) vtsfr(&m->ocsem);
    // Keeps the general release below from giving ocsem back a second time.
    s.ocheld = false;
  }
  if (s.ocheld) vtsfr(&m->ocsem);
  vtsfr(&s.pdi->sem);
  if (s.setupheld) vtsfr(&m->setupsem);
  VC_GCB *g = vc_gcb();
  if (s.h) {
    // The handle's pool may be the member's page pool. For a new block that pool was deleted
    // above, for a shared one other handles still use it, so only a pool of the handle's own is
    // deleted here.
    if (s.h->pool && (!m || s.h->pool != m->pagepool)) wmpoold(s.h->pool);
    vc_give(g->handlepool, s.h, sizeof(WCLF));
  }
  if (s.pageheld) vtsfr(&m->pagesem);
  if (m && s.fresh) {
    m->eye[0] = ' ';
    vc_give(g->mempool, m, sizeof(WCPF));
  }
  *handle = nullptr;
  return rc;
}

// Output beside a reader: the reader's file is re-opened for update and
// serves as this block's lock file.
int reopen_reader(OpenState &s, WCPF *reader, void *task, WC_OPENREQ *req) {
  WCPF *m = s.m;
  const HC_ROW *row = s.pdi->row;
  if (row->preopen) {
    void *pre = nullptr;
    int rc = row->preopen(&pre, m, task, reader->mpath, reader->mpathlen, 0x10000008u, req);
    // A refusal at this point leaves the reader's file open and untouched.
    if (rc) return rc;
    // The open below builds an engine file of its own: the reserved block
    // holds no file and goes back through close rather than being lost.
    if (pre && row->close) row->close(pre, 0);
  }
  // Held across the close and the re-open, so that wcforce, which takes the same semaphore before
  // it uses efile, cannot meet the reader without a file.
  vtsgt(&reader->pagesem, 0);
  if (reader->efile && row->close) row->close(reader->efile, 0x08000000u);
  reader->efile = nullptr;
  int rc = row->open(&reader->efile, reader, task, reader->mpath, reader->mpathlen, 0x14000008u, req);
  if (rc) {
    m->status |= WCPF_S_UNUSABLE;
    reader->efile = nullptr;
    // When the update open is refused, the reader gets its file back for input and can go on. Only
    // if this fails as well is it marked unusable, and later opens that share it answer WCEFLHGN.
    if (row->open(&reader->efile, reader, task, reader->mpath, reader->mpathlen, 0x20000001u, req)) {
      reader->efile = nullptr;
      reader->status |= WCPF_S_UNUSABLE;
    }
    vtsfr(&reader->pagesem);
    return rc;
  }
  vtsfr(&reader->pagesem);
  m->lockfile = reader->efile;
  m->efile2 = reader->efile2;
  s.lockisreader = true;
  return 0;
}

// UTILITY is compared over seven bytes, so the padding in the eighth does not matter; PUTILITY
// fills all eight.
bool is_utility(const char *type) {
  return memcmp(type, "UTILITY", 7) == 0 || memcmp(type, "PUTILITY", 8) == 0;
}

}  // namespace

// Checks the request, picks or makes the member block, opens or converts its file, reads the
// header and then builds the handle. Semaphores are taken in the order pdi->sem, ocsem, pagesem,
// setupsem. Once pdi->sem is held, failures leave through fail, which learns from OpenState what
// to undo; the one exception is a shared block found unusable.
extern "C" int wcopen(void **handle, void *request) {
  if (!handle) return WCEBDPTR;
  *handle = nullptr;
  VC_GCB *g = vc_gcb();
  WC_OPENREQ *req = (WC_OPENREQ *)request;
  if (!g || !req || !req->member) return WCEBDPTR;
  WC_MEMBER *d = req->member;
  VC_PDI *pdi = vc_pdi(d->library);
  if (!pdi) return WCEBDPTR;
  const HC_ROW *row = pdi->row;
  if (pdi->engine < 0 || pdi->engine >= VC_NENGINES || !row) return WCEBDLIB;
  if (d->namelen < 0 || d->namelen > 32) return WCENMLNG;
  // The name becomes part of a file path, so one such as ../x, which would lead out of the
  // library's directory, is refused before any path is built.
  if (!wc_name_is_component(d)) return WCEBDMNM;
  int type = vc_memtype_to_idx(d->type);
  if (type < 0) return WCEBDMTY;
  const char *ext = hc_extensions[pdi->engine][type];
  int32_t elen = (int32_t)strnlen(ext, 9);
  // 1, 2: the library option record of this libref, and the block size.
  VC_LIBOPTS *lopts = nullptr;
  // One library block can serve several librefs, each with its own record on this chain; the owner
  // is compared too, since two owners may use the same libref.
  for (VC_LIBOPTS *o = pdi->options; o; o = o->link)
    if (o->owner == d->owner && memcmp(o->libref, d->libref, 8) == 0) {
      lopts = o;
      break;
    }
  const VC_MEMOPTS *mopts = (const VC_MEMOPTS *)req->options;
  // Zero means not given. With 0 in the member options, 8192 in the library options and 4096 as
  // the global value, the result is 8192.
  int32_t blksize = mopts && mopts->blksize ? mopts->blksize
                    : lopts && lopts->blksize ? lopts->blksize
                                              : g->blksize;
  // 3.
  WC_PASSWORD nopw[3] = {};
  // Three zeroed passwords stand in when the caller passes none, so vc_hdr_passwords gets an array
  // either way.
  WC_PASSWORD *pw = req->passwords ? (WC_PASSWORD *)req->passwords : nopw;
  word mode = req->mode & 0xBu;
  if (mode != WC_INPUT && mode != WC_OUTPUT && mode != WC_UPDATE) return WCEBDPTR;
  // An empty name asks for a made-up one, which step 10 supplies for an output only.
  if (d->namelen == 0 && mode != WC_OUTPUT) return WCENOMBR;
  // 4, 5.
  OpenState s;
  s.pdi = pdi;
  // Held to the end of the open, so that the member chain cannot change between the sharing
  // decision and the linking of a new block.
  vtsgt(&pdi->sem, 0);
  WCPF *reader = nullptr, *writer = nullptr;
  if (d->namelen > 0) {
    for (WCPF *b = pdi->members; b && !(reader && writer); b = b->next) {
      // The lengths must agree before the bytes are compared, so ABC does not match ABCD.
      if (wc_ident(b)->namelen != d->namelen || memcmp(wc_ident(b)->name, d->name, (size_t)d->namelen) ||
          memcmp(wc_ident(b)->type, d->type, 8))
        continue;
      word bm = b->mode & 0xBu;
      if (bm == WC_INPUT || bm == WC_UPDATE) reader = b;
      else if (bm == WC_OUTPUT) writer = b;
    }
  }
  s.writer = writer;
  // 6: the library's open validation. Libraries without one of their own
  // answer WCEIOERR and leave the decision to the sharing rules; any other
  // refusal fails the open (a refusal is never overridden by those rules).
  WCPF *named = nullptr;
  int valid = hc_allow_open(reader, writer, &named, pdi, req);
  word vm = wc_masked(valid);
  if (vm == 0x80003830u || vm == 0x80003831u) return fail(s, handle, WCEUPDBY);
  if (valid != 0 && valid != (int)WCEIOERR) return fail(s, handle, valid);
  int rule = WCS_NEW;
  // The sharing rules decide only when the validation left the matter open and a block for the
  // member exists. A validation that answers 0 without naming a block leads to a new one, even
  // beside a reader or writer.
  if (valid != 0 && (reader || writer)) {
    rule = vc_share_rule(mode, reader, writer);
    if (rule < 0) return fail(s, handle, rule);
  } else if (valid == 0 && named) {
    reader = named;
    rule = WCS_SHARE_READER;
  }
  // The engines of tape and pipe libraries are not built: their open
  // validation runs, their member open is refused here.
  if (!row->open) return fail(s, handle, WCEBDLIB);
  WCPF *m;
  if (rule == WCS_SHARE_READER) {
    // 7.
    m = reader;
    // Taking ocsem and releasing it at once is a wait: whoever holds it is done with the block
    // before its status is read.
    vtsgt(&m->ocsem, 0);
    vtsfr(&m->ocsem);
    if (m->status & WCPF_S_UNUSABLE) {
      // Only pdi->sem is held here and nothing has been made, so this exit cleans up by itself.
      vtsfr(&pdi->sem);
      wc_ident_insert(m);
      return WCEFLHGN;
    }
    s.m = m;
  } else {
    // 8.
    m = (WCPF *)vc_take(g->mempool, sizeof(WCPF));
    if (!m) return fail(s, handle, W_ENOMEM);
    s.m = m;
    // No step between here and the linking can fail, so fail finds a fresh block already on the
    // chain it removes it from.
    s.fresh = true;
    wtsini(&m->ocsem);
    wtsini(&m->pagesem);
    memcpy(m->identity, d, 64);
    memcpy(m->eye, "WCPF", 4);
    m->next = pdi->members;
    if (m->next) m->next->prev = m;
    pdi->members = m;
    m->mode = mode;
    vtsgt(&m->ocsem, 0);
    s.ocheld = true;
  }
  // 9.
  vtsgt(&m->pagesem, 0);
  s.pageheld = true;
  // Set for a made-up name and for tape and pipe devices; step 13 then opens no lock file on the
  // member's path.
  bool nolock = false;
  int rc = 0;
  if (s.fresh) {
    // 10.
    if (mode == WC_OUTPUT) {
      char buf[VC_PATHBUF];
      char *p = buf;
      int32_t len = 0;
      if (d->namelen == 0) {
        char name[32];
        int32_t n = 0;
        rc = hc_make_tmp_mname(pdi, name, &n, ext, elen, &p, &len);
        if (rc) return fail(s, handle, wc_path_code(rc));
        // The descriptor gets the name in upper case; member_path lowers its own copy for the
        // file.
        if (!(d->flags & 0x10000u)) wzstrup(name, n);
        memset(d->name, ' ', 32);
        memcpy(d->name, name, (size_t)n);
        d->namelen = (int16_t)n;
        // The identity was copied while the name was still empty; without this second copy, later
        // opens would not match the member.
        memcpy(m->identity, d, 64);
        nolock = true;
        rc = member_path(pdi, d, ext, elen, &m->opath, &m->opathlen);
      } else if (pdi->device == HC_TAPE || pdi->device == HC_PIPE) {
        nolock = true;
        // opath is built exactly as mpath is in step 11, so both name the same file.
        m->fflags |= WCPF_F_INPLACE;
        rc = member_path(pdi, d, ext, elen, &m->opath, &m->opathlen);
      } else {
        char name[32];
        int32_t n = d->namelen;
        memcpy(name, d->name, (size_t)n);
        if (!(d->flags & 0x10000u)) wzstrlo(name, n);
        rc = hc_make_tmp_output(pdi, name, &n, ext, elen, &p, &len, 0);
        if (rc == 0) {
          // p may point into this call's stack buffer, so the block needs a copy of its own.
          m->opath = wc_path_copy(p, len);
          m->opathlen = len;
          if (!m->opath) rc = W_ENOMEM;
        } else {
          rc = wc_path_code(rc);
        }
      }
      if (rc) return fail(s, handle, rc);
      s.outpath = true;
    }
    // 11.
    wtsini(&m->treesem);
    wtsini(&m->sparesem);
    wtsini(&m->setupsem);
    rc = member_path(pdi, d, ext, elen, &m->mpath, &m->mpathlen);
    if (rc) return fail(s, handle, rc);
    m->access = pdi->access;
    // Set only now, which is why fail takes the engine row from s.pdi and not from the block.
    m->library = pdi;
    m->options = lopts;
    m->epos = -1;
  }
  // 12.
  if (!(d->flags & 0x60800u) && htchauth(m->mpath, m->mpathlen, (int)mode, qw(req->task)) != 0)
    return fail(s, handle, WCENATHM);
  if (s.fresh) {
    // 13.
    if (mode == WC_OUTPUT) {
      if (!reader) {
        if (!nolock) {
          rc = row->open(&m->lockfile, m, req->task, m->mpath, m->mpathlen, 0x18000008u, req);
          if (rc) {
            m->lockfile = nullptr;
            // This one code is accepted as a member that does not exist yet: the open goes on
            // without a lock file. Other failures end it.
            if (wc_masked(rc) != 0x80003809u) return fail(s, handle, rc);
            m->fflags |= WCPF_F_NEW;
            if (is_utility(d->type)) {
              // A new utility member is written straight to its own path, so the temporary output
              // path is replaced by a copy of mpath. When the member already exists, this branch
              // is not reached and the separate output stays.
              wc_path_free(m->opath, m->opathlen);
              m->opath = wc_path_copy(m->mpath, m->mpathlen);
              if (!m->opath) return fail(s, handle, W_ENOMEM);
              m->opathlen = m->mpathlen;
              m->fflags |= WCPF_F_INPLACE;
            }
          }
        }
      } else {
        rc = reopen_reader(s, reader, req->task, req);
        if (rc) return fail(s, handle, rc);
      }
      rc = row->open(&m->efile, m, req->task, m->opath, m->opathlen, 0x10000002u, req);
      if (rc) {
        // fail closes a non-null efile, so a file that never opened must not leave a pointer here.
        m->efile = nullptr;
        return fail(s, handle, rc);
      }
      m->emode = m->mode = WC_OUTPUT;
      m->fflags |= WCPF_F_OUTPUT;
      if (reader) {
        m->partner = reader;
        reader->partner = m;
      }
    } else if (mode == WC_INPUT) {
      if (writer && writer->lockfile) {
        // The writer already holds the member's present file as its lock file, so the reader reads
        // through that engine file instead of opening the path again.
        m->efile = writer->lockfile;
        m->efile2 = writer->efile2;
        s.viawriter = true;
        if (row->change_owner) row->change_owner(m->efile, m);
      } else {
        rc = row->open(&m->efile, m, req->task, m->mpath, m->mpathlen, 0x20000001u, req);
        if (rc) {
          m->efile = nullptr;
          return fail(s, handle, rc);
        }
      }
      m->emode = m->mode = WC_INPUT;
      if (writer) {
        m->partner = writer;
        writer->partner = m;
      }
    } else {
      rc = row->open(&m->efile, m, req->task, m->mpath, m->mpathlen, 0x10000008u, req);
      if (rc) {
        m->efile = nullptr;
        return fail(s, handle, rc);
      }
      m->emode = m->mode = WC_UPDATE;
    }
  } else if (mode == WC_UPDATE && (m->mode & 0xBu) == WC_INPUT) {
    // 14: the shared reader's file changes to update.
    if (row->change_omode) {
      rc = row->change_omode(&m->efile, req->task, WC_INPUT, WC_UPDATE);
    } else {
      // The engine has no change of mode: the file is closed and opened
      // again for update (its own lock would refuse a second open), and
      // opened for input again when that fails.
      if (m->efile && row->close) row->close(m->efile, 0x08000000u);
      m->efile = nullptr;
      rc = row->open(&m->efile, m, req->task, m->mpath, m->mpathlen, 0x10000008u, req);
      if (rc) {
        m->efile = nullptr;
        // If the input open works, the handles already on this block keep their file, while the
        // present open still fails with the first rc.
        if (row->open(&m->efile, m, req->task, m->mpath, m->mpathlen, 0x20000001u, req)) {
          m->efile = nullptr;
          m->status |= WCPF_S_UNUSABLE;
        }
      }
    }
    if (wc_masked(rc) == 0x80003818u) {
      m->status |= WCPF_S_UNUSABLE;
      // fail sets no insert for this code, so the message gets the member's identity here.
      wc_ident_insert(m);
    }
    if (rc) return fail(s, handle, rc);
    m->mode = m->emode = WC_UPDATE;
  }
  // 15.
  int shortfile = 0;
  // A shared block already has its header. The short-file mark is kept until the end, where it
  // turns a successful open into the warning WCWSHORT.
  if (!m->header) {
    rc = vc_hdr_open(m, req, &shortfile);
    if (rc) return fail(s, handle, rc);
  }
  // 16.
  if (s.ocheld) vtsfr(&m->ocsem);
  s.ocheld = false;
  vtsgt(&m->setupsem, 0);
  s.setupheld = true;
  // 17.
  WC_UHB *hd = m->header;
  vc_hdr_passwords(hd, pw);
  req->pagecount = (word)hd->pagecount;
  memcpy(req->hdra, hd->hdra, 8);
  memcpy(req->datarep, hd->rep, 24);
  // 18.
  if (blksize > 0) {
    int32_t p = m->pagesize;
    // Rounds up to whole pages: with 4096-byte pages, 10000 becomes 2 * 4096 + 4096 = 12288 and
    // 8192 stays 8192. A size smaller than one page is left alone.
    if (p > 0 && p <= blksize) blksize = p * (blksize / p) + (blksize % p ? p : 0);
    if (m->blksize == 0) {
      m->blksize = blksize;
    } else if (m->blksize != blksize) {
      // The open member keeps its block size; the log says so.
      if (yp_mlogh_fn f = yp_slot<yp_mlogh_fn>(YP_SMLOGH)) f(d->owner, 7, WC_MSG_BLKSIZE, qw(d), "BLKSIZE ");
    }
  }
  // 19.
  req->mode &= ~0x80u;
  // A zero or a blank in the first byte both count as no cipher.
  if (hd->cipher[0] != 0 && hd->cipher[0] != ' ') m->fflags |= WCPF_F_CIPHER;
  // 20.
  WCLF *h = (WCLF *)vc_take(g->handlepool, sizeof(WCLF));
  if (!h) return fail(s, handle, W_ENOMEM);
  memcpy(h->eye, "WCLF", 4);
  h->member = m;
  h->mode = req->mode;
  h->library = pdi;
  h->task = req->task;
  if (req->mode & WC_OUTPUT) h->flags |= WCLF_OUTPUT;
  h->next = m->handles;
  if (h->next) h->next->prev = h;
  m->handles = h;
  m->opens++;
  if ((req->mode & 9u) == WC_INPUT) m->inputs++;
  else if ((req->mode & 9u) == WC_UPDATE) m->updates++;
  req->pagesize = (word)m->pagesize;
  // 21.
  vtsfr(&m->setupsem);
  s.setupheld = false;
  memcpy(req->hdrb, hd->hdrb, 8);
  if (req->scheme & 1u) m->fflags |= WCPF_F_IMF;
  rc = wc_scheme(h, req->scheme);
  if (rc) {
    // The handle is still first on the chain, because pagesem has been held since it was linked,
    // so only the head needs mending. The counters are put back here since fail does not touch
    // them.
    s.h = h;
    m->handles = h->next;
    if (h->next) h->next->prev = nullptr;
    m->opens--;
    if ((req->mode & 9u) == WC_INPUT) m->inputs--;
    else if ((req->mode & 9u) == WC_UPDATE) m->updates--;
    return fail(s, handle, rc);
  }
  vtsfr(&m->pagesem);
  vtsfr(&pdi->sem);
  *handle = h;
  // The handle has been handed over by now, so the caller receives it together with the warning.
  if (shortfile) {
    wc_ident_insert(m);
    return WCWSHORT;
  }
  return 0;
}
