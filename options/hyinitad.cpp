// hyinitad: the host's part of the print-vector set-up. In a background
// run (VAGC word 9 bit 30) console text goes to the log.
#include "options.h"

extern "C" void hyinitad(word *printv) {
  word *vagc = v_global_gcb_anchor ? gcb_ptr<word>(GCB_VAGC) : nullptr;
  if (printv && vagc && (vagc[VAGC_HOSTFLAGS] & 0x40000000u))
    printv[YP_SCONS] = (word)(uintptr_t)&vvypslog;
}
