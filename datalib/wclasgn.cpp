// wclasgn (wtbl 22): binds a libref to a physical library. The path is the
// given one, else the value of the environment variable named like the
// libref ("USER" is never taken from the environment); a work-type library
// gets its directory from the WORK library's routines. The library joins the
// block "VC_PDI" that already serves the same directory with the same engine
// (found by device and inode), else a new block is made. A failure gives
// back everything the call took: the new block, the option copy, the path
// copies and a WORK lock taken for this assignment; the libref stays as it
// was.
#include "vcint.h"
#include "extio.h"
#include <strings.h>
#include "zn.h"

namespace {

const char *vc_kind_text(word flags) {
  return (flags & WCL_SEQ) && !(flags & WCL_RANDOM) ? "SEQ     " : "RANDOM  ";
}

// The name-display routine of VC_GCB, else the session layer's.
void vc_display(void *desc) {
  VC_GCB *g = vc_gcb();
  if (g && g->namedisp) {
    g->namedisp(nullptr, desc, desc);
    return;
  }
  if (vc_namedisp_fn f = yp_slot<vc_namedisp_fn>(VC_PV_NAMEDISP)) f(nullptr, desc, desc);
}

// What the assignment took so far, for the failure exit.
struct vc_asgn {
  WC_LIBREF *lib;
  VC_LIBOPTS *record, *copy;
  VC_PDI *fresh;
  char *pcopy;
  int32_t plen;
  char *exp;
  int32_t elen;
  HC_WRKLCK *lock;
  char libref[8];
};

char *vc_dup(const char *s, int32_t n) {
  char *p = (char *)vc_take(vc_gpool(), (uint32_t)n + 1);
  if (p) {
    memcpy(p, s, (size_t)n);
    p[n] = 0;
  }
  return p;
}

int vc_fail(vc_asgn &a, int rc) {
  VC_GCB *g = vc_gcb();
  if (a.fresh) {
    memset(a.fresh->eye, 0, sizeof a.fresh->eye);
    vc_give(g ? g->libpool : nullptr, a.fresh, sizeof(VC_PDI));
  }
  if (VC_LIBOPTS *c = a.copy) {
    // Texts the caller's record still holds stay with the record.
    if (VC_LIBOPTS *r = a.record) {
      if (c->proxy == r->proxy) c->proxy = nullptr;
      if (c->user == r->user) c->user = nullptr;
      if (c->password == r->password) c->password = nullptr;
      if (c->cache == r->cache) c->cache = nullptr;
    }
    c->link = nullptr;
    vc_free_libopts(c);
  }
  if (a.pcopy) vc_give(vc_gpool(), a.pcopy, (uint32_t)a.plen + 1);
  if (a.exp) hx_expand_path_free(a.exp, a.elen, a.lib->owner);
  if (a.lock) hc_free_wrk_lck(a.lock, a.lib->owner, 1, nullptr);
  memcpy(a.lib->libref, a.libref, 8);
  return rc;
}

// A name inside the WORK library must be one path component.
bool vc_one_component(const char *s, int32_t n) {
  while (n > 0 && s[n - 1] == ' ') n--;
  if (n == 0 || (n == 1 && s[0] == '.') || (n == 2 && s[0] == '.' && s[1] == '.')) return false;
  for (int32_t i = 0; i < n; i++)
    if (s[i] == '/' || s[i] == 0) return false;
  return true;
}

bool vc_known_lock(HC_WRKLCK *const *seen, int n, HC_WRKLCK *r) {
  for (int i = 0; i < n; i++)
    if (seen[i] == r) return true;
  return false;
}

// The WebDAV client of the kernel library; without it the process cannot go
// on with a WebDAV library and ends with exit code 2.
void vc_load_webdav(VC_GCB *g) {
  if (g->webdav) return;
  zn_handle *k = qk_handle();
  zn_char32 name[8];
  int n = zn_c32(name, 8, "znedavc");
  g->webdav = k && k->ops && k->ops->extension_load ? k->ops->extension_load(k, name, n, nullptr)
                                                    : nullptr;
  if (!g->webdav) vaterm(2);
}

// Option WORKINIT. It is an option of the main image, which alone knows its
// number: when the numeric query cannot answer, its text is read.
bool vc_workinit(void *owner) {
  double v = 1;
  if (wyrnget("WORKINIT", 8, 0, 0, 0, &v, owner) == 0) return v != 0;
  char text[16];
  char *p = text;
  int32_t n = (int32_t)sizeof text;
  if (wyrcget("WORKINIT", 8, 0, 0, 0, &p, &n, owner) != 0 || !p || n <= 0) return true;
  if (n > (int32_t)sizeof text) n = (int32_t)sizeof text;
  auto is = [&](const char *w) { return (size_t)n == strlen(w) && strncasecmp(p, w, (size_t)n) == 0; };
  return !(is("OFF") || is("NO") || is("0") || is("FALSE"));
}

}  // namespace

