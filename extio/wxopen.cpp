// wxopen (wtbl 250): opens an assigned fileref. The fileref is looked up
// once; a member fileref is opened through its directory; otherwise the
// open settings are merged, the FCB is filled and given its carriage
// strings, byte-order mark, file list and method slots, the device opens
// the first file, and the buffers are made. A failure after the FCB is
// taken undoes everything done so far.
#include "vxopen.h"
#include "util.h"

namespace {

void free_strings(VX_FCB *f) {
  // Carriage strings are pool copies kept with their lengths; a string is
  // freed once even when two slots share it.
  VX_CCSTR *all[VX_NCC_OUT + VX_NCC_IN];
  int n = 0;
  for (auto &s : f->inbound) all[n++] = &s;
  for (auto &s : f->outbound) all[n++] = &s;
  for (int i = 0; i < n; i++) {
    uint8_t *t = all[i]->text;
    if (!t) continue;
    for (int j = i; j < n; j++)
      if (all[j]->text == t) all[j]->text = nullptr, all[j]->len = 0;
    vmfree_handler(f->pool, t, 0, WM_KEEPL);
  }
}

}  // namespace

// The pieces of an FCB that its open made, freed; the FCB goes back to its
// pool. Shared with wxclose.
void vx_fcb_release(VX_FCB *f);
void vx_fcb_release(VX_FCB *f) {
  if (f->block) vmfree_handler(f->pool, f->block, 0, WM_KEEPL);
  if (f->outrec) vmfree_handler(f->pool, f->outrec, 0, WM_KEEPL);
  if (f->inrec) vmfree_handler(f->pool, f->inrec, 0, WM_KEEPL);
  f->block = f->outrec = f->inrec = nullptr;
  free_strings(f);
  if (f->files && (!f->fref || f->files != f->fref->paths)) vx_free_pfi(f->files);
  f->files = nullptr;
  VX_GCB *g = vx_gcb();
  WMPOOL *p = g && g->fcbpool ? g->fcbpool : vx_global_pool();
  memset(f->eye, 0, 8);
  vmfree_handler(p, f, sizeof(VX_FCB), 0);
}

