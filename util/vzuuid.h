// UUIDs: the state at extension anchor 9 of GCB word 13.
#pragma once
#include "util.h"
#include "memory.h"

// The anchor word of the state; null when there is no extension-anchor table.
static inline word *vzuu_anchor(void) {
  word *anchors = v_global_gcb_anchor ? gcb_ptr<word>(GCB_EXTANCH) : nullptr;
  return anchors ? &anchors[WZUU_ANCHOR] : nullptr;
}
// The pool of the state: the heap pool of MAIN, which is the system pool, so
// that the state lives until the utilities' shut-down.
static inline WMPOOL *vzuu_pool(void) {
  return v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
}
