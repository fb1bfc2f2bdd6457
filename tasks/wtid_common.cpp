// Task identities: the identity that governs a run environment or a task,
// the release of an identity word, and the layout of a log-on request.
#include "wtid.h"

zn_identity *wtid_govern(WTREB *reb, WTTCB *task) {
  for (WTREB *r = reb; r; r = r->parent)
    if (r->identity) return qp<zn_identity>(r->identity);
  for (WTTCB *t = task; t; t = t->parent)
    if (t->identity) return qp<zn_identity>(t->identity);
  return nullptr;
}

void wtid_drop(word *slot) {
  zn_identity *id = qp<zn_identity>(*slot);
  *slot = 0;
  if (id) wtidfre(id);
}

bool wtid_has_domain(const char *user, int32_t userlen) {
  for (int32_t i = 0; i < userlen; i++)
    if (user[i] == '\\' || user[i] == '/') return true;
  return false;
}

bool wtid_compose(wtid_conv_fn conv, void *ctx, const char *user, int32_t userlen, const char *domain,
                  int32_t domainlen, const char *cred1, int32_t cred1len, const char *cred2, int32_t cred2len,
                  zn_char32 *room, zn_logon *req) {
  zn_char32 *p = room;
  bool withdomain = domain && domainlen > 0 && !wtid_has_domain(user, userlen);
  req->user = p;
  if (withdomain) {
    if (!conv(ctx, domain, domainlen, p)) return false;
    p += domainlen;
    *p++ = 92;  // the backslash between the domain and the user
  }
  if (!conv(ctx, user, userlen, p)) return false;
  p += userlen;
  req->userlen = (int32_t)(p - room);
  req->cred1 = p;
  req->cred1len = cred1len;
  if (cred1len > 0 && !conv(ctx, cred1, cred1len, p)) return false;
  p += cred1len > 0 ? cred1len : 0;
  req->cred2 = nullptr;
  req->cred2len = 0;
  if (cred2 && cred2len > 0) {
    req->cred2 = p;
    req->cred2len = cred2len;
    if (!conv(ctx, cred2, cred2len, p)) return false;
    p += cred2len;
  }
  *p = 0;
  return true;
}
