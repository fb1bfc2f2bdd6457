// The configuration sources: parsing one source, the PATH value slots and
// their combination, the escaped command line, the host hook for bare words,
// the restricted options files and the autoexec search.
#include "hyrint.h"
#include <stdio.h>
#include "supervisor.h"
#include <errno.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
word objectServermode = 0;
word hyr_locked = 0;
}

namespace {

struct SLOT {
  char *text;
  int32_t len;
};
SLOT paths[8];
int32_t npaths;

WMPOOL *syspool() { return gcb_ptr<WMPOOL>(GCB_SYSPOOL); }

}  // namespace

void hyr_add_path_slot(char *text, int32_t len) {
  if (npaths < 8) {
    paths[npaths++] = {text, len};
    return;
  }
  // Beyond the eighth source the value joins the newest slot, before it.
  SLOT &s = paths[7];
  int32_t nl = 0;
  const char *a = text, *b = s.text;
  int32_t al = len, bl = s.len;
  if (al >= 4 && a[0] == '(') a += 2, al -= 4;
  if (bl >= 4 && b[0] == '(') b += 2, bl -= 4;
  VYR_PIECE pc[] = {{"( ", 2}, {a, al}, {" ", 1}, {b, bl}, {" )", 2}};
  char *j = vyr_join(nullptr, &nl, pc, 5);
  if (!j) vyr_fail(nullptr, VYR_MNOMEM, VYR_EXIT_NOMEM);
  s = {j, nl};
}
int32_t hyr_path_slots(void) { return npaths; }
void hyr_reset_path_slots(void) { npaths = 0; }

wrcode process_options(const char *srcname, const char *text, int32_t len, word source) {
  if (!text || len < 1) return 0;
  word src = source & WYR_SMASK;
  if (src == WYR_SCONFIG || src == WYR_SRESTRICT || src == WYR_SENVVAR) {
    // A quoted string, comment or group that is not closed would silently
    // end the text: the rest of the file would be lost.
    int32_t at = 0;
    int32_t kind = wyr_tkcheck(text, len, &at);
    if (kind) {
      HYR_LOGH(kind == 1   ? "%1zA quoted string that begins at byte %d of %s is not closed."
               : kind == 2 ? "%1zA comment that begins at byte %d of %s is not closed."
                           : "%1zA parenthesis that begins at byte %d of %s is not closed.",
               at + 1, srcname ? srcname : "the options");
      vaterm(VYR_EXIT_OPTION);
    }
  }
  void *reb = vyr_reb(nullptr);
  char *copy = (char *)vmalloc_handler(syspool(), (uint32_t)len, 0);
  if (!copy) {
    HYR_LOG("No memory");
    vacrash();
    return W_ENOMEM;
  }
  memcpy(copy, text, (size_t)len);
  wrcode rc = vyr_parse_string(copy, len, source, reb);
  vmfree_handler(syspool(), copy, (uint32_t)len, 0);
  // A PATH that this source set moves into the PATH value slots.
  char *p = nullptr;
  int32_t pl = 0;
  wrcode q = wyrcget("PATH", 4, 0, 0, WYR_GET_MEMORY | WYR_SET_ONLY, &p, &pl, nullptr);
  if (q == 0 && p && pl >= 1) {
    char *kept = vyr_dup(nullptr, p, (uint32_t)pl);
    if (!kept) vyr_fail(nullptr, VYR_MNOMEM, VYR_EXIT_NOMEM);
    hyr_add_path_slot(kept, pl);
    word tc = 0;
    int32_t ix = vyr_get_option_index("PATH", 4, &tc);
    if (ix >= 0) vyr_clear_option(tc, (word)ix);
  }
  if (p) wyrfree(nullptr, p);
  return rc;
}

