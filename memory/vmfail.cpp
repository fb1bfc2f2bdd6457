// Failure reaction shared by the strategies, the console messages and the
// bad-free reports, and the locks of thread-safe pools.
#include "vm.h"
#include "options.h"
#include "tasks.h"
#include <unistd.h>

extern "C" void vm_increment_deficit(uint32_t length, uint32_t flags) {
  if (!(flags & WM_DEFICIT)) return;
  int32_t *d = vm_task_deficit(vm_current_task());
  if (d) *d = (int32_t)((uint32_t)*d + length);
}

// The deficit is counted first, so that a task ended for the failure has it.
extern "C" void vm_allocation_failure(uint32_t length, uint32_t flags) {
  vm_increment_deficit(length, flags);
  if (flags & WM_ENDTASK) {
    word t = vm_current_task();
    if (t) wtdelet(t, W_ENOMEM, 0);
  }
}

// "%n%n" and the text through the console writer; without a print vector the
// text goes to standard error.
extern "C" void vm_console(const char *text) {
  yp_log_fn cons = yp_slot<yp_log_fn>(YP_SCONS);
  if (cons) {
    cons("%n%n");
    cons(text);
    return;
  }
  ssize_t r = write(2, "\n\n", 2);
  r = write(2, text, strlen(text));
  r = write(2, "\n", 1);
  (void)r;
}

// Message 34 or 35 of component 14, then the running task is deleted. The
// pool's own mutex is released by the caller before it calls this.
extern "C" void vm_badfree(WMPOOL *pool, int32_t msg) {
  yp_mlog_fn m = yp_slot<yp_mlog_fn>(YP_SMLOG);
  if (m) {
    m(VM_MSGCOMP, msg);
  } else {
    const char *t = msg == VM_MSG_NOTINPOOL ? "ELEMENT BEING FREED DOES NOT BELONG IN POOL\n"
                                            : "ELEMENT BEING FREED CAUSES MEMORY OVERLAP\n";
    ssize_t r = write(2, t, strlen(t));
    (void)r;
  }
  word self = gcb_word(GCB_WTSELF);
  if (self) wtdelet(self, 0, 0);
}

// The last puddle a check found, for the thread that made it. It stands as
// long as no puddle of any pool has gone back since (the generation) and the
// pool is the same pool (its block and its serial), so a repeated check in
// one puddle does not walk the list.
namespace {
word pudgen;
struct puddle_hit {
  const WMPOOL *pool;
  word serial, gen;
  const char *addr;
  word length;
};
thread_local puddle_hit last_hit;
}  // namespace

extern "C" void vm_puddle_gone(void) { __atomic_add_fetch(&pudgen, 1, __ATOMIC_SEQ_CST); }

extern "C" bool vm_in_puddle(WMPOOL *pool, const char *addr) {
  word gen = __atomic_load_n(&pudgen, __ATOMIC_SEQ_CST);
  puddle_hit &h = last_hit;
  if (h.pool == pool && h.serial == pool->serial && h.gen == gen && addr >= h.addr &&
      (uint32_t)(addr - h.addr) < h.length)
    return true;
  for (VMPUDL *p = pool->puds.first; p; p = p->next)
    if (addr >= p->addr && (uint32_t)(addr - p->addr) < p->length) {
      h = {pool, pool->serial, gen, p->addr, p->length};
      return true;
    }
  return false;
}

extern "C" void vm_plock_slow(WMPOOL *pool) { htprmtxlck(pool->mutex); }
extern "C" void vm_punlock_slow(WMPOOL *pool) { htprmtxulk(pool->mutex); }
extern "C" void vm_mlock(void) {
  VM_GCB *g = vm_g();
  if (g->mutex) htprmtxlck(g->mutex);
}
extern "C" void vm_munlock(void) {
  VM_GCB *g = vm_g();
  if (g->mutex) htprmtxulk(g->mutex);
}
