// Task identities: what the identity services share.
#pragma once
#include "tasks.h"
#include "memory.h"
#include "options.h"

// The identity service of the task manager and its operations; false when
// the security extension was not loaded.
static inline bool wtid_service(zn_extension **x, const zn_secure_ops **ops) {
  WTTGCB *tg = v_global_gcb_anchor ? vt_tgcb() : nullptr;
  *x = tg ? tg->identity : nullptr;
  *ops = *x ? (const zn_secure_ops *)(*x)->ops : nullptr;
  return *ops != nullptr;
}

// The identity that governs: the first found on the run environment and its
// ancestors, else on the task and its ancestors; null when none does.
zn_identity *wtid_govern(WTREB *reb, WTTCB *task);

// Releases an identity held in an identity word and clears the word.
void wtid_drop(word *slot);

// Converts a text of the host encoding into 32-bit characters, room its own
// length; false when it cannot be converted whole.
typedef bool (*wtid_conv_fn)(void *ctx, const char *src, int32_t len, zn_char32 *dst);

// Lays out a log-on request in room (userlen + domainlen + cred1len +
// cred2len + 1 characters): the user, preceded by the domain and a
// backslash when a domain is given (domainlen > 0) and the user has neither
// a backslash nor a slash, then the first credential and, when given, the
// second. false when a conversion fails.
bool wtid_compose(wtid_conv_fn conv, void *ctx, const char *user, int32_t userlen, const char *domain,
                  int32_t domainlen, const char *cred1, int32_t cred1len, const char *cred2, int32_t cred2len,
                  zn_char32 *room, zn_logon *req);
// Whether the user name names its domain itself.
bool wtid_has_domain(const char *user, int32_t userlen);
