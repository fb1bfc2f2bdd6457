// vvilder: drops a descriptor whose load failed: its sub-images, the loader
// handle when one is open, its place in the chain, its semaphore, the load's
// hold and its path.
#include "vi.h"

static void unchain(PIDB *p) {
  VI_GCB *g = vi_gcb();
  vi_hold2_up();
  if (p->prev) p->prev->next = p->next;
  else if (g->chain == p) g->chain = p->next;
  if (p->next) p->next->prev = p->prev;
  p->prev = p->next = nullptr;
  vi_hold2_down();
}

// Frees the sub-image descriptors of a main descriptor.
void vi_free_subs(PIDB *p) {
  VI_GCB *g = vi_gcb();
  while (PIDB *s = p->sub) {
    p->sub = s->sub;
    vi_free(g->pidbpool, s, sizeof(PIDB));
  }
}

// Takes a main descriptor off the chain and frees it with its path and sub-images.
void vi_free_pidb(PIDB *p) {
  unchain(p);
  vi_free_subs(p);
  vi_strfree(p->path);
  p->path = nullptr;
  vi_free(vi_gcb()->pidbpool, p, sizeof(PIDB));
}

void vvilder(PIDB *p) {
  vi_free_subs(p);
  if (p->loader) hipurge(p);
  unchain(p);
  if (vi_task()) vtsfr((WTSEM *)p->sem);
  vi_hold_down();
  vi_strfree(p->path);
  p->path = nullptr;
  vi_free(vi_gcb()->pidbpool, p, sizeof(PIDB));
}
