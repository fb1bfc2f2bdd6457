// Maps the stream's exception address to the id of the statement whose code
// holds it, through the statement entries of the buffer that holds it.
#include "vg.h"
#include "tasks.h"

extern "C" wrcode vgstmt(word *codeparm, word *id) {
  VGROOT *root;
  if (codeparm) {
    root = qp<VGROOT>(codeparm[CP_ROOT]);
  } else {
    WTTCB *t = vt_current();
    root = t ? qp<VGROOT>(t->cur_root) : nullptr;
  }
  if (!root || !vg_root_is_open(root) || !root->mem || !root->run_entry) {
    // No stream, or one that is not open: no statement.
    if (id) *id = 0;
    return 0;
  }
  word a = root->excaddr;
  if (a == 0) {
    if (id) *id = 0;
    return 0;
  }
  VGBUFD *b = &root->buf0;
  while (b && !(qw(b->first) <= a && a < qw(b->end))) b = b->next;
  if (!b) wynever(0, "vgstmt", "address not in range of any codebuffer");
  VGSTMT *first = b->firststmt, *last = b->laststmt;
  if (!first || !last || last < first) {
    if (id) *id = 0;
    return 0;
  }
  word found;
  if (last == first || a < first[1].addr) {
    found = first->id;
  } else {
    VGSTMT *lo = first + 1, *hi = last;
    found = last->id;
    while (lo <= hi) {
      VGSTMT *mid = lo + (hi - lo) / 2;
      VGSTMT *pred = mid - 1;
      if (pred->addr <= a && a <= mid->addr) {
        VGSTMT *e = mid->addr == a ? mid : pred;
        if (e->addr == 0 || e->addr == 0xFFFFFFFFu) wynever(0, "vgstmt", "address not found in id table");
        found = e->id;
        break;
      }
      if (a > mid->addr)
        lo = mid + 1;
      else
        hi = mid - 1;
    }
  }
  if (id) *id = found;
  return 0;
}
