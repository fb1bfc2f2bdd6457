// hiidb2f: looks a symbol up in the image of a use record.
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include "vi.h"

int hiidb2f(IDB *use, const char *symbol, void **address) {
  *address = nullptr;
  IDB *u = vi_use(use);
  PIDB *p = u ? (u->pidb->main ? u->pidb->main : u->pidb) : nullptr;
  void *a = p && p->loader ? dlsym(p->loader, symbol) : nullptr;
  if (!a) {
    const char *why = dlerror();
    perror(why ? why : symbol);
    int e = errno;
    wrmksub(1, &e, 4);
    wradle(VA_EOSERR);
    return WIENOSYM;
  }
  *address = a;
  return 0;
}