extern "C" int wxopen(void **handle, const char *fileref, void *reb, word *desc) {
  // 1.
  if (!handle || !desc) return (int)WXSBDPTR;
  *handle = nullptr;
  VX_OPARM *parm = (VX_OPARM *)desc;
  // 2.
  if (!fileref) return (int)WXSBDPTR;
  char name[8];
  vx_upper8(name, fileref);
  WTREB *env = vx_env(reb);
  VX_FILEREF *fr = vx_find_lname(name, env, 1);
  if (!fr) return (int)vx_insert(WXENOASN, name, 8);
  // 3. A member of a concatenation: through its directory.
  if (fr->member) {
    void *dir = nullptr;
    int rc = wxdopen(&dir, fr->name, env);
    if (rc != 0) return rc;
    rc = wxmopen(handle, dir, fr->member, fr->memberlen, "        ", desc);
    if (rc != 0) wxdclos(dir);
    else if (VX_MCB *mr = vx_mcb(*handle)) mr->owndir = 1;
    return rc;
  }
  // 4.
  VX_MERGED m;
  int rc = vx_handle_hostbags(parm->bag, fr->bag, parm, fr->effdev, &m);
  if (rc != 0) return rc;
  // 5.
  VX_ANCHOR *a = vx_anchor(env, 1);
  if (!a) return (int)W_ENOMEM;
  // 6.
  VX_GCB *g = vx_gcb();
  WMPOOL *fp = g && g->fcbpool ? g->fcbpool : vx_global_pool();
  VX_FCB *f = fp ? (VX_FCB *)vmalloc_handler(fp, sizeof(VX_FCB), WM_ZERO) : nullptr;
  if (!f) return (int)W_ENOMEM;
  qel_eye_set(f->eye, "VX_FCB\0", 8);
  f->host.fd = -1;
  f->omode = m.omode;
  f->recfm = m.recfm;
  f->lrecl = m.lrecl;
  f->blksize = m.blksize;
  f->caller = m.caller;
  f->openbag = parm->bag;
  if (parm->bag && (parm->bag->pflags & HXP_GLOBAL)) f->state |= VXS_KEEPBAG;
  f->state |= m.state;
  f->devid = fr->effdev;
  f->fref = fr;
  f->reb = env;
  f->curfile = 0;
  f->termcode = m.termcode;
  f->termres = m.termres;
  f->pool = vx_reb_pool(env);
  f->encoding = m.encoding;
  // A temporary fileref's file lies in a shared place: its open must not
  // follow a final symbolic link (the device open ORs this lock bit in).
  if (fr->flags & VXF_TEMP) f->host.lock |= HX_LK_NOFOLLOW;
  bool opened = false;
  bool dbcs = v_global_gcb_anchor && vzdbcs();
  // 7. Carriage strings.
  if ((rc = vx_encode_cc(f, 1, f->termcode, VX_NCC_IN)) != 0 ||
      (rc = vx_encode_cc(f, 2, f->termcode, VX_NCC_OUT)) != 0) {
    if (rc == -1) rc = (int)WXEBDRFM;
    goto fail;
  }
  // 8. Byte-order mark.
  if ((f->state & VXS_BOM) && (rc = vx_bom_for(f->encoding, dbcs, f->bom, &f->bomlen)) != 0) goto fail;
  // 9. File list.
  if (f->devid == VXD_PIPE) {
    if (f->omode & VXO_NOTE) {
      rc = (int)WXENORND;
      goto fail;
    }
    f->files = fr->paths;
  } else if (fr->physname && vx_has_wildcard(fr->physname, fr->physlen, vx_dbcs_classes())) {
    if ((rc = vx_match_wildpaths(f)) != 0) goto fail;
  } else {
    f->files = fr->paths;
  }
  if (!f->files || f->files->count < 1) {
    rc = (int)vx_insert(WXENOFIL, fr->physname ? fr->physname : "", fr->physname ? fr->physlen : 0);
    goto fail;
  }
  // Every file of the list is checked against the governing identity
  // before the first is opened, not only the first one.
  if (f->devid == VXD_DISK && v_global_gcb_anchor) {
    int access = (f->omode & VXO_INPUT) ? 1 : (f->omode & VXO_APPEND) ? 4 : (f->omode & VXO_UPDATE) ? 8 : 2;
    for (int32_t i = 0; i < f->files->count; i++)
      if (htchauth(f->files->paths[i], f->files->lengths[i], access, 0) != 0) {
        rc = (int)vx_insert(WXENOATH, f->files->paths[i], f->files->lengths[i]);
        goto fail;
      }
  }
  // 10. Method slots, then the device open of the first file.
  if ((rc = hxiovec(f)) != 0) goto fail;
  if ((rc = f->dev.open(f, f->files->paths[0], f->files->lengths[0])) != 0) goto fail;
  opened = true;
  // 11. LRECL in characters and in bytes.
  if (f->lrecl < 0) f->lrecl = -f->lrecl;
  f->lreclb = f->encoding ? wztxc2b(f->lrecl, parm->encoding) : f->lrecl;
  if (f->lreclb < f->lrecl) f->lreclb = f->lrecl;
  // 12. Buffers.
  {
    word kind = f->omode & VXO_KIND;
    if ((f->omode & VXO_BUF) && f->blksize > 0 &&
        (kind == VXO_INPUT || kind == VXO_OUTPUT || kind == VXO_APPEND)) {
      int64_t size = f->blksize;
      if (kind == VXO_INPUT) size += (int64_t)f->lreclb + f->termres;
      if (size + f->bomlen >= ((int64_t)1 << 31)) {
        rc = (int)WXEBDDLN;
        goto fail;
      }
      f->bufsize = (int32_t)size;
      f->block = (uint8_t *)vmalloc_handler(f->pool, (uint32_t)(size + f->bomlen), WM_KEEPL);
      if (!f->block) {
        rc = (int)W_ENOMEM;
        goto fail;
      }
      if (kind == VXO_INPUT) f->bufoff = f->bufsize, f->bufcount = 0;
      else f->bufoff = 0, f->bufcount = f->bufsize;
    } else {
      int64_t base = (int64_t)f->lreclb + f->termres;
      if (base + f->bomlen >= ((int64_t)1 << 31)) {
        rc = (int)WXEBDDLN;
        goto fail;
      }
      if (kind & VXO_WRITES) {
        f->outrec = (uint8_t *)vmalloc_handler(f->pool, (uint32_t)(base + f->bomlen) + 1, WM_KEEPL);
        if (!f->outrec) {
          rc = (int)W_ENOMEM;
          goto fail;
        }
      }
      if (kind & (VXO_INPUT | VXO_UPDATE)) {
        f->inrec = (uint8_t *)vmalloc_handler(f->pool, (uint32_t)base + 1, WM_KEEPL);
        if (!f->inrec) {
          rc = (int)W_ENOMEM;
          goto fail;
        }
      }
    }
  }
  // 13.
  vx_push(a->fcbs, f);
  fr->opens++;
  *handle = f;
  parm->lrecl = f->lrecl;
  return 0;
fail:
  if (opened) f->dev.close(f);
  vx_fcb_release(f);
  return rc;
}
