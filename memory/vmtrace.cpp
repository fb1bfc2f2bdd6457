// The memory tracer: when the kernel library's tracing is on (its flag
// byte: bit 0 lakes, bit 1 pools) the manager writes 256-byte records, zero
// but for word 0 = 1, byte 5 = the kind and the words of each kind: a pool
// (0x20, at registration) words 6-7 the two words after its owner's pool
// list; a puddle (0xC0) word 2 its bytes (negative when returned), word 4 the
// pool's puddle count; a lake (0xE0) word 2 the ocean, word 4 the bytes
// (negative when returned), word 6 the event (0 new, 1 merged, 2 unmapped,
// 3 trimmed). The first lake event reports every existing lake first.
#include "vm.h"
#include "zn.h"

namespace {
enum : uint8_t { K_POOL = 0x20, K_PUDDLE = 0xC0, K_LAKE = 0xE0 };

zn_handle *handle() {
  zn_handle *h = v_global_gcb_anchor ? gcb_ptr<zn_handle>(GCB_ZNHANDLE) : nullptr;
  return h && h->ops && h->ops->memtrace_flags && h->ops->memtrace_write ? h : nullptr;
}

uint8_t flags(zn_handle *h) {
  static zn_handle *seen;
  static const uint8_t *cell;
  if (h != seen) {
    cell = h->ops->memtrace_flags(h);
    seen = h;
  }
  return cell ? *cell : 0;
}

void record(word *r, uint8_t kind) {
  memset(r, 0, ZN_MTR_RECORD);
  r[0] = 1;
  ((uint8_t *)r)[5] = kind;
}

bool lakes_reported;

void lake_record(zn_handle *h, uint32_t ocean, int32_t bytes, word event) {
  word r[ZN_MTR_RECORD / 4];
  record(r, K_LAKE);
  r[2] = ocean;
  r[4] = (word)bytes;
  r[6] = event;
  h->ops->memtrace_write(h, 0, r);
}
}  // namespace

extern "C" void vm_trace_pool(WMPOOL *p) {
  zn_handle *h = handle();
  if (!h || p->tracer || !(flags(h) & ZN_MTR_POOLS) || !h->ops->memtrace_register) return;
  word r[ZN_MTR_RECORD / 4];
  record(r, K_POOL);
  if (WMPLIST *pl = vm_pool_plist(p)) memcpy(&r[6], pl + 1, 8);
  p->tracer = h->ops->memtrace_register(h, r);
}

extern "C" void vm_trace_pool_end(WMPOOL *p) {
  zn_handle *h = handle();
  if (h && p->tracer && h->ops->memtrace_unregister) h->ops->memtrace_unregister(h, p->tracer);
  p->tracer = 0;
}

extern "C" void vm_trace_puddle(WMPOOL *p, int32_t bytes) {
  zn_handle *h = handle();
  if (!h || !(flags(h) & ZN_MTR_POOLS)) return;
  vm_trace_pool(p);
  word r[ZN_MTR_RECORD / 4];
  record(r, K_PUDDLE);
  r[2] = (word)bytes;
  r[4] = p->pudcount;
  h->ops->memtrace_write(h, p->tracer, r);
}

extern "C" void vm_trace_lake(uint32_t ocean, int32_t bytes, word event) {
  zn_handle *h = handle();
  if (!h || !(flags(h) & ZN_MTR_LAKES)) return;
  if (!lakes_reported) {
    lakes_reported = true;
    VM_GCB *g = vm_g();
    for (uint32_t o = 0; o < VMO_COUNT; o++) {
      for (VMLAKE *k = g->oceans[o].av.first; k; k = k->next) lake_record(h, o, (int32_t)k->length, 0);
      for (VMLAKE *k = g->oceans[o].co.first; k; k = k->next) lake_record(h, o, (int32_t)k->length, 0);
    }
  }
  lake_record(h, ocean, bytes, event);
}
