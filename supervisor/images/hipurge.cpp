// hipurge: closes an image's loader handle.
#include <dlfcn.h>
#include <stdio.h>
#include "vi.h"

int hipurge(PIDB *p) {
  if (!p->loader) return 0;
  if (dlclose(p->loader) != 0) {
    const char *why = dlerror();
    printf("dlclose() FAILED FOR: %s\n%s\n", p->path ? p->path : "", why ? why : "");
    fflush(stdout);
    return -1;
  }
  // Reached only after a successful close; the null makes a repeated call return 0 without closing
  // the handle twice.
  p->loader = nullptr;
  qeltb_refresh();
  if (vi_gcb()->nloaded) vi_gcb()->nloaded--;
  return 0;
}
