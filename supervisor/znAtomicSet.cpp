// Atomic word operations: each is one locked read-modify-write on an aligned
// 32-bit word, sequentially consistent. They are the only synchronisation
// between the kernel thread, task threads and the library's threads for the
// words they guard.
#include "supervisor.h"

extern "C" int znAtomicInit(volatile word *w, word value) {
  __atomic_store_n(w, value, __ATOMIC_SEQ_CST);
  return 0;
}

extern "C" int znAtomicDestroy(volatile word *w) {
  __atomic_store_n(w, 0u, __ATOMIC_SEQ_CST);
  return 0;
}

extern "C" int znAtomicSet(volatile word *w, word expected, word value) {
  return __atomic_compare_exchange_n(w, &expected, value, false, __ATOMIC_SEQ_CST,
                                     __ATOMIC_SEQ_CST) ? 1 : 0;
}

extern "C" word znAtomicAdd(volatile word *w, word n) {
  return __atomic_add_fetch(w, n, __ATOMIC_SEQ_CST);
}

// AND and OR are compare-and-swap loops: on failure the value found is
// taken and the step retried.
extern "C" word znAtomicAnd(volatile word *w, word mask) {
  word old = __atomic_load_n(w, __ATOMIC_SEQ_CST);
  word nw;
  do {
    nw = old & mask;
  } while (!__atomic_compare_exchange_n(w, &old, nw, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST));
  return nw;
}

extern "C" word znAtomicOr(volatile word *w, word mask) {
  word old = __atomic_load_n(w, __ATOMIC_SEQ_CST);
  word nw;
  do {
    nw = old | mask;
  } while (!__atomic_compare_exchange_n(w, &old, nw, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST));
  return nw;
}
