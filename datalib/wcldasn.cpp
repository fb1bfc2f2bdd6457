// wcldasn (wtbl 24): ends a libref's assignment. The block loses one libref
// and the libref's option copy (the first on the chain with its owner and
// name). The last libref frees the block, its path and its place in the
// chain, except that a block marked remove-at-end stays in the chain until
// termination removes its directory. The warning WCWNOASN when the libref
// holds no library.
#include "vcint.h"

extern "C" int wcldasn(WC_LIBREF *lib) {
  if (!lib) return WCEBDPTR;
  VC_PDI *p = vc_pdi(lib->library);
  if (!p) return WCWNOASN;
  if (p->lrefs > 0) p->lrefs--;
  if (p->row && p->row->deassign_library) p->row->deassign_library(p);
  for (VC_LIBOPTS **l = &p->options; *l; l = &(*l)->link) {
    VC_LIBOPTS *r = *l;
    if (r->owner == lib->owner && memcmp(r->libref, lib->libref, 8) == 0) {
      *l = r->link;
      r->link = nullptr;
      vc_free_libopts(r);
      break;
    }
  }
  lib->library = nullptr;
  if (p->lrefs > 0 || (p->flags & (VC_PREMOVE | VC_PWORK))) return 0;
  vc_unlink_library(p);
  vc_free_library(p);
  return 0;
}
