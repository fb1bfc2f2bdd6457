// hc_disk_open: opens a member file through the kernel library's file-system
// extension, which takes its lock with the open: none under FILELOCKS NONE
// (and for a work-type library), shared for input, exclusive for output and
// update. Under CONTINUE a lock that cannot be had gives a warning and the
// open goes on. Another holder's lock: WCENLOCK with the inserts "A       ",
// the member identity and the holder (a fixed text around the holder's
// description, cut to its room). The operating system's errors map to the
// data libraries' codes.
#include <fcntl.h>
#include <stdio.h>
#include "hcdisk.h"
#include "zn.h"

namespace {

wrcode hc_map_errno(int e) {
  switch (e) {
    case 2: return WCENOMBR;
    case 12: return W_ENOMEM;
    case 13: case 30: return WCENATHM;
    case 20: return WCEBDLIB;
    case 26: return WCEINUSE;
    case 37:
      if (yp_mlog_fn f = yp_slot<yp_mlog_fn>(YP_SMLOG)) f(17, 187, (word)e);
      return WCEIOERR;
    default: return WCEIOERR;
  }
}

// The path as 32-bit characters from the host encoding of file names.
zn_char32 *hc_widen(const char *path, int32_t len, uint32_t *room, wrcode *rc) {
  WZTXGCB *tx = vztx_gcb();
  zn_converter *conv = tx ? tx->further : nullptr, *own = nullptr;
  if (!conv) {
    zn_handle *h = v_global_gcb_anchor ? qk_handle() : nullptr;
    own = h && h->ops && h->ops->converter_create ? h->ops->converter_create(h, ZN_ENC_HOST, ZN_ENC_CHAR32)
                                                  : nullptr;
    if (!own) {
      *rc = W_ESYSER;
      return nullptr;
    }
    conv = own;
  }
  *room = (uint32_t)len * 4 + 4;
  zn_char32 *w = (zn_char32 *)vc_take(vc_gpool(), *room);
  *rc = w ? 0 : W_ENOMEM;
  uint32_t written = 0;
  if (w && conv->convert(conv, path, (uint32_t)len, w, *room, &written, 0) == (int)ZN_CONV_ROOM) {
    vc_give(vc_gpool(), w, *room);
    w = nullptr;
    *rc = W_ESYSER;
  }
  if (own) own->head.destroy(own);
  return w;
}

void hc_conflict_inserts(const char *holder) {
  // The member block keeps its identity where member open puts it; until
  // then the insert is a blank identity, shown through the name display.
  char identity[64];
  memset(identity, ' ', sizeof identity);
  VC_GCB *g = vc_gcb();
  if (g && g->namedisp) g->namedisp(nullptr, identity, identity);
  char text[512];
  if (holder) {
    // The holder's description is data: it never becomes a format.
    snprintf(text, sizeof text, "locked by %.*s", 480, holder);
  } else {
    snprintf(text, sizeof text, "another process");
  }
  double generic = 0;
  if (wyrnget("GENERIC", 7, 0, 0, 0, &generic, nullptr) == 0 && generic != 0)
    snprintf(text, sizeof text, "another process");
  wrmksub(3, "A       ", 8u, identity, 64u, text, (uint32_t)strlen(text));
}

}  // namespace

extern "C" int hc_disk_open(void **file, WCPF *member, void *task, const char *path, int32_t len,
                            word mode, WC_OPENREQ *) {
  if (!file) return WCEBDPTR;
  *file = nullptr;
  if (!path || len <= 0 || len > VC_PATHBUF) return WCEIOERR;
  if (int rc = hc_disk_check_access(member, task, path, len, mode)) return rc;
  HC_GCB *h = hc_gcb();
  zn_extension *x = h ? h->znelm : nullptr;
  zn_elm_ops *ops = x ? (zn_elm_ops *)x->ops : nullptr;
  if (!ops || !ops->open) return W_ESYSER;
  uint32_t room = 0;
  wrcode rc = 0;
  zn_char32 *wide = hc_widen(path, len, &room, &rc);
  if (!wide) return rc;
  int32_t setting = h->filelocks ? h->filelocks : VC_LOCK_FAIL;
  int lockmode = ZN_LOCK_NONE;
  word low = mode & 0xBu;
  if (setting != VC_LOCK_NONE) lockmode = (low & 1u) ? ZN_LOCK_SHARED : ZN_LOCK_EXCL;
  zn_elm_open_req req{};
  req.path = wide;
  req.pathlen = 0;
  while ((uint32_t)req.pathlen * 4 < room && wide[req.pathlen]) req.pathlen++;
  req.create_mode = 0666;
  req.oflags = (low & 1u) ? O_RDONLY : (low & 2u) ? (O_RDWR | O_CREAT | O_TRUNC) : O_RDWR;
  req.lockflags = setting == VC_LOCK_CONTINUE ? 0x24 : 0x20;
  int status = 0;
  zn_file *f = ops->open(x, &req, 1, lockmode, 0, &status);
  vc_give(vc_gpool(), wide, room);
  if (!f) {
    if (zn_elm_conflict((uint32_t)status)) {
      hc_conflict_inserts(req.holder);
      return WCENLOCK;
    }
    return hc_map_errno(req.error);
  }
  // An error beside a file object: the lock was not taken. Under CONTINUE
  // that is what was asked for (a warning, and the open goes on); otherwise
  // the file is not used unlocked.
  if (req.error != 0) {
    if (setting != VC_LOCK_CONTINUE) {
      word creq[ZN_ELM_REQ_WORDS] = {};
      f->close(f, creq, 0);
      return WCENATHM;
    }
    if (yp_logh_fn w = yp_slot<yp_logh_fn>(YP_SLOGH))
      w(nullptr, "WARNING: Unable to lock '%*s'.  Proceeding despite errors.", (word)len, qw(path));
  }
  WMPOOL *pool = vc_gpool();
  HC_FCB *b = (HC_FCB *)vc_take(pool, sizeof(HC_FCB));
  char *copy = b ? (char *)vc_take(pool, (uint32_t)len + 1) : nullptr;
  if (!copy) {
    vc_give(pool, b, sizeof(HC_FCB));
    word creq[ZN_ELM_REQ_WORDS] = {};
    f->close(f, creq, 0);
    return W_ENOMEM;
  }
  memcpy(copy, path, (size_t)len);
  memcpy(b->eye, "HC_FCB  ", 8);
  b->path = copy;
  b->pathlen = len;
  b->fd = f->fdrec ? (int32_t)f->fdrec[0] : -1;
  b->file = f;
  b->pool = pool;
  b->member = member;
  if (member) member->epos = -1;  // the next page transfer seeks
  *file = b;
  return 0;
}
