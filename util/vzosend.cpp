// vzosend: the environment list gives its texts back to the system pool at
// the utilities' end. Each variable keeps its value: the host's own copy
// (setenv) takes the place of the kept text before that text is freed.
#include "vzenv.h"
#include "memory.h"
#include <stdlib.h>

extern "C" void vzosend(void) {
  WMPOOL *pool = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
  while (VZ_ENVNODE *node = vz_envlist) {
    // Only a text the environment still holds is replaced by a copy. The
    // name is at most 255 bytes (vzosset refuses longer ones).
    const char *eq = strchr(node->text, '=');
    char name[256];
    size_t n = eq ? (size_t)(eq - node->text) : 0;
    if (eq && n < sizeof name) {
      memcpy(name, node->text, n);
      name[n] = 0;
      if (getenv(name) == eq + 1) setenv(name, eq + 1, 1);
    }
    vz_envlist = node->next;
    if (pool) {
      vmfree_handler(pool, node->text, (uint32_t)node->size, 0);
      vmfree_handler(pool, node, sizeof *node, 0);
    }
  }
}
