// Creates a message queue owned by a task (1: the running task). The name is
// a value compared by identity; the caller's id word is written once the
// block is complete, and every failure undoes what was done in reverse.
#include "whlocal.h"

extern "C" int whcreat(word name, word *id, word fixlen, word maxcnt, word task, word flags) {
  if (!wh_gcb()) return W_ENOMEM;
  auto *q = static_cast<WHQUEUE *>(wh_alloc(sizeof(WHQUEUE)));
  if (!q) return W_ENOMEM;
  word qid = whgqid(q);
  if (!qid) {
    wh_free(q, sizeof *q);
    return W_ENOMEM;
  }
  auto undo = [&](WHSLIST *l) {
    if (l) whslfree(l);
    whrqid(qid, q);
    wh_free(q, sizeof *q);
  };
  if (whslinit(&q->handles, WH_QHANDLES)) {
    undo(nullptr);
    return W_ENOMEM;
  }
  WTTCB *owner = wh_task(task);
  WHTASK *tb = whglcb(owner);
  if (!tb) {
    undo(&q->handles);
    return W_ENOMEM;
  }
  word found = 0;
  if (name && whfind(name, &found) == 0) {
    undo(&q->handles);
    return WHEEXIST;
  }
  *id = qid;
  q->name = name;
  q->flags = flags & 1;
  q->owner = vt_id(owner);
  q->fixlen = fixlen;
  q->maxcnt = maxcnt;
  q->rfirst = q->rlast = nullptr;
  WHGCB *g = wh_gcb();
  int rc = whahand(&g->queues, qid);
  if (rc == 0) rc = whahand(&tb->queues, qid);
  if (rc) {
    whrhand(&g->queues, qid);
    whrhand(&tb->queues, qid);
    undo(&q->handles);
    return rc;
  }
  return 0;
}
