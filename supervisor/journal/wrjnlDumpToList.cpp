// wrjnlDumpToList: turns a journal's pending lines into entries of the
// running task's return-code list, their texts converted to the session
// encoding as the single insert of each. The first line's status is recorded
// as it is, every later one as a continuation (bit 30); the last is given to
// the caller to record.
#include "wrjnl.h"

static wrcode wrjnl_conv_code(int rc) {
  if (rc == (int)ZN_CONV_ROOM) return WRJNL_ROOM;
  if (rc == (int)ZN_CONV_SUBST) return WRJNL_BADCHAR;
  return WRJNL_BADDATA;
}

extern "C" wrcode wrjnlDumpToList(NEVO *jj, wrcode *code) {
  NEVO *j = wr_journal(jj);
  if (!j) return WRJNL_NOTJNL;
  zn_handle *h = j->zn;
  // A library thread whose user word is 1 has no task to record on.
  zn_thread *self = h->ops->thread_current ? h->ops->thread_current(h) : nullptr;
  if (self && self->user == 1) return W_ESYSER;

  wrjnl_lock(j);
  WRJNL_LINE *lines = j->first;
  j->first = j->last = nullptr;
  wrjnl_unlock(j);

  WR_GCB *g = j->wr;
  zn_converter *conv = (zn_converter *)g->outconv;
  // The text is measured in the encoding that the session's converter writes.
  int enc = conv ? conv->to : wr_session_encoding();
  wrcode rc = W_RCOK, pending = W_RCOK;
  bool havepending = false;
  uint8_t *buf = nullptr;
  uint32_t room = 0;
  for (WRJNL_LINE *l = lines; l && !rc; l = l->next) {
    wrcode status = havepending ? wrcode((uint32_t)l->status | W_CONTINUED) : l->status;
    if (l->length == 0) {
      // A line without a text: its status alone. One pending before it is
      // recorded first, so that no line is lost.
      if (havepending) wradle(pending);
      wrmksub(0);
      pending = status;
      havepending = true;
      continue;
    }
    int size = h->ops->nls_measure(h, 27, enc, l->text);
    if (size < 0) {
      rc = WRJNL_MEASURE;
      break;
    }
    uint32_t need = ((uint32_t)size / 1024 + 1) * 1024;
    if (need > room) {
      uint8_t *nb = (uint8_t *)j->pool->alloc(j->pool, need, 0);
      if (!nb) {
        rc = W_ENOMEM;
        break;
      }
      if (buf) j->pool->free(j->pool, buf);
      buf = nb;
      room = need;
    }
    uint32_t written = 0;
    int crc = conv ? conv->convert(conv, l->text, (uint32_t)l->length * 4, buf, room - 1, &written, 0)
                   : (int)ZN_NOSERVICE;
    if (crc) {
      rc = wrjnl_conv_code(crc);
      break;
    }
    buf[written] = 0;
    if (havepending) wradle(pending);
    pending = status;
    havepending = true;
    rc = wrmksub(1, buf, written + 1);
  }
  while (lines) {
    WRJNL_LINE *l = lines;
    lines = l->next;
    wrjnl_line_free(j, l);
  }
  if (buf) j->pool->free(j->pool, buf);
  if (rc) return rc;
  if (code) *code = pending;
  return W_RCOK;
}
