// wxasgnl (wtbl 225): assigns a new fileref from an existing one, looked up
// in the environment and its ancestors: the same physical name, or, with a
// member name, that member inside the old fileref's directory (a member
// without an extension takes the one of its file type). A concatenation
// keeps its stored name and remembers the member for the open. The bag is
// the given one, completed from the old one, or a copy of the old one.
#include "vxint.h"

namespace {

// A copy of the old fileref's bag in the global pool that the new fileref
// owns (parse-flags bit 0x10 cleared).
HX_BAG *copy_bag(const HX_BAG *old) {
  HX_BAG *copy = nullptr;
  int32_t len = 0;
  if (wxhb2pb(0, 0, old, &copy, &len) != 0 || !copy) return nullptr;
  copy->pflags &= ~HXP_GLOBAL;
  return copy;
}

}  // namespace

extern "C" int wxasgnl(char *newname, void *reb, const char *device, const char *oldname,
                       int oldlen, const char *member, int memberlen, word ignored, void *bag,
                       const char *ftype) {
  (void)ignored;
  WTREB *env = vx_env(reb);
  if (!newname || !oldname) return (int)WXEBDLNM;
  // 1. The old fileref.
  char oname[8];
  memset(oname, ' ', 8);
  for (int i = 0; i < oldlen && i < 8; i++) oname[i] = vx_upper(oldname[i]);
  VX_FILEREF *old = vx_find_lname(oname, env, 1);
  if (!old) return (int)vx_insert(WXENOASN, oname, 8);
  // 2. The device.
  if (!device) return (int)WXEBDDEV;
  char dev[8];
  if (device[0] == ' ') memcpy(dev, vx_dtype(old->effdev), 8);
  else vx_upper8(dev, device);
  // 3. The path work areas.
  if (vxtatcb(1) != 0) return (int)W_ENOMEM;
  VX_XTB *x = vx_xtb(1);
  // 4-5. The new physical name.
  const char *phys = old->physname;
  int32_t physlen = old->physlen;
  bool remember = false;
  char *mem = x->area[0];
  int32_t mlen = 0;
  if (member && memberlen > 0) {
    if (memberlen >= x->size[0]) return (int)vx_insert(WXEBDPNM, member, memberlen);
    memcpy(mem, member, (size_t)memberlen);
    mlen = memberlen;
    mem[mlen] = 0;
    char *ext = x->area[2];
    char dpart[1025], npart[1025];
    int dl = (int)sizeof dpart, nl = (int)sizeof npart, el = x->size[2];
    if (hx_split_path(mem, mlen, dpart, &dl, npart, &nl, ext, &el) != 0)
      return (int)vx_insert(WXEIOERR, member, memberlen);
    if (el == 0) {
      char e[1025];
      int32_t elen = 0;
      word eflags = 0;
      if (vx_ftype_to_ext(ftype, e, (int32_t)sizeof e - 1, &elen, &eflags) != 0) {
        // A type not in the table is its own extension, without blanks.
        elen = 0, eflags = 0;
        for (int i = 0; ftype && i < 8 && ftype[i] != ' ' && ftype[i]; i++) e[elen++] = ftype[i];
      }
      if (elen > 0) {
        if (mlen + 1 + elen >= x->size[0]) return (int)vx_insert(WXEBDPNM, member, memberlen);
        mem[mlen++] = '.';
        memcpy(mem + mlen, e, (size_t)elen);
        mlen += elen;
        mem[mlen] = 0;
      }
      if (eflags & VXE_LOWER)
        for (int32_t i = 0; i < mlen; i++) mem[i] = vx_lower(mem[i]);
    }
    if (old->paths && old->paths->count == 1) {
      char *joined = x->area[1];
      int jl = 0;
      if (hx_build_path(old->paths->paths[0], old->paths->lengths[0], mem, mlen, "", 0, &joined,
                        &jl, nullptr) != 0)
        return (int)vx_insert(WXEBDPNM, member, memberlen);
      phys = joined, physlen = jl;
    } else {
      remember = true;
    }
  }
  // 6. The bag.
  HX_BAG *nbag = (HX_BAG *)bag, *made = nullptr;
  if (!nbag && old->bag) {
    nbag = made = copy_bag(old->bag);
    if (!nbag) return (int)W_ENOMEM;
  } else if (nbag && old->bag) {
    int rc = vx_merge_hostbags(old->bag, nbag);
    if (rc != 0) return rc;
  }
  // The member of a concatenation, copied before the work areas are used again.
  WMPOOL *pool = vx_reb_pool(env);
  char *copy = nullptr;
  if (remember) {
    copy = (char *)vmalloc_handler(pool, (uint32_t)mlen + 1, WM_KEEPL);
    if (!copy) {
      if (made) vx_free_hostbag(made);
      return (int)W_ENOMEM;
    }
    memcpy(copy, mem, (size_t)mlen + 1);
  }
  // 7. The assignment.
  int rc = wxasgn(newname, env, dev, phys, physlen, nbag);
  if (rc != 0) {
    if (made) vx_free_hostbag(made);
    if (copy) vmfree_handler(pool, copy, 0, WM_KEEPL);
    return rc;
  }
  // 8. The new fileref remembers the member; the open opens it through the
  // directory services.
  if (copy) {
    VX_FILEREF *f = vx_find_lname(newname, env, 2);
    f->member = copy;
    f->memberlen = mlen;
  }
  return 0;
}
