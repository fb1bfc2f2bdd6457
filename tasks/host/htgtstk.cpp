// Task stacks: one guard page, the usable stack, one guard page, both guard
// pages made inaccessible. The block comes from the kernel library's
// "Stack Block pool"; it is aligned to a page inside the block taken, so the
// guard pages can be protected whatever alignment the pool gives.
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>
#include "htlocal.h"
#include "supervisor.h"

static uint32_t pagesize() { return (uint32_t)sysconf(_SC_PAGESIZE); }

extern "C" uint32_t ht_stack_size(uint32_t minstack) {
  uint32_t size = minstack > 1048576u ? minstack : 1048576u;
  return (size + 131071u) & ~131071u;
}

static zn_pool *stack_pool() {
  WTTGCB *tg = vt_tgcb();
  if (tg->stkblkpool) return tg->stkblkpool;
  zn_handle *h = qk_handle();
  zn_pool_request req = {0x1801000u, 0, 0};
  zn_pool *p = h ? h->ops->pool_create(h, &req, nullptr, "Stack Block pool") : nullptr;
  if (!p) wynever(W_ESYSER, "vtinit", "Cannot Allocate stack pool");
  tg->stkblkpool = p;
  return p;
}

// Every task but MAIN gets a stack of its own in user-context mode; MAIN
// runs on the kernel thread's stack and a thread-mode task on the one its
// thread library gives it.
extern "C" int htgtstk(WTTCB *t, const word *info) {
  WTTGCB *tg = vt_tgcb();
  uint32_t size = ht_stack_size(tg->minstack);
  t->usage.stacksize = size;
  if (vt_threadmode() || t == tg->mainstore) {
    t->stackbase = nullptr;
    t->stacksize = size;
    return 0;
  }
  if (t->stackblock) return 0;  // a merge again keeps the stack it has
  uint32_t pg = pagesize();
  zn_pool *p = stack_pool();
  void *blk = p ? p->alloc(p, size + pg, 0) : nullptr;
  if (!blk) return W_ENOMEM;
  char *base = (char *)(((uintptr_t)blk + pg - 1) & ~(uintptr_t)(pg - 1));
  if (mprotect(base, pg, PROT_NONE) != 0) perror("htgtstk bottom-of-stack mprotect()");
  if (mprotect(base + size - pg, pg, PROT_NONE) != 0) perror("htgtstk top-of-stack mprotect()");
  t->stackblock = blk;
  t->stackbase = base + pg;
  t->stacksize = size - 2 * pg;
  t->fillmark = 0;
  if (tg->wtdebug & WTDB_STACKFILL) {
    word *w = reinterpret_cast<word *>(t->stackbase);
    for (uint32_t i = 0; i < t->stacksize / 4; i++) w[i] = 0xA1A1A1A1u;
    t->fillmark = 0xA1A1A1A1u;
  }
  return 0;
}

extern "C" int htfrstk(WTTCB *t) {
  if (vt_threadmode() || !t->stackblock) return 0;
  uint32_t pg = pagesize();
  char *base = t->stackbase - pg;
  uint32_t size = t->stacksize + 2 * pg;
  if (mprotect(base, pg, PROT_READ | PROT_WRITE) != 0) perror("htfrstk bottom-of-stack mprotect()");
  if (mprotect(base + size - pg, pg, PROT_READ | PROT_WRITE) != 0)
    perror("htfrstk top-of-stack mprotect()");
  zn_pool *p = vt_tgcb()->stkblkpool;
  if (p) p->free(p, t->stackblock);
  t->stackblock = nullptr;
  t->stackbase = nullptr;
  return 0;
}

extern "C" int ht_stack_grows_down(void) { return 1; }
extern "C" int ht_init_tls(void) { return 0; }
extern "C" int htinit_host_init(void) { return 0; }
