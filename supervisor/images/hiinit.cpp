// hiinit: the host part of image management: the executable's own
// descriptor, and the search path from option PATH, one node per
// directory with "/" appended, in the option's order.
#include "vi.h"

int hiinit(void) {
  VI_GCB *g = vi_gcb();
  PIDB *self = gcb_ptr<PIDB>(GCB_PIDB);
  VAGC *vagc = vagc_area();
  self->mcn_main = mcn_main;
  self->codestart = 4096;
  self->codesize = 0x3FFFEFFF;
  char **argv = vagc->argv;
  // The executable's own descriptor always has a path: the built-in programs
  // of the task manager are loaded under it. A process started without an
  // argument 0 is named by the link the kernel keeps for it.
  if (argv && argv[0] && argv[0][0]) self->path = vi_strdup(argv[0]);
  else self->path = vi_strdup("/proc/self/exe");
  int32_t count = 0;
  char **items = nullptr;
  int32_t *lens = nullptr;
  if (hyr_get_paths("PATH", 4, &count, &items, &lens) != 0)
    wynever(W_ENOMEM, "HIINIT", "PATH OPTION UNAVAILABLE");
  VI_PATHNODE **tail = &g->paths;
  for (int32_t i = 0; i < count; i++) {
    int32_t len = lens[i];
    uint32_t size = (uint32_t)(sizeof(VI_PATHNODE) + len + 1 + 8 + 1);
    VI_PATHNODE *n = (VI_PATHNODE *)vi_alloc(g->pathpool, size);
    if (!n) wynever(W_ENOMEM, "HIINIT", "NO MEMORY PATH");
    memcpy(n->text, items[i], (size_t)len);
    if (len == 0 || n->text[len - 1] != '/') n->text[len++] = '/';
    n->text[len] = 0;
    n->len = (uint16_t)len;
    n->room = (uint16_t)size;
    *tail = n;
    tail = &n->next;
  }
  hyr_free_paths(count, items, lens);
  return 0;
}
