// wclxstp (wtbl 32): does the libref's library exist? 0 when its engine
// finds it; WCENOASN without a library; the warning WCWNODSK when the engine
// cannot tell; the warning WCWBDLIB (inserts libref and access kind) for a
// path that is no library of this kind; the warning WCWNOLIB otherwise.
#include "vcint.h"

extern "C" int wclxstp(WC_LIBREF *lib) {
  VC_PDI *p = lib ? vc_pdi(lib->library) : nullptr;
  if (!p) return WCENOASN;
  if (!p->row || !p->row->is_library) return WCWNODSK;
  int rc = p->row->is_library(p->path, p->pathlen);
  if (rc == 0) return 0;
  if (rc == WCEBDLIB) {
    const char *kind = (lib->flags & 0x10u) && !(lib->flags & 0x20u) ? "SEQ     " : "RANDOM  ";
    wrmksub(2, lib->libref, 8u, kind, 8u);
    return WCWBDLIB;
  }
  return WCWNOLIB;
}
