// vmfclean: the clean-up of resource slot 35 when a REB is deleted. Every
// memory file still open on the REB is closed: its spill member abandoned,
// its buffers and blocks freed, before the REB's pools go.
#include "wmfile.h"

extern "C" void vmfclean(WTREB *reb, word key) {
  word *slot = wtrslot(reb, key);
  WMFLIST *l = slot ? qp<WMFLIST>(*slot) : nullptr;
  if (!l) return;
  while (WMHD *h = l->first) {
    l->first = h->next;
    h->next = nullptr;
    if (wmf_drop_spill(h) != 0) h->spill = nullptr;  // the REB goes: nothing can hold it longer
    wmf_free_record_file(h);
  }
  *slot = 0;
  vmfree_handler(reb->pool, l, sizeof *l, 0);
}
