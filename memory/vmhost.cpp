// Host layer: anonymous mappings for lakes and cache chunks, and the
// fixed-address descriptor ranges that give the debugging allocator blocks
// followed by an unmapped guard page.
#include "vm.h"
#include "zn.h"
#include <sys/mman.h>
#include <unistd.h>

extern "C" void *hmgmem(uint32_t length, uint32_t *flags) {
  if (length == 0) return nullptr;
  void *p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  if (flags) *flags = VM_KNOWNZERO;
  return p;
}

// Whether the kernel library's test configuration fails the named point of
// the memory manager now (its test hook; 0 without a library or hook).
extern "C" int hmtfail(const char *point) {
  zn_handle *h = gcb_ptr<zn_handle>(GCB_ZNHANDLE);
  return h && h->ops && h->ops->test_fail ? h->ops->test_fail(h, point) : 0;
}

extern "C" int hmfmem(void *addr, uint32_t length) {
  VM_UNPOISON(addr, length);
  return munmap(addr, length) == 0 ? 0 : -1;
}

// The descriptor ranges {start, end}.
static const uint32_t inits[5][2] = {
    {0x60000000u, 0x63000000u}, {0x63000000u, 0x70000000u}, {0x42000000u, 0x50000000u},
    {0x55000000u, 0x60000000u}, {0x50000000u, 0x55000000u},
};

extern "C" wrcode hmidesc(word *range, int index) {
  if (!range || index < 0 || index > 4) return WMSBDLEN;
  range[0] = inits[index][0];
  range[1] = inits[index][0];
  range[2] = inits[index][1];
  VM_GCB *g = v_global_gcb_anchor ? vm_g() : nullptr;
  if (g && range == &g->descstart) g->descwrapped = 0;
  return 0;
}

// Maps pages + guards pages at the range's cursor without displacing any
// mapping, then unmaps the trailing guard pages.
extern "C" void *hmgdesc(word *range, uint32_t pages, uint32_t guards) {
  uint32_t ps = (uint32_t)sysconf(_SC_PAGESIZE);
  uint32_t len = (pages + guards) * ps;
  if (!range || pages == 0) return nullptr;
  int wraps = 0;
  for (;;) {
    uint32_t cur = range[1];
    if ((uint64_t)cur + len > range[2]) {
      if (wraps++) return nullptr;
      // The start of the range is the start the range was set up with.
      for (int i = 0; i < 5; i++)
        if (inits[i][1] == range[2]) range[1] = inits[i][0];
      continue;
    }
    range[1] = cur + len;
    void *want = (void *)(uintptr_t)cur;
    void *p = mmap(want, len, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (p == MAP_FAILED) continue;
    if (p != want) { munmap(p, len); continue; }
    if (guards) munmap((char *)p + pages * ps, guards * ps);
    return p;
  }
}

extern "C" int hmfdesc(void *addr, uint32_t pages) {
  uint32_t ps = (uint32_t)sysconf(_SC_PAGESIZE);
  return hmfmem(addr, pages * ps);
}
