// Host mappings that hold generated code. They are written while a stream is
// generated and made read-execute before binding returns, so that no page
// is ever writable and executable at once.
#include "../vg.h"
#include <sys/mman.h>

uint8_t *hgcodemap(uint32_t size) {
  void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : (uint8_t *)p;
}

wrcode hgcodeseal(uint8_t *map, uint32_t size) {
  return mprotect(map, size, PROT_READ | PROT_EXEC) == 0 ? 0 : (wrcode)0x80000803u;
}

void hgcodeunmap(uint8_t *map, uint32_t size) {
  if (map) munmap(map, size);
}
