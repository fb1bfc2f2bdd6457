// wzuuicr: makes a time-based UUID (version 1). A generator service that an
// image installed in the state is asked first; otherwise, or when it fails,
// the UUID is made here from the clock (100-nanosecond ticks since 1582-10-15
// in slots of 4,096 ticks, a counter of up to 1,025 UUIDs a slot), the clock
// sequence 80 01 and a node of the process-id digits padded with "1234567890".
#include <math.h>
#include <unistd.h>
#include "vzuuid.h"
#include "supervisor.h"

namespace {
constexpr uint64_t TICKS_1582_TO_1960 = 0x01A6E747DC808000ull;
constexpr uint32_t SLOT_MASK = 0xFFFu;
constexpr uint16_t MAX_COUNTER = 1024;

// Ticks since 1960 of the clock, through the IB8 format, slot bits cleared.
uint64_t masked_ticks(void) {
  double ticks = floor(wzdtgmt(nullptr) * 100000.0) * 100.0;
  uint64_t v = 0;
  VZ_CONV cb{8, 0, &ticks, 0, &v, 8, 0};
  wzfmib(&cb);
  return v & ~(uint64_t)SLOT_MASK;
}

void fill_node(uint8_t node[6]) {
  char pid[16];
  int32_t n = 0;
  const char *text = pid;
  VZ_GCB *vz = qel_block<VZ_GCB>(gcb_ptr<VZ_GCB>(GCB_VZGCB), VZ_GCB_EYE);
  if (vz && vz->hostinfo.pid && vz->hostinfo.pidlen > 0) {
    text = vz->hostinfo.pid;
    n = vz->hostinfo.pidlen;
  } else {
    n = vzcuchr((uint32_t)getpid(), pid);
  }
  // The second text word of the host information is empty on this host.
  static const char fill[] = "1234567890";
  int k = 0;
  for (; k < 6 && k < n; ++k) node[k] = (uint8_t)text[k];
  for (int f = 0; k < 6; ++k, ++f) node[k] = (uint8_t)fill[f];
}
}  // namespace

extern "C" wrcode wzuuicr(WZUUID *uuid) {
  word *anchor = vzuu_anchor();
  WMPOOL *pool = vzuu_pool();
  if (!anchor) return W_ENOMEM;
  WZUUSTATE *st = qp<WZUUSTATE>(*anchor);
  if (!st) {
    st = pool ? (WZUUSTATE *)pool->alloc(pool, WZUU_SMALL, WM_ZERO) : nullptr;
    if (!st) return W_ENOMEM;
    memset(st, 0, WZUU_SMALL);
    *anchor = qw(st);
  }
  wrcode rc = WZUULOCAL;
  if (st->service && st->routine) {
    wrcode src = st->routine(st, uuid);
    if (src == 0) return W_RCOK;
    wradle(src);
    rc = WZUUSVCF;
  }
  uint64_t last = (uint64_t)st->tick_hi << 32 | st->tick_lo;
  uint64_t masked = masked_ticks();
  if (masked == last && st->counter < MAX_COUNTER) {
    st->counter++;
  } else {
    while (masked == last) masked = masked_ticks();
    st->counter = 0;
    st->tick_lo = (uint32_t)masked;
    st->tick_hi = (uint32_t)(masked >> 32);
  }
  uint64_t t = (masked | st->counter) + TICKS_1582_TO_1960;
  uuid->time_low = (uint32_t)t;
  uuid->time_mid = (uint16_t)(t >> 32);
  uuid->time_hi_version = (uint16_t)(((t >> 48) & 0x0FFF) | 0x1000);
  uuid->clock_hi_variant = 0x80;
  uuid->clock_low = 0x01;
  fill_node(uuid->node);
  return rc;
}
