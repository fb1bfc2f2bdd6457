// The security extension "znsecure" of the stand-in kernel library: one
// provider, the local host's users. A log-on checks the credentials against
// the user's shadow entry with crypt; an identity is the user's uid, primary
// group and every group of the group database; a permission check is worked
// out for that uid and those groups from the file's status and the search
// permission of every directory of its path. The process's own identity is
// never switched: no check and no log-on changes what the process may do.
#include "zn_private.h"
#include <crypt.h>
#include <errno.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <shadow.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

const char ID_TAG[4] = {'Z', 'N', 'I', 'D'};
const char SEC_TAG[4] = {'Z', 'N', 'S', 'X'};
enum { SEC_MAXGROUPS = 256, SEC_NAME = 256 };

struct zn_ident {
  zn_identity pub;
  int refs;  // atomic
  uid_t uid;
  gid_t gid;
  int ngroups;
  gid_t groups[SEC_MAXGROUPS];
};

struct zn_secure {
  zn_extension pub;
  zn_secure_ops ops;
  pthread_mutex_t lock;
  zn_ident *current;  // null: the process identity
};

zn_ident *ident_of(zn_identity *id) {
  return id && !memcmp(id->head.tag, ID_TAG, 4) ? (zn_ident *)id : nullptr;
}
zn_secure *sec_of(zn_extension *x) {
  return x && !memcmp(x->head.tag, SEC_TAG, 4) ? (zn_secure *)x : nullptr;
}

int ident_release(void *obj) {
  zn_ident *i = ident_of((zn_identity *)obj);
  if (!i) return (int)ZN_BADARG;
  if (__atomic_sub_fetch(&i->refs, 1, __ATOMIC_ACQ_REL) == 0) {
    explicit_bzero(i, sizeof *i);
    free(i);
  }
  return 0;
}

zn_ident *ident_new(zn_handle *h) {
  if (zn_hook_fail("secure_identity")) return nullptr;
  zn_ident *i = (zn_ident *)calloc(1, sizeof(zn_ident));
  if (!i) return nullptr;
  memcpy(i->pub.head.tag, ID_TAG, 4);
  i->pub.head.handle = h;
  i->pub.head.destroy = ident_release;
  i->refs = 1;
  return i;
}

zn_ident *ident_ref(zn_ident *i) {
  __atomic_add_fetch(&i->refs, 1, __ATOMIC_ACQ_REL);
  return i;
}

// The process's identity as it stands now.
zn_ident *process_ident(zn_handle *h) {
  zn_ident *i = ident_new(h);
  if (!i) return nullptr;
  i->uid = geteuid();
  i->gid = getegid();
  int n = getgroups(SEC_MAXGROUPS, i->groups);
  i->ngroups = n < 0 ? 0 : n;
  return i;
}

bool in_groups(const zn_ident *i, gid_t g) {
  if (g == i->gid) return true;
  for (int k = 0; k < i->ngroups; k++)
    if (i->groups[k] == g) return true;
  return false;
}

// The permission bits (4 read, 2 write, 1 search) the identity has on a file.
int perms_for(const zn_ident *i, const struct stat &st) {
  if (i->uid == 0) return 7;
  if (st.st_uid == i->uid) return (st.st_mode >> 6) & 7;
  if (in_groups(i, st.st_gid)) return (st.st_mode >> 3) & 7;
  return st.st_mode & 7;
}

// 32-bit characters to bytes: UTF-8, zero terminated; false when it does not fit.
bool to_utf8(const zn_char32 *s, int n, char *out, size_t room) {
  size_t k = 0;
  for (int i = 0; i < n; i++) {
    zn_char32 c = s[i];
    char b[4];
    int m;
    if (c == 0 || c > 0x10FFFF) return false;
    if (c < 0x80) b[0] = (char)c, m = 1;
    else if (c < 0x800) b[0] = (char)(0xC0 | c >> 6), b[1] = (char)(0x80 | (c & 63)), m = 2;
    else if (c < 0x10000)
      b[0] = (char)(0xE0 | c >> 12), b[1] = (char)(0x80 | (c >> 6 & 63)), b[2] = (char)(0x80 | (c & 63)), m = 3;
    else
      b[0] = (char)(0xF0 | c >> 18), b[1] = (char)(0x80 | (c >> 12 & 63)), b[2] = (char)(0x80 | (c >> 6 & 63)),
      b[3] = (char)(0x80 | (c & 63)), m = 4;
    if (k + (size_t)m >= room) return false;
    memcpy(out + k, b, (size_t)m);
    k += (size_t)m;
  }
  out[k] = 0;
  return true;
}

