// The chain of library blocks: unlinking, freeing, and the two ends of a
// work-type library's directory (removal, time stamp) through the engines.
#include "vcint.h"

void vc_unlink_library(VC_PDI *p) {
  VC_GCB *g = vc_gcb();
  if (!g || !p) return;
  if (p->prev)
    p->prev->next = p->next;
  else if (g->libs == p)
    g->libs = p->next;
  if (p->next) p->next->prev = p->prev;
  p->next = p->prev = nullptr;
}

void vc_free_library(VC_PDI *p) {
  VC_GCB *g = vc_gcb();
  if (!g || !p) return;
  if (p->path) vc_give(vc_gpool(), p->path, (uint32_t)p->pathlen + 1);
  p->path = nullptr;
  memset(p->eye, 0, sizeof p->eye);
  vc_give(g->libpool, p, sizeof *p);
}

void vc_remove_library(VC_PDI *p) {
  if (p && p->path) hc_disk_delete_library(p->path, p->pathlen, 1);
}

void vc_timestamp_library(VC_PDI *p) {
  if (p && p->path) hc_timestamp_wrk(p);
}
