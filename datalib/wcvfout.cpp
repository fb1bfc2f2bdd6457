// wcvfout (wtbl 44): checks that the member an open request names may be
// created in its library and fills the five page-size limits of a new
// member: minimum, maximum, smallest and largest optimal size, increment.
// A descriptor without a name gets a temporary name of the library, written
// back with its length, so that the open that follows creates the member
// whose place was checked. On disk the member file, when it exists, and the
// library directory must be writable; library flag 4 leaves the checks out.
#include "wcmember.h"
#include "extio.h"

namespace {

// The member descriptor and an empty text as the inserts of a refusal.
int refuse(const WC_MEMBER *d, int rc) {
  char id[64];
  memcpy(id, d, 64);
  VC_GCB *g = vc_gcb();
  if (g && g->namedisp) g->namedisp(nullptr, id, id);
  wrmksub(2, id, 64u, "", 1u);
  return rc;
}

// The host's write test of a path: 0, or its error number.
int writable(const char *path, int32_t len) { return hx_disk_access(path, len, 8); }

// The disk checks: the member file, when it exists, and the library
// directory must be writable. A member file that is not there yet is the
// one to be made; a missing library is told apart from it.
int disk_checks(VC_PDI *pdi, const WC_MEMBER *d, const char *path, int32_t len) {
  int a = writable(path, len);
  if (a != 0) {
    if (pdi->row->is_library) {
      int lib = pdi->row->is_library(pdi->path, pdi->pathlen);
      if (lib == (int)WCWNOLIB) return WCENOLIB;
      if (lib) return lib;
    }
    if (a == 13 || a == 30) return refuse(d, writable(pdi->path, pdi->pathlen) ? WCENATHL : WCENATHM);
    if (a != 2) return WCEIOERR;
  }
  if (writable(pdi->path, pdi->pathlen)) return refuse(d, WCENATHL);
  return 0;
}

}  // namespace

extern "C" int wcvfout(void *request, word *limits) {
  WC_OPENREQ *req = (WC_OPENREQ *)request;
  VC_GCB *g = vc_gcb();
  if (!g || !req || !req->member || !limits) return WCEBDPTR;
  WC_MEMBER *d = req->member;
  VC_PDI *pdi = vc_pdi(d->library);
  if (!pdi || !pdi->row) return WCEBDPTR;
  if (pdi->engine < 0 || pdi->engine >= VC_NENGINES) return WCEBDLIB;
  // 1.
  int type = vc_memtype_to_idx(d->type);
  if (type < 0) return WCEBDMTY;
  if (d->namelen < 0 || d->namelen > 32) return WCENMLNG;
  if (!wc_name_is_component(d)) return WCEBDMNM;
  const char *ext = hc_extensions[pdi->engine][type];
  int32_t elen = (int32_t)strnlen(ext, 9);
  // 2.
  char buf[VC_PATHBUF];
  char *path = buf;
  int32_t len = 0;
  int rc;
  if (d->namelen > 0) {
    char name[32];
    int32_t n = d->namelen;
    memcpy(name, d->name, (size_t)n);
    if (!(d->flags & WCL_KEEPCASE)) wzstrlo(name, n);
    rc = hc_build_path(pdi->path, pdi->pathlen, name, n, ext, elen, &path, &len, nullptr, d);
    if (rc) return wc_path_code(rc);
  } else {
    char name[32];
    int32_t n = 0;
    rc = hc_make_tmp_mname(pdi, name, &n, ext, elen, &path, &len);
    if (rc) return wc_path_code(rc);
    if (!(d->flags & WCL_KEEPCASE)) wzstrup(name, n);
    memset(d->name, ' ', 32);
    memcpy(d->name, name, (size_t)n);
    d->namelen = (int16_t)n;
  }
  // 3.
  if (!(pdi->flags & VC_PNOCHECK)) {
    if (pdi->device == HC_DISK) rc = disk_checks(pdi, d, path, len);
    else if (pdi->device == HC_WEBDAV) rc = refuse(d, WCENATHM);  // no client to ask: never writable
  }
  if (path != buf) vc_give(vc_gpool(), path, (uint32_t)len);  // the path of a type-named library
  if (rc) return rc;
  // 4.
  if (pdi->row->vfparms) return pdi->row->vfparms(pdi, d, limits);
  limits[WCV_MIN] = 1024;
  limits[WCV_MAX] = (word)g->pagelimit;
  limits[WCV_OPTMIN] = 8192;
  limits[WCV_OPTMAX] = 65536;
  limits[WCV_INC] = 8192;
  if (const VC_LIBOPTS *o = pdi->options) {
    if (o->minpage) limits[WCV_MIN] = (word)o->minpage;
    if (o->maxpage) limits[WCV_MAX] = (word)o->maxpage;
    if (o->minopt) limits[WCV_OPTMIN] = (word)o->minopt;
    if (o->maxopt) limits[WCV_OPTMAX] = (word)o->maxopt;
    if (o->increment) limits[WCV_INC] = (word)o->increment;
  }
  // 5.
  if (memcmp(d->type, "CATALOG", 7) == 0 && limits[WCV_OPTMIN] > 4096) limits[WCV_OPTMIN] = 4096;
  return 0;
}
