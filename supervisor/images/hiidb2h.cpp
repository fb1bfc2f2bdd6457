// hiidb2h: the loader handle of a use record's image.
#include "vi.h"

int hiidb2h(IDB *use, void **handle) {
  PIDB *p = use && use->pidb ? (use->pidb->main ? use->pidb->main : use->pidb) : nullptr;
  *handle = p ? p->loader : nullptr;
  return p ? 0 : WIENOIDB;
}
