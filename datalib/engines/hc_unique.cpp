// hc_unique: the library block that already serves a directory, found by
// the directory's device and inode among the blocks that have librefs and
// the same engine index. A block's stored identity is taken again from its
// own path before it matches: a directory removed and made again under the
// same path, or a path that no longer leads anywhere, does not match. A
// fifth-engine library is found by its path text among the engine's
// library records. The warning WCWNOLIB when the path cannot be stat'ed.
#include "datalib.h"

namespace {
bool hc_same(const HC_UNIQUE &a, const word *b) { return a.dev == b[0] && a.ino == b[2]; }

// The fifth engine's library records: {next, a word of the engine's, block}.
struct hc_fifthlib {
  hc_fifthlib *next;
  word engine;
  VC_PDI *pdi;
};
}  // namespace

extern "C" int hc_unique(const char *path, int32_t len, VC_PDI **found, int engine, HC_UNIQUE *id,
                         VC_LIBOPTS *opts) {
  if (!found) return WCEBDPTR;
  *found = nullptr;
  if (opts && (opts->engflags & 1u)) {
    HC_GCB *h = hc_gcb();
    for (hc_fifthlib *r = h ? (hc_fifthlib *)h->fifthlibs : nullptr; r; r = r->next)
      if (r->pdi && r->pdi->pathlen == len && memcmp(r->pdi->path, path, (size_t)len) == 0) {
        *found = r->pdi;
        break;
      }
    return 0;
  }
  HC_UNIQUE mine{};
  if (hcStatPath(path, len, &mine) != 0) return WCWNOLIB;
  if (id) *id = mine;
  VC_GCB *g = vc_gcb();
  for (VC_PDI *p = g ? g->libs : nullptr; p; p = p->next) {
    if (p->lrefs < 1) continue;
    bool stored = p->unique[0] || p->unique[1] || p->unique[2] || p->unique[3];
    if (stored && (p->engine != engine || !hc_same(mine, p->unique))) continue;
    HC_UNIQUE now{};
    if (hcStatPath(p->path, p->pathlen, &now) != 0) {
      memset(p->unique, 0, sizeof p->unique);
      continue;
    }
    if (!stored) memcpy(p->unique, &now, sizeof now);
    if (p->engine == engine && hc_same(mine, &now.dev)) {
      *found = p;
      return 0;
    }
  }
  return 0;
}