bool same_text(const char *a, const char *b) {  // equal, ignoring ASCII case
  for (; *a && *b; a++, b++) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = (char)(x + 32);
    if (y >= 'A' && y <= 'Z') y = (char)(y + 32);
    if (x != y) return false;
  }
  return *a == *b;
}

// Compares two texts in time that depends only on their lengths.
bool equal_ct(const char *a, const char *b) {
  size_t la = strlen(a), lb = strlen(b);
  unsigned char d = la != lb;
  size_t n = la < lb ? la : lb;
  for (size_t i = 0; i < n; i++) d |= (unsigned char)(a[i] ^ b[i]);
  return d == 0;
}

// Checks the password against the user's stored hash: the shadow entry, or
// the password entry's own field when it is not a place holder.
wrcode verify(const struct passwd *pw, const char *password) {
  struct spwd sp, *spp = nullptr;
  char spbuf[4096];
  const char *stored = pw->pw_passwd;
  if (getspnam_r(pw->pw_name, &sp, spbuf, sizeof spbuf, &spp) == 0 && spp) {
    stored = spp->sp_pwdp;
    long today = (long)(time(nullptr) / 86400);
    if (spp->sp_expire > 0 && spp->sp_expire <= today) {
      explicit_bzero(spbuf, sizeof spbuf);
      return ZN_SEC_LOCKED;
    }
  } else if (stored && strcmp(stored, "x") == 0) {
    return ZN_SEC_BADCRED;  // a shadow entry is needed and cannot be read
  }
  wrcode rc = ZN_SEC_BADCRED;
  if (!stored || !*stored) rc = ZN_SEC_BADCRED;  // an account without a password never logs on
  else if (stored[0] == '!' || stored[0] == '*') rc = ZN_SEC_LOCKED;
  else {
    struct crypt_data *cd = (struct crypt_data *)calloc(1, sizeof(struct crypt_data));
    if (!cd) rc = ZN_NOMEM;
    else {
      const char *h = crypt_r(password, stored, cd);
      if (h && h[0] != '*' && equal_ct(h, stored)) rc = W_RCOK;
      explicit_bzero(cd, sizeof *cd);
      free(cd);
    }
  }
  explicit_bzero(spbuf, sizeof spbuf);
  return rc;
}

int sec_add_ref(zn_extension *x, zn_identity *id, zn_identity **out) {
  zn_ident *i = ident_of(id);
  if (!sec_of(x) || !i || !out) return (int)ZN_BADARG;
  if (zn_hook_fail("secure_add_ref")) return (int)ZN_NOMEM;
  *out = &ident_ref(i)->pub;
  return 0;
}

int sec_current(zn_extension *xx, zn_identity **out) {
  zn_secure *x = sec_of(xx);
  if (!x || !out) return (int)ZN_BADARG;
  if (zn_hook_fail("secure_current")) return (int)ZN_NOTFOUND;
  pthread_mutex_lock(&x->lock);
  zn_ident *i = x->current ? ident_ref(x->current) : nullptr;
  pthread_mutex_unlock(&x->lock);
  if (!i) i = process_ident(x->pub.head.handle);
  if (!i) return (int)ZN_NOMEM;
  *out = &i->pub;
  return 0;
}

void set_cur(zn_secure *x, zn_ident *i) {  // takes over the reference
  pthread_mutex_lock(&x->lock);
  zn_ident *old = x->current;
  x->current = i;
  pthread_mutex_unlock(&x->lock);
  if (old) ident_release(old);
}

