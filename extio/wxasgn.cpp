// wxasgn (wtbl 224): assigns a fileref in the caller's environment: a name
// (blank for a generated one), a device (or one inferred from the physical
// name), the physical name and an optional host bag.
//
// The new fileref is made and checked completely before a fileref of the
// same name is replaced, so that a refused assignment leaves the old one
// as it was. A physical name is never taken as a command: only the PIPE
// device runs one, and only when XCMD allows it; a path naming a socket is
// a disk file.
#include "vxint.h"
#include "datalib.h"
#include "options.h"

namespace {

bool blank_or_nul(const char *p) { return !p || p[0] == ' ' || p[0] == 0; }

bool all_blank(const char *p, int32_t n) {
  for (int32_t i = 0; i < n; i++)
    if (p[i] != ' ') return false;
  return true;
}

// The pieces built so far, freed together when the assignment fails.
struct pieces {
  WMPOOL *pool;
  VX_PATHLIST *list = nullptr;
  char *stored = nullptr;
  VX_FILEREF *f = nullptr;
  void release() {
    vx_free_pfi(list);
    if (stored) vmfree_handler(pool, stored, 0, WM_KEEPL);
    if (f) vmfree_handler(pool, f, 0, WM_KEEPL);
    list = nullptr, stored = nullptr, f = nullptr;
  }
};

// The code of a failed parse: no memory, else a bad physical name with the
// name as insert.
int parse_failure(int status, const char *path, int32_t len) {
  if (status == 12) return (int)W_ENOMEM;
  return (int)vx_insert(WXEBDPNM, path ? path : "", path ? len : 0);
}

// The WORK library's directory in path work area 0.
int work_directory(char **dir, int32_t *dlen) {
  if (vxtatcb(1) != 0) return (int)W_ENOMEM;
  VX_XTB *x = vx_xtb(1);
  int len = x->size[0] - 1;
  if (vcgtwrk(x->area[0], &len) != 0 || len <= 0 || len >= x->size[0]) return (int)WXEBDPNM;
  x->area[0][len] = 0;
  *dir = x->area[0], *dlen = len;
  return 0;
}

}  // namespace