extern "C" int wclasgn(WC_LIBREF *lib, const char *engine, char **path, int32_t *pathlen,
                       VC_LIBOPTS *opts, word *flags) {
  if (!lib || !flags) return WCEBDPTR;
  VC_GCB *g = vc_gcb();
  if (!g) return W_ESYSER;
  word fl = *flags;
  vc_asgn a{};
  a.lib = lib;
  memcpy(a.libref, lib->libref, 8);
  if (opts) {
    a.record = opts;
    a.copy = opts->copy;
    opts->copy = nullptr;
  }
  VC_LIBOPTS *copy = a.copy;
  const char *eng = engine ? engine : "        ";
  VC_TCB *t = vc_task_block();
  if (!t) return vc_fail(a, W_ENOMEM);

  VC_PDI *found = nullptr;
  bool took = false, dav = false;
  wrcode result = 0;
  int32_t kind = HC_DISK;
  if (fl & WCL_REASSIGN) {
    found = vc_pdi(lib->library);
    if (!found) return vc_fail(a, WCENOASN);
    goto common;
  }
  {
    // The path: given, or from the environment.
    char *cur = t->path1;
    int32_t n = 0;
    bool fromenv = false;
    const char *given = path ? *path : nullptr;
    int32_t glen = given && pathlen ? *pathlen : 0;
    if (given && glen > 0) {
      if (glen >= VC_PATHBUF) return vc_fail(a, WCEBDPNM);
      memcpy(cur, given, (size_t)glen);
      n = glen;
    } else {
      int32_t nl = 8;
      while (nl > 0 && lib->libref[nl - 1] == ' ') nl--;
      if (nl == 0 || (nl == 4 && memcmp(lib->libref, "USER", 4) == 0)) return vc_fail(a, WCENOASN);
      int32_t vlen = 0;
      wrcode rc = wzosvar(lib->libref, nl, cur, VC_PATHBUF - 1, &vlen);
      if (rc == WZ_VARLONG) return vc_fail(a, WCEBDPNM);
      if (rc || vlen <= 0) return vc_fail(a, WCENOASN);
      n = vlen;
      fromenv = true;
    }
    cur[n] = 0;
    if (fl & WCL_WORKLIB) {
      if (!vc_one_component(cur, n) || !g->workpath) return vc_fail(a, WCEBDPNM);
      char *p2 = t->path2;
      int32_t l2 = 0;
      if (hc_build_path(g->workpath, g->worklen, cur, n, nullptr, 0, &p2, &l2, nullptr, nullptr) != 0)
        return vc_fail(a, W_ENOMEM);
      cur = p2;
      n = l2;
    }

    dav = copy && copy->webdav;
    if (!dav) {
      char *exp = nullptr;
      int elen = 0;
      if (hx_expand_path(cur, n, &exp, &elen, lib->owner) != 0 || !exp || elen <= 0) {
        if (exp) hx_expand_path_free(exp, elen, lib->owner);
        return vc_fail(a, WCEBDPNM);
      }
      a.exp = exp;
      a.elen = elen;
      if (!(fl & (WCL_WORK | WCL_WORKLIB))) {
        a.pcopy = vc_dup(exp, elen);
        if (!a.pcopy) return vc_fail(a, W_ENOMEM);
        a.plen = elen;
      } else {
        if (elen >= VC_PATHBUF) return vc_fail(a, WCEBDPNM);
        memcpy(t->path1, exp, (size_t)elen);
        t->path1[elen] = 0;
        int32_t wl = elen;
        bool init = vc_workinit(lib->owner);
        // The lock records before the call: a new one of this owner is the
        // lock this assignment took.
        HC_GCB *h = hc_gcb();
        HC_WRKLCK *seen[64];
        int nseen = 0;
        for (HC_WRKLCK *r = h ? h->worklocks : nullptr; r && nseen < 64; r = r->next) seen[nseen++] = r;
        int rc = !init ? hc_rename_work_library2(lib, t->path1, &wl, fl & (WCL_WORK | WCL_WORKLIB))
                           : hc_rename_work_library1(lib, t->path1, &wl, fl & (WCL_WORK | WCL_WORKLIB));
        for (HC_WRKLCK *r = h ? h->worklocks : nullptr; r; r = r->next)
          if (r->owner == lib->owner && !vc_known_lock(seen, nseen, r)) {
            a.lock = r;
            break;
          }
        if (rc < 0) return vc_fail(a, rc);
        if (wl <= 0 || wl >= VC_PATHBUF) return vc_fail(a, WCEBDPNM);
        a.pcopy = vc_dup(t->path1, wl);
        if (!a.pcopy) return vc_fail(a, W_ENOMEM);
        a.plen = wl;
        if ((fl & (WCL_WORK | WCL_WORKLIB)) == WCL_WORK && !g->work)
          wyrcset("WORK", 4, 0, 0, 0, a.pcopy, a.plen, lib->owner);
      }
      hx_expand_path_free(a.exp, a.elen, lib->owner);
      a.exp = nullptr;
    } else {
      kind = HC_WEBDAV;
      bool slash = n > 0 && cur[n - 1] == '/';
      a.pcopy = (char *)vc_take(vc_gpool(), (uint32_t)n + 2);
      if (!a.pcopy) return vc_fail(a, W_ENOMEM);
      memcpy(a.pcopy, cur, (size_t)n);
      if (!slash) a.pcopy[n++] = '/';
      a.pcopy[n] = 0;
      a.plen = n;
      vc_load_webdav(g);
    }

    int engidx = hc_engine_to_idx(a.pcopy, a.plen, eng);
    found = vc_search_pdi(a.pcopy, a.plen, engidx, copy);
    if (found) {
      WC_MEMBER d;
      memset(&d, 0, sizeof d);
      memset(d.libref, ' ', 8);
      d.owner = lib->owner;
      d.library = found;
      vc_libfind_fn finder = yp_slot<vc_libfind_fn>(VC_PV_LIBFIND);
      bool named = finder && finder(lib->owner, &d) == 0;
      if (fl & WCL_AUTO) {
        if (named) {
          memcpy(lib->libref, d.libref, 8);
          took = true;
        } else {
          memset(lib->libref, ' ', 8);
        }
        vc_give(vc_gpool(), a.pcopy, (uint32_t)a.plen + 1);
        a.pcopy = nullptr;
        goto common;
      }
      if (named) {
        result = WCWDUP;
        WC_MEMBER mine;
        memset(&mine, 0, sizeof mine);
        memcpy(&mine, lib, sizeof *lib);
        mine.library = found;
        vc_display(&mine);
        vc_display(&d);
        wrmksub(2, &mine, 64u, &d, 64u);
      }
    } else if (fl & WCL_AUTO) {
      memset(lib->libref, ' ', 8);
    } else if ((fl & WCL_KNOWN) && !fromenv) {
      return vc_fail(a, WCENOASN);
    }

    if (lib->libref[0] != '#' && !vvvalid(lib->libref, 8, "_")) return vc_fail(a, WCEBDLNM);

    int rc = hc_device(a.pcopy, &a.plen, eng, copy, nullptr, &kind);
    if (rc) {
      if (rc == WCEBDLIB) wrmksub(2, lib->libref, 8u, vc_kind_text(fl), 8u);
      return vc_fail(a, rc);
    }
    const HC_ROW *row = hc_get_vector(kind);
    if (!row) {
      wrmksub(2, lib->libref, 8u, "MVS", 3u);
      return vc_fail(a, WCEBDLIB);
    }
    if (result != WCWDUP && row->is_library) {
      rc = row->is_library(a.pcopy, a.plen);
      if (rc == WCENATHL) {
        wrmksub(2, lib->libref, 8u, "", 0u);
        return vc_fail(a, rc);
      }
      if (rc == WCEBDLIB) {
        wrmksub(2, lib->libref, 8u, vc_kind_text(fl), 8u);
        return vc_fail(a, rc);
      }
      if (rc == WCWNOLIB) {
        if ((fl & WCL_WORKLIB) && engidx != 2 && engidx != 3) {
          if (hx_disk_create_dir(a.pcopy, a.plen) != 0) return vc_fail(a, WCENOLIB);
        } else {
          result = WCWNOLIB;
        }
      } else if (rc) {
        return vc_fail(a, rc);
      }
    }

    if (found) {
      vc_give(vc_gpool(), a.pcopy, (uint32_t)a.plen + 1);
      a.pcopy = nullptr;
    } else {
      VC_PDI *p = (VC_PDI *)vc_take(g->libpool, sizeof(VC_PDI));
      if (!p) return vc_fail(a, W_ENOMEM);
      a.fresh = p;
      memcpy(p->eye, "VC_PDI", 7);
      p->path = a.pcopy;
      p->pathlen = a.plen;
      p->device = kind;
      p->engine = engidx;
      p->row = row;
      p->access = fl & (WCL_SEQ | WCL_RANDOM);
      p->options = nullptr;
      if (hc_access(p) != 0) {
        wrmksub(2, lib->libref, 8u, vc_kind_text(fl), 8u);
        return vc_fail(a, WCEBDLIB);
      }
      p->members = nullptr;
      if (!dav) hcStatPath(p->path, p->pathlen, (HC_UNIQUE *)p->unique);
      if (row->assign_library) {
        rc = row->assign_library(p, copy, lib);
        if (rc) {
          if (rc == WCENATHL) wrmksub(2, lib->libref, 8u, "", 0u);
          return vc_fail(a, rc);
        }
      }
      p->engw[0] = p->engw[1] = 0;
    }
  }

common:
  VC_PDI *p = found ? found : a.fresh;
  // The option copy goes on the block's chain, labelled with the libref.
  if (copy) {
    copy->link = p->options;
    p->options = copy;
    a.copy = nullptr;
  }
  a.pcopy = nullptr;  // a new block owns it now
  if (path) *path = p->path;
  if (pathlen) *pathlen = p->pathlen;
  if (!(fl & (WCL_SEQ | WCL_RANDOM))) fl |= WCL_RANDOM;
  if (lib->libref[0] == ' ') vc_create_lname(lib->libref);
  if (copy) {
    memcpy(copy->libref, lib->libref, 8);
    copy->owner = lib->owner;
  }
  if (!took) p->lrefs++;
  lib->library = p;
  lib->flags = fl;
  *flags = fl;
  WTTGCB *tg = vt_tgcb();
  if (!g->work && (fl & (WCL_WORK | WCL_WORKLIB)) == WCL_WORK && tg && lib->owner == tg->kernelreb) {
    g->work = p;
    // The WORK path that vcgtwrk gives: the library's own directory.
    if (char *w = vc_dup(p->path, p->pathlen)) {
      if (g->workpath) vc_give(vc_gpool(), g->workpath, (uint32_t)g->worklen + 1);
      g->workpath = w;
      g->worklen = p->pathlen;
    }
  }
  if (dav) p->flags |= VC_PWEBDAV;
  if (fl & (WCL_WORK | WCL_WORKLIB)) p->flags |= VC_PWORK;
  if (a.fresh) {
    p->prev = nullptr;
    p->next = g->libs;
    if (g->libs) g->libs->prev = p;
    g->libs = p;
  }
  return result;
}
