// The lock-free stack: a head word and a link word in every item at a fixed
// offset. Bit 0 of the head marks a pop in progress: only one pop runs at a
// time and pushes wait for it (their swap fails while the bit is set).
// Items are at least 2-byte aligned, so bit 0 of an item address is 0.
#include "supervisor.h"

static inline word *link_of(void *item, int off) { return (word *)((char *)item + off); }

extern "C" word znAStackPush(volatile word *head, void *item, int linkoffset) {
  word *link = link_of(item, linkoffset);
  for (;;) {
    word old = __atomic_load_n(head, __ATOMIC_SEQ_CST) & ~1u;
    __atomic_store_n(link, old, __ATOMIC_SEQ_CST);
    word expected = old;
    if (__atomic_compare_exchange_n(head, &expected, qw(item), false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST))
      return old;
  }
}

extern "C" void *znAStackPop(volatile word *head, int linkoffset) {
  for (;;) {
    word top = __atomic_load_n(head, __ATOMIC_SEQ_CST) & ~1u;
    if (top == 0) return nullptr;
    word expected = top;
    if (!__atomic_compare_exchange_n(head, &expected, top | 1u, false, __ATOMIC_SEQ_CST,
                                     __ATOMIC_SEQ_CST))
      continue;
    // The pop is claimed: the link word cannot change under us. A plain
    // store of the next item also clears bit 0.
    word next = __atomic_load_n(link_of(qp<void>(top), linkoffset), __ATOMIC_SEQ_CST);
    __atomic_store_n(head, next, __ATOMIC_SEQ_CST);
    return qp<void>(top);
  }
}
