// vc_search_pdi: the library block that already serves a library, given its
// expanded path, engine index and options. A directory is found by its
// device and inode (hc_unique); WebDAV libraries, and paths that cannot be
// looked up, by the engine index and the path bytes. WebDAV blocks match
// only when the client finds their options equal; without a client none
// does. A block without librefs is never the answer.
#include "vcint.h"

extern "C" VC_PDI *vc_search_pdi(const char *path, int32_t len, int engine, VC_LIBOPTS *opts) {
  VC_GCB *g = vc_gcb();
  if (!g || !path || len <= 0) return nullptr;
  bool dav = opts && opts->webdav;
  if (!dav) {
    VC_PDI *found = nullptr;
    HC_UNIQUE id{};
    if (hc_unique(path, len, &found, engine, &id, opts) == 0)
      return found && found->lrefs > 0 ? found : nullptr;
  }
  for (VC_PDI *p = g->libs; p; p = p->next) {
    if (p->lrefs < 1 || p->engine != engine || p->pathlen != len) continue;
    if (memcmp(p->path, path, (size_t)len) != 0) continue;
    if (p->flags & VC_PWEBDAV) continue;  // no client to compare their options
    return p;
  }
  return nullptr;
}
