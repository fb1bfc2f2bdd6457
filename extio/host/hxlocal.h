// Shared pieces of the host layer: pools, the task's host block, path copies.
#pragma once
#include "extio.h"
#include "util.h"
#include "memory.h"
#include "tasks.h"
#include "hxdisk.h"
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

// The memory manager's global pool.
static inline WMPOOL *hx_global_pool() {
  VM_GCB *vm = vm_gcb();
  if (vm && vm->syspool) return vm->syspool;
  return gcb_ptr<WMPOOL>(GCB_SYSPOOL);
}
// The pool of a run environment, or the global pool when none is given.
static inline WMPOOL *hx_pool(void *reb) {
  WTREB *r = (WTREB *)reb;
  return r && r->pool ? r->pool : hx_global_pool();
}
static inline void *hx_alloc(WMPOOL *p, uint32_t n) { return p ? vmalloc_handler(p, n, WM_ZERO) : nullptr; }
static inline void hx_free(WMPOOL *p, void *a, uint32_t n) {
  if (p && a) vmfree_handler(p, a, n, 0);
}
// A task (1: the running one) and its host task block.
static inline WTTCB *hx_task(word task) {
  if (task == 1) return vt_current();
  return (WTTCB *)qp<WTTCB>(task);
}
// The local-block table runs on into the spare words behind its first eight
// entries; entry 11 stays inside the task block.
static_assert(offsetof(WTTCB, lcb) + (HX_LCB_HOST + 1) * 4 <= offsetof(WTTCB, namebuf));
static inline word *hx_tcb_slot(WTTCB *t) { return t && t->lcbtab ? &t->lcbtab[HX_LCB_HOST] : nullptr; }
static inline HX_TCB *hx_tcb(WTTCB *t) {
  word *s = hx_tcb_slot(t);
  return s ? qp<HX_TCB>(*s) : nullptr;
}
// A path copied into out (1,025 bytes), NUL-terminated, cut to 1,024 bytes;
// with unescape the escapes go as the host open removes them. False for no path.
static inline bool hx_copy_path(char *out, const char *path, int len, bool unescape) {
  if (!path) return false;
  if (len < 0) len = (int)strlen(path);
  if (len > 1024) len = 1024;
  if (unescape) {
    hxd_unescape(path, len, out);
    return true;
  }
  memcpy(out, path, (size_t)len);
  out[len] = 0;
  return true;
}
#include "options.h"
#include <stdio.h>
// A log line of an option callback: the format with one "%*s" for the text.
static inline void hx_opt_log(WYR_CALLBACK *cb, const char *fmt, int32_t len, const char *text) {
  WTTCB *t = ht_get_thread_tcb();
  void *reb = t ? (void *)t->curreb : (cb ? cb->reb : nullptr);
  if (yp_logh_fn f = yp_slot<yp_logh_fn>(YP_SLOGH)) f(reb, fmt, (int)len, text);
  else if (yp_log_fn g = yp_slot<yp_log_fn>(YP_SLOG)) g(fmt, (int)len, text);
}
// One word of a keyword option and what it does to the host global block.
struct HX_OPTWORD {
  const char *word;
  int32_t len;
  void (*apply)(HX_GCB *g);
};
// The word scan of LPTYPE and WXDEBUG: 0, or WYEBOPVL after logging badvalue
// (one "%*s" for the rest of the value) and, when given, expects.
extern "C" wrcode hx_opt_words(WYR_CALLBACK *cb, const HX_OPTWORD *words, int32_t nwords,
                               const char *badvalue, const char *expects);
