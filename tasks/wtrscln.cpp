// Registers, replaces or removes the clean-up routine of a resource key.
// Records of keys above 48 and of keys 0 to 48 are kept on two lists.
#include "vtlocal.h"

extern "C" int wtrscln(WTREB *r, word key, wtr_cleanup_fn routine, wtr_cleanup_fn *previous) {
  bool high = key >= WTR_SLOTS0;
  word *head = high ? &r->hiclean : &r->loclean;
  word *count = high ? &r->hicount : &r->locount;
  word *pp = head;
  while (*pp && qp<WTRCLN>(*pp)->key != key) pp = &qp<WTRCLN>(*pp)->next;
  WTRCLN *c = qp<WTRCLN>(*pp);
  if (previous) *previous = c ? (wtr_cleanup_fn)qp<void>(c->routine) : nullptr;
  if (routine) {
    if (c) {
      c->routine = qw((void *)routine);
      return 0;
    }
    c = (WTRCLN *)vmalloc_handler(qp<WMPOOL>(r->pool), sizeof *c, 0);
    if (!c) return W_ENOMEM;
    c->key = key;
    c->routine = qw((void *)routine);
    c->next = *head;
    *head = qw(c);
    (*count)++;
    return 0;
  }
  if (c) {
    *pp = c->next;
    (*count)--;
    vmfree_handler(qp<WMPOOL>(r->pool), c, sizeof *c, 0);
  }
  return 0;
}
