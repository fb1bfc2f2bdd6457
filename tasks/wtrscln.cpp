// Registers, replaces or removes the clean-up routine of a resource key.
// Records of keys above 48 and of keys 0 to 48 are kept on two lists.
#include "vtlocal.h"

extern "C" int wtrscln(WTREB *r, word key, wtr_cleanup_fn routine, wtr_cleanup_fn *previous) {
  bool high = key >= WTR_SLOTS0;
  WTRCLN **head = high ? &r->hiclean : &r->loclean;
  word *count = high ? &r->hicount : &r->locount;
  WTRCLN **pp = head;
  while (*pp && (*pp)->key != key) pp = &(*pp)->next;
  WTRCLN *c = *pp;
  if (previous) *previous = c ? c->routine : nullptr;
  if (routine) {
    if (c) {
      c->routine = routine;
      return 0;
    }
    c = (WTRCLN *)vmalloc_handler(r->pool, sizeof *c, 0);
    if (!c) return W_ENOMEM;
    c->key = key;
    c->routine = routine;
    c->next = *head;
    *head = c;
    (*count)++;
    return 0;
  }
  if (c) {
    *pp = c->next;
    (*count)--;
    vmfree_handler(r->pool, c, sizeof *c, 0);
  }
  return 0;
}