void convert_path(bool files_read) {
  void *reb = vyr_reb(nullptr);
  char *value = nullptr;
  int32_t vl = 0;
  if (npaths == 0) {
    char root[1024];
    int32_t rl = 0;
    bool rootset = wzosvar("QELROOT", 7, root, 1023, &rl) == 0 && rl > 0 && rl < 1024;
    if (!files_read && rootset) {
      root[rl] = 0;
      struct stat st;
      char cfg[1100];
      snprintf(cfg, sizeof cfg, "%s/qelv9.cfg", root);
      int err = 0;
      bool bad_root = false;
      if (stat(root, &st)) err = errno, bad_root = true;
      else if (stat(cfg, &st)) err = errno, bad_root = err == ENOTDIR;
      if (err) {
        if (bad_root) HYR_LOGH("%1zInvalid !QELROOT \"%s\": %s.", root, strerror(err));
        else HYR_LOGH("%1zInvalid !QELROOT/qelv9.cfg \"%s\": %s.", cfg, strerror(err));
        const char *inst = haqelrt();
        if (inst && *inst) inst++;
        if ((err == ENOENT || err == ENOTDIR) && inst && strcmp(inst, root) == 0)
          HYR_LOGH("%1zRun \"qelsetup\" to patch the QEL executable image.");
        vaterm(VYR_EXIT_OPTION);
      }
    }
    HYR_LOG("No paths defined???");
    value = vyr_dup(reb, "", 0);
  } else {
    // Newest first; a list loses its "( " and " )".
    VYR_PIECE pc[2 + 2 * 8];
    int k = 0;
    if (npaths > 1) pc[k++] = {"( ", 2};
    for (int32_t i = npaths - 1; i >= 0; i--) {
      const char *t = paths[i].text;
      int32_t n = paths[i].len;
      if (n >= 4 && t[0] == '(') t += 2, n -= 4;
      pc[k++] = {t, n};
      if (i > 0) pc[k++] = {" ", 1};
    }
    if (npaths > 1) pc[k++] = {" )", 2};
    value = vyr_join(reb, &vl, pc, k);
  }
  if (!value) vyr_fail(nullptr, VYR_MNOMEM, VYR_EXIT_NOMEM);
  // Stored directly as PATH's value node, source configuration file.
  word tc = 0;
  int32_t ix = vyr_get_option_index("PATH", 4, &tc);
  WYR_DESC *d = vyr_desc();
  if (ix < 0 || !d) return;
  word form = tc | (word)ix;
  vyr_clear_option(tc, (word)ix);
  WYR_VNODE *n = (WYR_VNODE *)vyr_alloc(reb, sizeof(WYR_VNODE));
  if (!n) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  n->reb = reb;
  n->id = WYR_SCONFIG | form;
  n->value = qw(value);
  n->vlen = (word)vl;
  WYR_VNODE **pp = &d->values;
  while (*pp && ((*pp)->id & ~WYR_SMASK) < form) pp = &(*pp)->next;
  n->next = *pp;
  *pp = n;
}

int32_t quote(const char *arg, int32_t len, int32_t *consumed, char *out, int32_t room, int32_t *written) {
  int32_t w = 0, i = 0;
  if (len == 0) {
    if (room < 2) return *consumed = 0, *written = 0, -1;
    out[0] = out[1] = '\'';
    *consumed = 0;
    *written = 2;
    return 0;
  }
  for (; i < len; i++) {
    char c = arg[i];
    bool esc = strchr("\t\n \"&'()*;<>?[\\|", c) != nullptr && c;
    if (w + (esc ? 2 : 1) > room) {
      *consumed = i;
      *written = w;
      return -1;
    }
    if (esc) out[w++] = '\\';
    out[w++] = c;
  }
  *consumed = i;
  *written = w;
  return 0;
}

namespace {

// An argument that names an option whose value is secret: its mark ('-' or
// the byte 0x01), an optional '$', the name, and then its end or an '='.
// Returns the offset of that '=' (the value follows it), the argument's
// length when the value is the next argument, or -1 when the argument is no
// such option.
int32_t secret_option(const char *a, int32_t n) {
  if (n < 2 || (a[0] != '-' && a[0] != 0x01)) return -1;
  int32_t i = 1;
  if (a[i] == '$') i++;
  char up[64];
  int32_t k = 0;
  for (; i < n && a[i] != '=' && k < 63; i++) up[k++] = vyr_upper(a[i]);
  if (i < n && a[i] != '=') return -1;
  word tc = 0;
  int32_t ix = vyr_get_option_index(up, k, &tc);
  const WYR_OPTION *rec = ix >= 0 ? vyr_record(tc, (word)ix) : nullptr;
  return rec && (rec->flag2 & WYR_F2SECRET) ? i : -1;
}

const char k_masked[] = "xxxxxxxx";

}  // namespace

int32_t quotev(int argc, char **argv, char *out, int32_t size, int32_t *length) {
  int32_t at = 0;
  *length = 0;
  // The value of an option that is secret is shown masked, in every form
  // the parser reads: "-X value", "-X=value", "-X = value", "-X =value".
  char shown[sizeof k_masked + 1];
  bool mask = false;
  for (int i = 0; i < argc; i++) {
    const char *a = argv[i] ? argv[i] : "";
    int32_t n = (int32_t)strlen(a);
    int32_t keep = -1;  // bytes of the argument kept before its masked value
    if (mask) {
      if (n == 1 && a[0] == '=') {
        keep = 1;  // the value is the next argument
      } else {
        keep = n >= 1 && a[0] == '=' ? 1 : 0;
        mask = false;
      }
    } else {
      int32_t eq = secret_option(a, n);
      if (eq == n || eq == n - 1) mask = true;  // the value follows
      else if (eq >= 0) keep = eq + 1;
    }
    if (i > 0) {
      if (at + 2 > size) return *length = at, -1;
      out[at++] = ' ';
    }
    int32_t used = 0, w = 0;
    if (keep != 0 &&
        (quote(a, keep >= 0 ? keep : n, &used, out + at, size - at - 1, &w) || at + w + 1 > size)) {
      *length = at + w;
      return -1;
    }
    at += w;
    if (keep >= 0 && keep < n) {
      memcpy(shown, k_masked, sizeof k_masked);
      if (quote(shown, (int32_t)sizeof k_masked - 1, &used, out + at, size - at - 1, &w) ||
          at + w + 1 > size) {
        *length = at + w;
        return -1;
      }
      at += w;
    }
  }
  *length = at;
  return 0;
}

