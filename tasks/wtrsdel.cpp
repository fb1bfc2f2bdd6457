// Calls and unregisters a key's clean-up routine and clears the slot.
#include "vtlocal.h"

extern "C" int wtrsdel(WTREB *r, word key) {
  wtr_cleanup_fn routine = nullptr;
  wtrscln(r, key, nullptr, &routine);
  if (routine) routine(r, key);
  if (word *s = wtrslot(r, key)) *s = 0;
  return 0;
}
