// The streams that are open: the run-time entries refuse any other root.
// All of it runs on the task that holds the run token.
#include "vg.h"

static VGROOT *open_roots;

void vg_root_opened(VGROOT *root) {
  root->nextopen = open_roots;
  open_roots = root;
}

void vg_root_closed(VGROOT *root) {
  for (VGROOT **l = &open_roots; *l; l = &(*l)->nextopen)
    if (*l == root) {
      *l = root->nextopen;
      return;
    }
}

int vg_root_is_open(const VGROOT *root) {
  for (VGROOT *r = open_roots; r; r = r->nextopen)
    if (r == root) return 1;
  return 0;
}
