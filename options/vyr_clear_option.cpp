// vyr_clear_option: removes an option's node from the set-value list.
#include "vyrint.h"

extern "C" void vyr_clear_option(word tabcode, word index) {
  WYR_DESC *d = vyr_desc();
  const WYR_OPTION *rec = vyr_record(tabcode, index);
  if (!d || !rec) return;
  word form = tabcode | index;
  for (WYR_VNODE **pp = &d->values; *pp; pp = &(*pp)->next) {
    WYR_VNODE *n = *pp;
    word f = n->id & ~WYR_SMASK;
    // Nodes ascend by id without the source byte, as add_value inserts them, so a larger id proves
    // the option has no node.
    if (f > form) return;
    if (f != form) continue;
    *pp = n->next;
    // Other kinds hold the number itself in value.
    if ((rec->type & WYR_KMASK) == WYR_KTEXT && n->value)
      vyr_free(n->reb, qp<void>(n->value), n->vlen + 1);
    vyr_free(n->reb, n, sizeof *n);
    return;
  }
}
