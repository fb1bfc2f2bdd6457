// wtidhst: logs a user on and gives back the user's identity. A plain user
// name is sent behind the domain of option AUTHSERVER, when it has a value;
// a name with a backslash or a slash is sent as given. The room that holds
// the name and the credentials, and the buffer of the option's value, are
// wiped before they are freed. The answer is 0 only with a handle stored.
#include "wtid.h"

enum : int32_t { WTID_DOMAIN_ROOM = 1024 };

namespace {
struct WtidConv {
  zn_converter *c;
};
bool wtid_convert(void *ctx, const char *src, int32_t len, zn_char32 *dst) {
  zn_converter *c = ((WtidConv *)ctx)->c;
  uint32_t written = 0;
  if (len <= 0) return true;
  int rc = c->convert(c, src, (uint32_t)len, dst, (uint32_t)len * 4, &written, 0);
  return rc == 0 && written == (uint32_t)len * 4;
}
wrcode wtid_map(int rc) {
  if (rc == 0) return W_RCOK;
  return rc == (int)ZN_NOMEM ? W_ENOMEM : WTENOIDN;
}
}  // namespace

extern "C" wrcode wtidhst(zn_identity **out, const char *user, int32_t userlen, const char *cred1,
                          int32_t cred1len, const char *cred2, int32_t cred2len) {
  zn_extension *x;
  const zn_secure_ops *ops;
  if (!wtid_service(&x, &ops)) return WTENOIDS;
  if (!out) return WTENOIDN;
  *out = nullptr;
  if (!user) userlen = 0;
  if (!cred1) cred1len = 0;
  if (!cred2) cred2len = 0;
  if (userlen < 0 || cred1len < 0 || cred2len < 0) return WTENOIDN;
  if (userlen == 0 && cred1len == 0 && cred2len == 0) {
    zn_identity *id = nullptr;
    int rc = ops->process(x, &id);
    if (rc == 0 && !id) return WTENOIDN;
    if (rc == 0) *out = id;
    return wtid_map(rc);
  }
  if (userlen == 0) return WTENOIDN;

  WTTGCB *tg = vt_tgcb();
  WTREB *mainreb = tg->maintask ? tg->maintask->curreb : nullptr;
  WMPOOL *pool = mainreb ? mainreb->pool : nullptr;
  if (!pool) return W_ENOMEM;

  // The domain, for a plain user name.
  char *domain = nullptr;
  int32_t domainlen = 0;
  if (!wtid_has_domain(user, userlen)) {
    domain = (char *)vmalloc_handler(pool, WTID_DOMAIN_ROOM, WM_ZERO);
    if ((uintptr_t)domain <= 1) return W_ENOMEM;
    char *buf = domain;
    int32_t len = WTID_DOMAIN_ROOM;
    if (wyrcget("AUTHSERVER", 10, 0, 0, 0, &buf, &len, mainreb) < 0 || buf != domain || len < 0 ||
        len > WTID_DOMAIN_ROOM)
      len = 0;
    domainlen = len;
  }
  auto drop_domain = [&]() {
    if (domain) {
      explicit_bzero(domain, WTID_DOMAIN_ROOM);
      vmfree_handler(pool, domain, WTID_DOMAIN_ROOM, 0);
    }
  };

  // A converter from the host encoding: the task manager's, else one for this call.
  zn_handle *h = qp<zn_handle>(gcb_word(GCB_ZNHANDLE));
  zn_converter *conv = qp<zn_converter>(tg->conv[0]);
  zn_converter *own = nullptr;
  if (!conv && h && h->ops->converter_create) conv = own = h->ops->converter_create(h, ZN_ENC_HOST, ZN_ENC_CHAR32);
  if (!conv) {
    drop_domain();
    return WTENOIDN;
  }

  uint32_t chars = (uint32_t)userlen + (uint32_t)domainlen + (uint32_t)cred1len + (uint32_t)cred2len + 2;
  uint32_t bytes = chars * 4;
  zn_char32 *room = (zn_char32 *)vmalloc_handler(pool, bytes, WM_ZERO);
  if ((uintptr_t)room <= 1) {
    drop_domain();
    if (own) own->head.destroy(own);
    return W_ENOMEM;
  }
  zn_logon req{};
  WtidConv ctx{conv};
  bool made = wtid_compose(wtid_convert, &ctx, user, userlen, domain, domainlen, cred1, cred1len, cred2,
                           cred2len, room, &req);
  drop_domain();
  if (own) own->head.destroy(own);
  auto drop_room = [&]() {
    explicit_bzero(room, bytes);
    vmfree_handler(pool, room, bytes, 0);
  };
  if (!made) {  // a name or credential the host encoding cannot carry
    drop_room();
    return WTENOIDN;
  }

  zn_identity *before = nullptr;
  if (ops->current(x, &before) != 0) before = nullptr;
  int rc = ops->logon(x, &req);
  drop_room();
  wrcode result;
  if (rc == 0) {
    zn_identity *id = nullptr;
    if (ops->current(x, &id) == 0 && id) {
      *out = id;
      result = W_RCOK;
    } else {
      vtdoit();
      result = WTENOIDN;
    }
  } else {
    vtdoit();
    uint32_t s = (uint32_t)rc;
    result = s == (uint32_t)ZN_SEC_NOUSER || s == (uint32_t)ZN_SEC_BADCRED || s == (uint32_t)ZN_SEC_LOCKED
                 ? WTELOGON
             : s == (uint32_t)ZN_NOMEM ? W_ENOMEM
                                        : WTENOIDN;
  }
  // The identity that was current before the log-on is current again.
  if (before) {
    ops->set_current(x, before);
    wtidfre(before);
  } else {
    ops->revert(x);
  }
  return result;
}