extern "C" int wxasgn(char *fileref, void *reb, const char *device, const char *path, int pathlen,
                      void *bag) {
  WTREB *env = vx_env(reb);
  HX_BAG *hb = (HX_BAG *)bag;
  if (!fileref || !env) return (int)WXEBDLNM;
  if (path && pathlen < 0) pathlen = (int)strlen(path);
  if (!path) pathlen = 0;

  // 1. The environment's anchor.
  if (!vx_anchor(env, 1)) return (int)W_ENOMEM;

  // 2. The name.
  char name[8];
  if (blank_or_nul(fileref)) {
    char first[8];
    vx_new_lname(first);
    memcpy(fileref, first, 8);
    memcpy(name, first, 8);
    while (vx_find_lname(name, env, 2)) {
      vx_new_lname(name);
      if (memcmp(name, first, 8) == 0) return (int)WXENOLNM;
    }
    memcpy(fileref, name, 8);
  } else {
    if (wxvalid(fileref) != 0) return (int)vx_insert(WXEBDLNM, fileref, 8);
    vx_upper8(name, fileref);
  }

  // 3. The device.
  char dev[8];
  if (blank_or_nul(device)) {
    bool term = (pathlen == 9 && memcmp(path, "__STDIN__", 9) == 0) ||
                (pathlen == 10 && (memcmp(path, "__STDOUT__", 10) == 0 ||
                                   memcmp(path, "__STDERR__", 10) == 0));
    memcpy(dev, term ? "TERMINAL" : "DISK    ", 8);
  } else {
    vx_upper8(dev, device);
  }
  int32_t devid = vx_devid(dev);
  if (devid == 0) return (int)vx_insert(WXEBDDEV, dev, 8);
  int32_t eff = devid == VXD_GTERM ? VXD_DISK : devid;

  // 4. The path list by effective device.
  pieces p{vx_reb_pool(env)};
  word flags = 0;
  int status = 0;
  switch (eff) {
    case VXD_TEMP: {
      if (path && pathlen != 0) return (int)vx_insert(WXEBDPNM, path, pathlen);
      char *dir = nullptr;
      int32_t dlen = 0;
      int rc = work_directory(&dir, &dlen);
      if (rc != 0) return rc;
      char gen[8];
      vx_new_lname(gen);
      char *built = nullptr;
      int blen = 0;
      status = hx_build_path(dir, dlen, gen, 8, "", 0, &built, &blen, nullptr);
      if (status != 0) return parse_failure(status, dir, dlen);
      status = vx_parse_physname(built, blen, &p.list, &p.stored, &pathlen, env);
      hx_expand_path_free(built, blen, nullptr);
      if (status != 0) return parse_failure(status, path, 0);
      eff = VXD_DISK;
      flags |= VXF_TEMP;
      break;
    }
    case VXD_PRINTER:
    case VXD_PLOTTER:
      // Printers and plotters are assigned through the print command of the
      // host layer, which is not part of this system yet.
      return (int)W_ENOSUP;
    case VXD_PIPE: {
      double xcmd = 1;
      if (wyrnget("XCMD", 4, 0, 0, 0, &xcmd, env) == 0 && xcmd == 0)
        return (int)vx_insert(WXENOATH, "PIPE", 4);
      status = vx_single_entry(path, pathlen, &p.list, &p.stored, env);
      if (status != 0) return (int)W_ENOMEM;
      break;
    }
    case VXD_DUMMY: {
      char *text = nullptr;
      int32_t tlen = 0;
      wrcode rc = wkread(17, 77, &text, &tlen);
      if (rc != 0) return (int)rc;
      if (vx_single_entry(text, tlen, &p.list, &p.stored, env) != 0) return (int)W_ENOMEM;
      pathlen = tlen;
      break;
    }
    case VXD_TERMINAL: {
      const char *t = path;
      int32_t tl = pathlen;
      if (!path || pathlen == 0 || all_blank(path, pathlen)) {
        t = "/dev/tty", tl = 8;
        if (hx_get_terminal) {
          const char *h = nullptr;
          int32_t hl = 0;
          hx_get_terminal(&h, &hl);
          if (h && hl > 0) t = h, tl = hl;
        }
        flags |= VXF_HOSTTERM;
      }
      if (vx_single_entry(t, tl, &p.list, &p.stored, env) != 0) return (int)W_ENOMEM;
      pathlen = tl;
      break;
    }
    case VXD_READER:
    case VXD_PUNCH:
      if (vx_single_entry(device, 8, &p.list, &p.stored, env) != 0) return (int)W_ENOMEM;
      pathlen = 8;
      break;
    default: {
      // DISK, TAPE, MESSAGE and any other device: a physical name is required.
      if (!path || pathlen == 0) return (int)vx_insert(WXEBDPNM, "", 0);
      if (hb && (hb->disp & HXD_TEMPFILE)) {
        char *dir = nullptr;
        int32_t dlen = 0;
        int rc = work_directory(&dir, &dlen);
        if (rc != 0) return rc == (int)WXEBDPNM ? (int)vx_insert(WXEBDPNM, path, pathlen) : rc;
        status = vx_tempfile_join(dir, dlen, path, pathlen, &p.list, &p.stored, env);
      } else {
        status = vx_parse_physname(path, pathlen, &p.list, &p.stored, &pathlen, env);
      }
      if (status != 0) return parse_failure(status, path, pathlen);
      break;
    }
  }
  pathlen = (int32_t)strlen(p.stored);

  // 5. The fileref.
  p.f = (VX_FILEREF *)vmalloc_handler(p.pool, sizeof(VX_FILEREF), WM_ZERO | WM_KEEPL);
  if (!p.f) {
    p.release();
    return (int)W_ENOMEM;
  }
  VX_FILEREF *f = p.f;
  memcpy(f->name, name, 8);
  f->physname = p.stored;
  f->physlen = pathlen;
  f->devid = devid;
  f->effdev = eff;
  f->reb = env;
  f->pool = p.pool;
  f->bag = hb;
  f->paths = p.list;
  if (hb && (hb->pflags & HXP_GLOBAL)) flags |= VXF_BAGSHARED;
  if (devid == VXD_PRINTER || (hb && (hb->disp & HXD_TRAPRC)))
    flags |= VXF_PRINTER;
  f->flags = flags;

  // 6. A fileref of the same name is replaced only now; one that cannot be
  // (it is open) leaves everything as it was.
  if (VX_FILEREF *old = vx_find_lname(name, env, 2)) {
    word oldflags = old->flags;
    if (hb && old->bag == hb) old->flags |= VXF_BAGSHARED;  // the bag passes to the new one
    int rc = wxdasgn(name, env);
    if (rc != 0) {
      old->flags = oldflags;
      p.release();
      return rc;
    }
  }

  // 7. Linked at the head of the list.
  VX_ANCHOR *a = vx_anchor(env, 0);
  vx_push(a->frefs, f);
  return 0;
}