extern "C" int32_t hyr_unknown_option(const char *token, int32_t len, WYR_TOKCTX *ctx, word source,
                                      void *reb) {
  (void)ctx;
  word src = source & WYR_SMASK;
  if (src != WYR_SCMDLINE && src != WYR_SENVVAR) return -1;
  if (len < 1 || token[0] == '-' || token[0] == 0x01 || objectServermode) return -1;
  // The bare word names the program file.
  int32_t tl = 0;
  VYR_PIECE pc[] = {{"-SYSIN ", 7}, {token, len}};
  char *t = vyr_join(reb, &tl, pc, 2);
  if (!t) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  vyr_parse_string(t, tl, source, reb);
  vyr_free(reb, t, (uint32_t)tl + 1);
  return 0;
}

// Whether the installation has the folder of restricted options by group
// or by user: only then are the process's group and user names looked up,
// so that a batch run asks the name service nothing it does not need.
static bool has_restricted_dir(const char *instdir, const char *kind) {
  char path[1024];
  int n = snprintf(path, sizeof path, "%s/misc/rstropts/%s", instdir, kind);
  if (n < 0 || n >= (int)sizeof path) return false;
  char *x = nullptr;
  int xl = 0;
  if (hx_expand_path(path, n, &x, &xl, nullptr)) return false;
  bool dir = hx_disk_is_dir(x, xl) == 0;
  hx_expand_path_free(x, xl, nullptr);
  return dir;
}

void hyr_restricted(const char *instdir) {
  char path[1024];
  const char *names[3] = {nullptr, nullptr, nullptr};
  struct group *gr = has_restricted_dir(instdir, "groups") ? getgrgid(getegid()) : nullptr;
  struct passwd *pw = has_restricted_dir(instdir, "users") ? getpwuid(geteuid()) : nullptr;
  names[0] = "";
  names[1] = gr ? gr->gr_name : nullptr;
  names[2] = pw ? pw->pw_name : nullptr;
  for (int i = 0; i < 3; i++) {
    if (!names[i]) continue;
    int n = i == 0 ? snprintf(path, sizeof path, "%s/misc/rstropts/rqelv9.cfg", instdir)
                   : snprintf(path, sizeof path, "%s/misc/rstropts/%s/%s_rqelv9.cfg", instdir,
                              i == 1 ? "groups" : "users", names[i]);
    // A path that does not fit the buffer names no file.
    if (n < 0 || n >= (int)sizeof path) continue;
    char *x = nullptr;
    int xl = 0;
    if (hx_expand_path(path, n, &x, &xl, nullptr)) continue;
    if (hx_disk_access(x, xl, 1) == 0 && hyr_trusted_file(x, xl)) {
      char *text;
      int32_t tl;
      if (read_config(x, xl, &text, &tl, true) == 0) {
        process_options(x, text, tl, WYR_SRESTRICT);
        hyr_free_text(text, tl);
      }
    }
    hx_expand_path_free(x, xl, nullptr);
  }
}

void hyr_autoexec(void) {
  YRGCB *g = yr_gcb();
  if (!g || g->noautoexec) return;
  void *reb = vyr_reb(nullptr);
  char *v = nullptr;
  int32_t vl = 0;
  wyrcget("AUTOEXEC", 8, 0, 0, WYR_GET_MEMORY, &v, &vl, reb);
  if (v) {
    wyrfree(reb, v);
    return;
  }
  if (vl > 0) return;
  static const char *const names[] = {"./autoexec.qel", "~/autoexec.qel", "!QELROOT/autoexec.qel"};
  for (int i = 0; i < 3; i++) {
    char *x = nullptr;
    int xl = 0;
    if (hx_expand_path(names[i], -1, &x, &xl, nullptr)) continue;
    bool found = hx_disk_access(x, xl, 1) == 0 && (i != 0 || hyr_trusted_file(x, xl));
    if (found) {
      int32_t ql = 0;
      char *q = vyr_quote_value(reb, x, xl, &ql);
      if (!q) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
      wyrcset("AUTOEXEC", 8, 0, 0, 0, q, ql, reb);
      vyr_free(reb, q, (uint32_t)ql + 1);
    }
    hx_expand_path_free(x, xl, nullptr);
    if (found) return;
  }
}
