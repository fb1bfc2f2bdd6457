// vi_unavailable: what a named slot of wtbl or vtbl answers when this
// system does not provide its service (the routine of each such slot, made
// by vislot.inc, calls it with the slot's record). The caller gets W_ENOSUP
// (0x8000080B, unsupported service), every time, and can act on it; the
// console gets the note naming the service once, the first time the slot is
// called while a console writer is in place: an image that tries the
// service in a loop would otherwise fill the console with the same line.
#include "vi.h"

wrcode vi_unavailable(VI_UNAVAILABLE *slot) {
  if (!slot) return W_ENOSUP;
  if (slot->noted == 0 && yp_slot<yp_log_fn>(YP_SCONS) && znAtomicSet(&slot->noted, 0, 1))
    vi_console(slot->note);
  return W_ENOSUP;
}
