// wxdasgn (wtbl 228): deassigns a fileref of the caller's environment. A
// fileref of an enclosing environment is refused (0x80001032) unless it is
// implicit; one still open is refused (0x80001024). The files of a
// temporary fileref are deleted; its bag, path list and names are freed.
// An enumeration's cursor entry standing on it moves on to the next fileref.
#include "vxint.h"
#include "vx_small.h"
#include <unistd.h>

namespace {
void free_bag(VX_FILEREF *f) {
  HX_BAG *bag = f->bag;
  if (!bag || (f->flags & VXF_BAGSHARED)) return;
  word kind = bag->pflags & 0x7;
  if (kind != 1 && kind != 2 && kind != 4) return;
  vx_free_hostbag(bag);
}
}  // namespace

extern "C" int wxdasgn(const char *fileref, void *reb) {
  WTREB *env = vx_env(reb);
  if (!fileref || !env) return 0;
  char name[8];
  vx_upper8(name, fileref);
  VX_FILEREF *f = vx_find_lname(name, env, 2);
  if (!f) {
    VX_FILEREF *up = vx_find_lname(name, env, 1);
    if (up && !(up->flags & VXF_IMPLICIT)) return (int)vx_insert(WXEANCST, name, 8);
    return 0;
  }
  if (f->opens != 0) return (int)vx_insert(WXEOPEN, f->physname, f->physlen);
  // A cursor entry on this fileref (right behind it) moves on first.
  for (int guard = 0; guard < 4096 && f->next && vx_is_cursor(f->next); guard++)
    vx_move_cltp((VX_CURSOR *)f->next, f->reb);
  VX_ANCHOR *a = vx_anchor(f->reb, 0);
  if (a) vx_unlink(a->frefs, f);
  bool temp = (f->flags & VXF_TEMP) || (f->bag && (f->bag->disp & HXD_TEMPFILE));
  if (temp && f->paths) {
    for (int32_t i = 0; i < f->paths->count; i++) {
      hx_disk_delete(f->paths->paths[i], f->paths->lengths[i]);
    }
  }
  free_bag(f);
  vx_free_pfi(f->paths);
  WMPOOL *pool = f->pool;
  if (f->member) vmfree_handler(pool, f->member, 0, WM_KEEPL);
  if (f->physname) vmfree_handler(pool, f->physname, 0, WM_KEEPL);
  vmfree_handler(pool, f, 0, WM_KEEPL);
  return 0;
}
