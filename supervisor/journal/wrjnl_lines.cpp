// Status journals: line storage, the queue of pending lines and the
// pass-on to a destination journal.
#include "wrjnl.h"

// Lines come from the journal's pool, are filled by wrjnl_post and queued between first and last;
// with a destination set, they go oldest first to its status method and are freed. wrjnl_queue
// holds the journal's lock over both steps, while wrjnl_flush_it takes none itself and relies on
// its caller's. After wrjnl_queue a line may already be freed, so wrjnl_post no longer touches it.
WRJNL_LINE *wrjnl_line_new(NEVO *j) {
  WRJNL_LINE *l = (WRJNL_LINE *)j->pool->alloc(j->pool, sizeof(WRJNL_LINE), 0);
  if (l) l->next = nullptr;
  return l;
}

void wrjnl_line_free(NEVO *j, WRJNL_LINE *l) { j->pool->free(j->pool, l); }

void wrjnl_append(NEVO *j, WRJNL_LINE *l) {
  l->next = nullptr;
  if (j->last) j->last->next = l;
  else j->first = l;
  j->last = l;
}

int wrjnl_flush_it(NEVO *j) {
  int rc = 0;
  while (j->first && !rc) {
    WRJNL_LINE *l = j->first;
    j->first = l->next;
    word rec[2] = {qw(l->text), (word)l->length};
    rc = wrjnl_method(j->dest, ZN_JNL_STS2JNL)((zn_journal *)j->dest, l->severity | ZN_SEV_TEXT,
                                               (int)l->status, (const word *)rec);
    wrjnl_line_free(j, l);
  }
  // If last stayed set with the queue empty, the next append would write into a freed line.
  if (!j->first) j->last = nullptr;
  return rc;
}

int wrjnl_queue(NEVO *j, WRJNL_LINE *l) {
  int rc = 0;
  wrjnl_lock(j);
  wrjnl_append(j, l);
  if (j->dest) rc = wrjnl_flush_it(j);
  wrjnl_unlock(j);
  return rc;
}

void wrjnl_report(NEVO *errjnl, wrcode status) {
  if (errjnl) znlStatusToJnl((zn_journal *)errjnl, 4, (int)status);
}

int wrjnl_post(NEVO *j, WRJNL_LINE *l, wrcode status, int severity, int n, NEVO **tee) {
  l->status = status;
  l->severity = severity & ZN_SEV_MASK;
  l->length = n;
  l->text[n] = 0;
  int rc = wrjnl_queue(j, l);
  wrjnl_lock(j);
  *tee = j->tee;
  wrjnl_unlock(j);
  return rc;
}
