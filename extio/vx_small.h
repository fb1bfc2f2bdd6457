// The small record forms: where their blocks come from.
#pragma once
#include "vxint.h"

// A directory block from the DCB pool (the global pool before the pools
// exist), zeroed; and its release.
static inline VX_DCB *vx_dcb_take() {
  VX_GCB *g = vx_gcb();
  WMPOOL *p = g && g->dcbpool ? g->dcbpool : vx_global_pool();
  return p ? (VX_DCB *)vmalloc_handler(p, sizeof(VX_DCB), WM_ZERO) : nullptr;
}
static inline void vx_dcb_give(VX_DCB *d) {
  VX_GCB *g = vx_gcb();
  vmfree_handler(g && g->dcbpool ? g->dcbpool : vx_global_pool(), d, sizeof *d, 0);
}
// An FCB from the FCB pool (the global pool before the pools exist),
// zeroed; and its release.
static inline VX_FCB *vx_fcb_take() {
  VX_GCB *g = vx_gcb();
  WMPOOL *p = g && g->fcbpool ? g->fcbpool : vx_global_pool();
  return p ? (VX_FCB *)vmalloc_handler(p, sizeof(VX_FCB), WM_ZERO) : nullptr;
}
static inline void vx_fcb_give(VX_FCB *f) {
  VX_GCB *g = vx_gcb();
  memset(f->eye, 0, 8);
  vmfree_handler(g && g->fcbpool ? g->fcbpool : vx_global_pool(), f, sizeof(VX_FCB), 0);
}
// The open directory of a handle: one in its environment's list.
static inline VX_DCB *vx_dcb_find(const void *handle) {
  const VX_DCB *h = (const VX_DCB *)handle;
  if (!h) return nullptr;
  VX_ANCHOR *a = vx_anchor(h->reb, 0);
  for (VX_DCB *d = a ? a->dcbs : nullptr; d; d = d->next)
    if (d == h) return d;
  return nullptr;
}

// A cursor entry: the place of an enumeration of filerefs, a block of the
// global pool that sits in a fileref list like a fileref (the same links
// and the name "-CURSOR-" where a fileref has its name, which no lookup by
// name ever matches), with the environment whose list holds it and the
// index of the path last reported (-1 before the first).
struct VX_CURSOR {
  VX_FILEREF *next;
  VX_FILEREF *prev;
  char name[8];
  WTREB *env;
  int32_t index;
};
static_assert(offsetof(VX_CURSOR, name) == offsetof(VX_FILEREF, name));
static inline bool vx_is_cursor(const VX_FILEREF *f) { return f && memcmp(f->name, "-CURSOR-", 8) == 0; }
extern "C" int vx_move_cltp(VX_CURSOR *cursor, WTREB *env);

// The information list of an open file (made by the file-information
// services from the global pool, freed at close): a word left 0, the
// title, the item count, a word left 0, then the items. Each item's title
// and value share one block, the value following the title.
struct VX_INFOITEM {
  char *title;
  int32_t titlelen;
  char *value;
  int32_t valuelen;
};
struct VX_INFOLIST {
  word zero;
  char *title;
  int32_t titlelen;
  int32_t count;
  word zero2;
  VX_INFOITEM items[1];
};
static_assert(offsetof(VX_INFOLIST, items) == 20 && sizeof(VX_INFOITEM) == 16);
static inline uint32_t vx_infolist_bytes(int32_t count) { return 20u + 16u * (uint32_t)(count > 0 ? count : 0); }
// Frees a list, its title and each item's block to the global pool.
static inline void vx_free_infolist(VX_INFOLIST *l) {
  WMPOOL *gp = vx_global_pool();
  if (!l || !gp) return;
  for (int32_t i = 0; i < l->count; i++) {
    VX_INFOITEM &it = l->items[i];
    if (it.title) vmfree_handler(gp, it.title, (uint32_t)(it.titlelen + it.valuelen), 0);
  }
  if (l->title) vmfree_handler(gp, l->title, (uint32_t)l->titlelen, 0);
  vmfree_handler(gp, l, vx_infolist_bytes(l->count), 0);
}
