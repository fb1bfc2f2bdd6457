// Handler stacks: storage in the task's heap pool, capacity 8 at first,
// doubled when full; the code generator's handler of signal 3 at the bottom.
#include <string.h>
#include "vthstk.h"
#include "codegen.h"

// Each signal has an array of handlers whose top is its last entry. vt_hstk_push appends there,
// while vt_hstk_codegen shifts the entries up and fills index 0; both call grow first when count
// has reached cap.
static word hgexcept_handler(word *record) { return (word)hgexcept(record); }

static bool grow(WTTCB *t, WTHSENT *h) {
  // Capacity runs 8, 16, 32 up to 32768; the next doubling, 65536, exceeds the 16-bit cap and is
  // refused, leaving the old stack intact.
  word cap = h->cap ? h->cap * 2u : 8u;
  if (cap > 0xFFFF) return false;
  WMPOOL *p = t->heappool;
  if (!p) return false;
  auto *s = (wt_sighdl_fn *)p->alloc(p, cap * sizeof(word), WM_KEEPL);
  if (!s) return false;
  if (h->count) memcpy(s, h->stack, h->count * sizeof(word));
  if (h->stack) p->free(p, h->stack, h->cap * sizeof(word), WM_KEEPL);
  h->stack = s;
  h->cap = (uint16_t)cap;
  return true;
}

bool vt_hstk_push(WTTCB *t, word signo, wt_sighdl_fn handler) {
  WTHSENT *h = vt_hstab(t, signo, true);
  if (!h) return false;
  if (h->count >= h->cap && !grow(t, h)) return false;
  h->stack[h->count++] = handler;
  return true;
}

void vt_hstk_codegen(WTTCB *t) {
  word *root = qp<word>(t->cur_root);
  if (!root || root[CG_ROOT_HGEXCEPT]) return;
  WTHSENT *h = vt_hstab(t, 3, true);
  if (!h || (h->count >= h->cap && !grow(t, h))) return;
  memmove(h->stack + 1, h->stack, h->count * sizeof(word));
  h->stack[0] = hgexcept_handler;
  h->count++;
  // Marked only after success, so a failed growth is retried at the next call.
  root[CG_ROOT_HGEXCEPT] = 1;
}
