// hvverfy: whether a password is the user's. The stored hash is the shadow
// entry's when the password entry holds the place holder "x"; a locked or
// empty field, an unknown user, and a hash that crypt cannot make all
// refuse. The comparison takes the same time wherever the texts differ, and
// every copy of the password and of the hashes is wiped before it is given up.
#include "supervisor.h"
#include "memory.h"
#include <crypt.h>
#include <pwd.h>
#include <shadow.h>

// Compares two texts in time that depends only on their lengths.
static bool hv_equal(const char *a, const char *b) {
  size_t la = strlen(a), lb = strlen(b);
  unsigned char d = la != lb;
  size_t n = la < lb ? la : lb;
  for (size_t i = 0; i < n; i++) d |= (unsigned char)(a[i] ^ b[i]);
  return d == 0;
}

enum : uint32_t { HV_BUF = 4096 };

// The work area, from the system pool: the password and shadow records and
// the state of crypt_r.
struct HVWORK {
  char pwbuf[HV_BUF];
  char spbuf[HV_BUF];
  struct passwd pw;
  struct spwd sp;
  struct crypt_data cd;
};

extern "C" wrcode hvverfy(const char *user, const char *password) {
  if (!user || !password || !*user) return W_ESYSER;
  WMPOOL *pool = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
  if (!pool) return W_ESYSER;
  HVWORK *w = (HVWORK *)vmalloc_handler(pool, sizeof(HVWORK), WM_ZERO);
  if ((uintptr_t)w <= 1) return W_ENOMEM;
  wrcode rc = W_ESYSER;
  struct passwd *pwp = nullptr;
  if (getpwnam_r(user, &w->pw, w->pwbuf, HV_BUF, &pwp) == 0 && pwp) {
    const char *stored = pwp->pw_passwd;
    struct spwd *spp = nullptr;
    if (stored && strcmp(stored, "x") == 0)
      stored = getspnam_r(user, &w->sp, w->spbuf, HV_BUF, &spp) == 0 && spp ? spp->sp_pwdp : nullptr;
    if (stored && *stored && stored[0] != '!' && stored[0] != '*') {
      const char *hash = crypt_r(password, stored, &w->cd);
      if (hash && hash[0] != '*' && hv_equal(hash, stored)) rc = W_RCOK;
    }
  }
  explicit_bzero(w, sizeof *w);
  vmfree_handler(pool, w, sizeof(HVWORK), 0);
  return rc;
}
