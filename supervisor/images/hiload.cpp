// hiload: opens an image file with the dynamic loader (immediate binding),
// finds its entry "mcn_main" and records the loader handle and the address
// range the image occupies.
#include <dlfcn.h>
#include <link.h>
#include "vi.h"


namespace {
struct range_query { uintptr_t base; uintptr_t lo, hi; bool found; };

int range_of(struct dl_phdr_info *info, size_t, void *arg) {
  range_query *q = (range_query *)arg;
  if (info->dlpi_addr != q->base) return 0;
  uintptr_t lo = UINTPTR_MAX, hi = 0;
  for (int i = 0; i < info->dlpi_phnum; i++) {
    const ElfW(Phdr) &ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    uintptr_t a = info->dlpi_addr + ph.p_vaddr;
    if (a < lo) lo = a;
    if (a + ph.p_memsz > hi) hi = a + ph.p_memsz;
  }
  if (hi <= lo) return 0;
  q->lo = lo;
  q->hi = hi;
  q->found = true;
  return 1;
}
}  // namespace

// The mapped range of a loaded module: words 3 and 4 of its descriptor, so
// that an address inside the image can be traced back to it.
static void record_range(PIDB *p, void *handle) {
  struct link_map *lm = nullptr;
  range_query q = {0, 0, 0, false};
  if (dlinfo(handle, RTLD_DI_LINKMAP, &lm) == 0 && lm) {
    q.base = (uintptr_t)lm->l_addr;
    dl_iterate_phdr(range_of, &q);
  }
  if (q.found) {
    p->codestart = (word)q.lo;
    p->codesize = (word)(q.hi - q.lo);
  } else {
    p->codestart = qw(handle);  // a loaded image always has a non-zero start
    p->codesize = 0;
  }
}

int hiload(const char *path, PIDB *p, VI_INFO *(**entry)(word *, PIDB *)) {
  VI_GCB *g = vi_gcb();
  vi_hold2_up();
  void *h = dlopen(path, RTLD_NOW);
  if (!h) {
    varthst(1, 8);
    h = dlopen(path, RTLD_NOW);
  }
  if (!h) {
    const char *why = dlerror();
    vi_log("Could not load %s (%d images loaded)", qw(path), g->nloaded);
    vi_log("Error: %s", qw(why ? why : "unknown"));
    vi_hold2_down();
    return WIELOAD;
  }
  // The handle is recorded at once, so that dropping the descriptor closes it.
  p->loader = h;
  g->nloaded++;
  record_range(p, h);
  qeltb_refresh();  // tracebacks name the image's frames
  if (!vi_plain(p->type)) {
    void *m = dlsym(h, "mcn_main");
    if (!m) {
      vi_log("ERROR: Cannot find main entry point.");
      vi_hold2_down();
      return WIELOAD;
    }
    *entry = (VI_INFO * (*)(word *, PIDB *)) m;
    p->mcn_main = *entry;
  }
  vi_hold2_down();
  return 0;
}
