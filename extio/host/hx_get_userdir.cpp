// The home directory of a run environment's user: "~" when no identity
// governs the environment, else "~" and the identity's user name (asked of
// the identity service), expanded as a path.
#include "hxfiles.h"

namespace {
enum : int32_t { HX_UNAMEMAX = 4096 };

// "~" and the user name of the governing identity into text (room bytes):
// the length, 1 for "~" alone; -1 when the identity names no user.
int32_t tilde_text(char *text, int32_t room, void *reb) {
  text[0] = '~';
  zn_identity *id = nullptr;
  WTTGCB *tg = v_global_gcb_anchor ? vt_tgcb() : nullptr;
  zn_extension *x = tg ? tg->identity : nullptr;
  if (!x || !x->ops || wtidget((WTREB *)reb, 0, &id) != W_RCOK || !id) return 1;
  const zn_secure_ops *ops = (const zn_secure_ops *)x->ops;
  if (!ops->user_name) return 1;
  WMPOOL *pool = hx_global_pool();
  zn_char32 *wide = (zn_char32 *)hx_alloc(pool, HX_UNAMEMAX * sizeof(zn_char32));
  if (!wide) return -12;
  int32_t n = 0;
  int rc = ops->user_name(x, id, wide, HX_UNAMEMAX, &n);
  int32_t out = 1;
  if (rc != 0 || n <= 0) {
    out = -1;
  } else {
    // Host names of users are single bytes; a character outside them names
    // no user the password database can hold.
    for (int32_t k = 0; k < n && out > 0; k++) {
      if (wide[k] == 0 || wide[k] > 0xFF || wide[k] == '/' || out + 1 >= room) out = -1;
      else text[out++] = (char)wide[k];
    }
  }
  hx_free(pool, wide, HX_UNAMEMAX * sizeof(zn_char32));
  return out;
}
}  // namespace

extern "C" int hx_get_userdir(char *buf, int *len, void *reb) {
  if (!buf || !len) return -1;
  char text[258];  // "~", a user name of up to 256 bytes, NUL
  int32_t tl = tilde_text(text, (int32_t)sizeof text, reb);
  if (tl == -12) return 12;
  if (tl < 0) return -1;
  char *x = nullptr;
  int n = 0;
  int rc = hx_expand_path(text, tl, &x, &n, reb);
  if (rc) return rc;
  if (n + 1 > *len) {
    hx_expand_path_free(x, n, reb);
    return 22;
  }
  memcpy(buf, x, (size_t)n + 1);
  *len = n;
  hx_expand_path_free(x, n, reb);
  return 0;
}
