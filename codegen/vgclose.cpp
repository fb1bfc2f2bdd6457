// Closes a stream: its code, data and root go back; the codeparm keeps its
// words as they were.
#include "vg.h"
#include "memory.h"
#include "tasks.h"

extern "C" wrcode vgclose(word *codeparm) {
  VGROOT *root = codeparm ? qp<VGROOT>(codeparm[CP_ROOT]) : nullptr;
  if (!vg_root_is_open(root)) return 0;
  memset(root->eye, 0, sizeof root->eye);
  hgfrmem(root);
  vmfree_handler(root->reb->pool, root, sizeof(VGROOT), 0);
  return 0;
}
