// wclpars (wtbl 29): one library option from the statement's tokens. The
// option name is looked up in the library table, then in the host table;
// the row's handler stores the value into the caller's record, made with
// its assignment copy on the first option. A text the new value replaced
// is freed unless a library's copy still holds it.
#include "vcbag.h"

namespace {

VC_LIBOPTS *vc_new_record() { return (VC_LIBOPTS *)vc_take(vc_gpool(), sizeof(VC_LIBOPTS)); }

void vc_free_replaced(char *old, int32_t oldlen, const char *now, const VC_LIBOPTS *copy) {
  if (!old || old == now) return;
  if (copy && (copy->proxy == old || copy->user == old || copy->password == old || copy->cache == old))
    return;  // the copy is refreshed below; then nobody else may hold it
  if (!vc_text_shared(old, nullptr)) vc_free_text(old, oldlen);
}

}  // namespace

extern "C" int wclpars(word lib0, word lib1, void *owner, void *tokctx, int32_t *consumed,
                       VC_LIBOPTS **record) {
  if (!consumed || !record) return WCEBDPTR;
  *consumed = 0;
  if (!tokctx) return 0;
  YS_TOKEN *t = vc_next_token(tokctx);
  if (!t || t->kind == YS_TEND || (t->len > 0 && t->text && t->text[0] == ';')) return 0;
  const YB_RECORD *row = nullptr;
  wrcode rc = vabagopt_search(t->text, t->len, vclbagoptions, sizeof vclbagoptions,
                              sizeof(YB_RECORD), hclbagoptions, sizeof hclbagoptions,
                              sizeof(YB_RECORD), &row);
  if (rc == YB_UNKNOWN) {
    t->mark = 1;
    return WCEBOPNM;
  }
  if (rc || !row) return WCEIOERR;
  VC_LIBOPTS *r = *record;
  bool made = false;
  if (!r) {
    r = vc_new_record();
    VC_LIBOPTS *c = r ? vc_new_record() : nullptr;
    if (!c) {
      vc_give(vc_gpool(), r, sizeof(VC_LIBOPTS));
      return W_ENOMEM;
    }
    r->copy = c;
    memcpy(r->libref, &lib0, 4);
    memcpy(r->libref + 4, &lib1, 4);
    r->owner = owner;
    made = true;
  }
  VC_LIBOPTS before = *r;
  rc = row->handler(t, tokctx, row, qw(owner), vc_gpool(), consumed, r);
  if (rc && made) {
    vc_free_libopts(r->copy);
    vc_give(vc_gpool(), r, sizeof(VC_LIBOPTS));
    return rc == YB_BADVALUE ? (int)WCEBOPVL : (int)rc;
  }
  if (rc == 0) {
    vc_free_replaced(before.proxy, before.proxylen, r->proxy, r->copy);
    vc_free_replaced(before.user, before.userlen, r->user, r->copy);
    vc_free_replaced(before.password, before.passwordlen, r->password, r->copy);
    vc_free_replaced(before.cache, before.cachelen, r->cache, r->copy);
    if (VC_LIBOPTS *c = r->copy) {
      // A text of the copy that the record no longer holds goes with the refresh.
      char *old[4] = {c->proxy, c->user, c->password, c->cache};
      int32_t oldlen[4] = {c->proxylen, c->userlen, c->passwordlen, c->cachelen};
      VC_LIBOPTS *link = c->link;
      *c = *r;
      c->copy = nullptr;
      c->link = link;
      for (int i = 0; i < 4; i++)
        if (old[i] && old[i] != r->proxy && old[i] != r->user && old[i] != r->password &&
            old[i] != r->cache && !vc_text_shared(old[i], nullptr))
          vc_free_text(old[i], oldlen[i]);
    }
  }
  *record = r;
  return rc == YB_BADVALUE ? (int)WCEBOPVL : (int)rc;
}
