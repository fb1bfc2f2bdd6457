// Internals shared by the data-library services.
#pragma once
#include "datalib.h"
#include "memory.h"
#include "options.h"
#include "supervisor.h"
#include "util.h"

// The global pool of the library services: path copies, option records,
// their texts.
static inline WMPOOL *vc_gpool() {
  VM_GCB *m = v_global_gcb_anchor ? vm_gcb() : nullptr;
  return m ? m->syspool : nullptr;
}
static inline void *vc_take(WMPOOL *p, uint32_t n, uint32_t flags = WM_ZERO) {
  return p ? vmalloc_handler(p, n, flags) : nullptr;
}
static inline void vc_give(WMPOOL *p, void *a, uint32_t n) {
  if (p && a) vmfree_handler(p, a, n, 0);
}

// Library blocks (vclib.cpp).
void vc_unlink_library(VC_PDI *p);
void vc_free_library(VC_PDI *p);
void vc_remove_library(VC_PDI *p);
void vc_timestamp_library(VC_PDI *p);
