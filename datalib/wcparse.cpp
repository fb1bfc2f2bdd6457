// wcparse (wtbl 35): one member option from the statement's tokens, looked
// up in the member table and stored by the row's handler into the caller's
// record, made zeroed on the first option. The owner is the running task's
// run environment.
#include "vcbag.h"

extern "C" int wcparse(word, word, word, void *tokctx, int32_t *consumed, VC_MEMOPTS **record) {
  if (!consumed || !record) return WCEBDPTR;
  *consumed = 0;
  if (!tokctx) return 0;
  YS_TOKEN *t = vc_next_token(tokctx);
  if (!t || t->kind == YS_TEND || (t->len > 0 && t->text && t->text[0] == ';')) return 0;
  const YB_RECORD *row = nullptr;
  wrcode rc = vabagopt_search(t->text, t->len, vcbagoptions, sizeof vcbagoptions,
                              sizeof(YB_RECORD), nullptr, 0, 0, &row);
  if (rc == YB_UNKNOWN) {
    t->mark = 1;
    return WCEBOPNM;
  }
  if (rc || !row) return WCEIOERR;
  VC_MEMOPTS *r = *record;
  bool made = false;
  if (!r) {
    r = (VC_MEMOPTS *)vc_take(vc_gpool(), sizeof(VC_MEMOPTS));
    if (!r) return W_ENOMEM;
    made = true;
  }
  WTTCB *task = vt_current();
  rc = row->handler(t, tokctx, row, qw(task ? task->curreb : nullptr), nullptr, consumed, r);
  if (rc && made) {
    vc_give(vc_gpool(), r, sizeof(VC_MEMOPTS));
  } else {
    *record = r;
  }
  return rc == YB_BADVALUE ? (int)WCEBOPVL : (int)rc;
}