int sec_revert(zn_extension *xx) {
  zn_secure *x = sec_of(xx);
  if (!x) return (int)ZN_BADARG;
  set_cur(x, nullptr);
  return 0;
}

int sec_set_current(zn_extension *xx, zn_identity *id) {
  zn_secure *x = sec_of(xx);
  zn_ident *i = ident_of(id);
  if (!x || !i) return (int)ZN_BADARG;
  set_cur(x, ident_ref(i));
  return 0;
}

int sec_logon(zn_extension *xx, const zn_logon *req) {
  zn_secure *x = sec_of(xx);
  if (!x || !req || !req->user || req->userlen <= 0 || req->cred1len < 0 || (!req->cred1 && req->cred1len))
    return (int)ZN_BADARG;
  char full[SEC_NAME * 2];
  if (!to_utf8(req->user, req->userlen, full, sizeof full)) {
    zn_log("secure_logon [?] %08X", (unsigned)ZN_SEC_NOUSER);
    return (int)ZN_SEC_NOUSER;
  }
  wrcode rc = W_RCOK;
  // The domain, when one is given, must be this host.
  char *name = full;
  char *sep = strrchr(full, '\\');
  char *slash = strrchr(full, '/');
  if (!sep || (slash && slash > sep)) sep = slash;
  if (sep) {
    char sepc = *sep;
    *sep = 0;
    char host[HOST_NAME_MAX + 1] = "";
    gethostname(host, sizeof host);
    if (strcmp(full, ".") && !same_text(full, "localhost") && !same_text(full, host)) rc = ZN_SEC_DOMAIN;
    *sep = sepc;
    name = sep + 1;
  }
  if (zn_hook_fail("secure_logon")) rc = ZN_NOMEM;
  struct passwd pw, *pwp = nullptr;
  char pwbuf[4096];
  if (!rc && (getpwnam_r(name, &pw, pwbuf, sizeof pwbuf, &pwp) != 0 || !pwp)) rc = ZN_SEC_NOUSER;
  if (!rc) {
    char password[1024 * 4 + 1];
    password[0] = 0;
    if (req->cred1len && !to_utf8(req->cred1, req->cred1len, password, sizeof password)) rc = ZN_SEC_BADCRED;
    else rc = verify(pwp, password);
    explicit_bzero(password, sizeof password);
  }
  zn_ident *i = nullptr;
  if (!rc) {
    i = ident_new(x->pub.head.handle);
    if (!i) rc = ZN_NOMEM;
  }
  if (!rc) {
    i->uid = pwp->pw_uid;
    i->gid = pwp->pw_gid;
    int n = SEC_MAXGROUPS;
    if (getgrouplist(pwp->pw_name, pwp->pw_gid, i->groups, &n) < 0) n = SEC_MAXGROUPS;
    i->ngroups = n;
    set_cur(x, i);
  }
  explicit_bzero(pwbuf, sizeof pwbuf);
  zn_log("secure_logon [%s] %08X", full, (unsigned)rc);
  return (int)rc;
}

// The status of one component, or the errno of the failure.
int stat_of(const char *path, struct stat *st) { return stat(path, st) == 0 ? 0 : errno; }

