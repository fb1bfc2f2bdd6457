// File-name globbing run by WORKTASK: glob64's result (0, or 1 no memory,
// 2 read error, 3 no match), or -1 when no request can be had or queued.
#include <string.h>
#include "vtwork.h"

extern "C" int ht_work_glob(const char *pattern, int flags, int (*errfn)(const char *, int),
                            void *globblock) {
  WMPOOL *p = vt_work_pool();
  auto *rq = p ? (WTWORKRQ *)p->alloc(p, sizeof(WTWORKRQ), WM_ZERO) : nullptr;
  if (!rq) return -1;
  memset(rq, 0, sizeof *rq);
  rq->kind = WTW_GLOB;
  rq->globflags = (word)flags;
  rq->args[0] = qw(pattern);
  rq->args[2] = qw(errfn);
  rq->args[3] = qw(globblock);
  int rc = ht_work_request(rq) == 0 ? (int)rq->iresult : -1;
  p->free(p, rq, sizeof *rq, 0);
  return rc;
}
