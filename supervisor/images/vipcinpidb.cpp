// vipcinpidb: whether an address lies in an image's mapped range.
#include "vi.h"

int vipcinpidb(PIDB *p, word a) {
  return p && p->codesize && a >= p->codestart && a - p->codestart < p->codesize ? 1 : 0;
}