int sec_check(zn_extension *xx, zn_identity *id, const char *path, int32_t len, int access, int mode) {
  zn_secure *x = sec_of(xx);
  zn_ident *i = ident_of(id);
  if (!x || !i || !path || len < 0 || len >= PATH_MAX) return (int)ZN_BADARG;
  (void)mode;
  char full[PATH_MAX * 2];
  size_t k = 0;
  if (path[0] != '/') {
    if (!getcwd(full, PATH_MAX)) return (int)ZN_BADARG;
    k = strlen(full);
    if (k > 1) full[k++] = '/';
  }
  memcpy(full + k, path, (size_t)len);
  full[k + (size_t)len] = 0;
  while (k + (size_t)len > 1 && full[k + (size_t)len - 1] == '/') full[k + (size_t)--len] = 0;
  wrcode rc = W_RCOK;
  // Every directory on the way, the root first, must be searchable.
  char *last = strrchr(full, '/');
  struct stat st;
  for (char *p = full; !rc && p && p <= last; p = strchr(p + 1, '/')) {
    char save = p[1];
    p[1] = 0;
    int e = stat_of(full, &st);
    p[1] = save;
    if (e) rc = e == ENOENT || e == ENOTDIR ? ZN_SEC_NOENT : ZN_SEC_DENIED;
    else if (!(perms_for(i, st) & 1)) rc = ZN_SEC_DENIED;
  }
  int need = ((access & 1) ? 4 : 0) | ((access & (2 | 4)) ? 2 : 0) | ((access & 8) ? 6 : 0);
  if (!rc) {
    int e = stat_of(full, &st);
    if (e == ENOENT && (access & (2 | 4 | 8)) && !(access & 1) && !(access & 8)) {
      // A file to be made: the directory that will hold it must be writable.
      char save = *last;
      *last = 0;
      e = stat_of(last == full ? "/" : full, &st);
      *last = save;
      if (e) rc = ZN_SEC_NOENT;
      else if ((perms_for(i, st) & 3) != 3) rc = ZN_SEC_DENIED;
    } else if (e) {
      rc = e == ENOENT || e == ENOTDIR ? ZN_SEC_NOENT : ZN_SEC_DENIED;
    } else if ((perms_for(i, st) & need) != need) {
      rc = ZN_SEC_DENIED;
    }
  }
  zn_log("secure_check [%s] %d %08X", full, access, (unsigned)rc);
  return (int)rc;
}

int sec_process(zn_extension *xx, zn_identity **out) {
  zn_secure *x = sec_of(xx);
  if (!x || !out) return (int)ZN_BADARG;
  zn_ident *i = process_ident(x->pub.head.handle);
  if (!i) return (int)ZN_NOMEM;
  *out = &i->pub;
  return 0;
}

// The user name of the identity's user id, from its password entry; the
// bytes are taken as they are (the host encoding of names is ASCII here).
int sec_user_name(zn_extension *xx, zn_identity *id, zn_char32 *buf, int32_t room, int32_t *len) {
  zn_secure *x = sec_of(xx);
  zn_ident *i = ident_of(id);
  if (!x || !i || !buf || !len || room < 0) return (int)ZN_BADARG;
  if (zn_hook_fail("secure_user_name")) return (int)ZN_NOTFOUND;
  struct passwd pw, *pwp = nullptr;
  char pwbuf[4096];
  if (getpwuid_r(i->uid, &pw, pwbuf, sizeof pwbuf, &pwp) != 0 || !pwp) return (int)ZN_NOTFOUND;
  int32_t n = (int32_t)strlen(pwp->pw_name);
  if (n > room) return (int)ZN_BADARG;
  for (int32_t k = 0; k < n; k++) buf[k] = (zn_char32)(unsigned char)pwp->pw_name[k];
  *len = n;
  return 0;
}

int sec_destroy(void *obj) {
  zn_secure *x = sec_of((zn_extension *)obj);
  if (!x) return (int)ZN_BADARG;
  set_cur(x, nullptr);
  pthread_mutex_destroy(&x->lock);
  memset(x->pub.head.tag, 0, 4);
  free(x);
  return 0;
}

}  // namespace

zn_extension *zn_secure_load(zn_handle *h) {
  zn_secure *x = (zn_secure *)calloc(1, sizeof(zn_secure));
  if (!x) return nullptr;
  memcpy(x->pub.head.tag, SEC_TAG, 4);
  x->pub.head.handle = h;
  x->pub.head.destroy = sec_destroy;
  x->pub.layout[0] = 1;
  x->pub.layout[1] = 1;
  x->ops = {sec_add_ref, sec_current, sec_revert, sec_set_current, sec_logon, sec_check, sec_process, sec_user_name};
  x->pub.ops = &x->ops;
  pthread_mutex_init(&x->lock, nullptr);
  return &x->pub;
}
