// hyrcfg: the configuration step of the start-up. It registers the host
// option table, then applies every source in its order, a later one winning:
// compiled and host defaults, configuration files, the options environment
// variable, the command line and the restricted options files. Then PATH is
// combined from what the sources gave, the autoexec file is found, log and
// listing names that name a directory become file names, and the encoding,
// locale and DBCS options are resolved.
#include "hyrint.h"
#include <stdio.h>
#include "supervisor.h"
#include "util.h"

namespace {

const char *const hyr_defaults[8] = {
    "-NOWMDEBUG -DMSEXP",
    "-NO$RUNTIMESTAT -NOOVP",
    "-AWSMENUMERGE -SYNCHIO",
    "-FILELOCKS fail",
    "-EMAILSYS smtp",
    "-UNIVERSALPRINT",
    "-SETJMP -MVARSIZE 32K -MSYMTABMAX 4M",
    "-MAXMEMQUERY 6M",
};

const char *const noconfig_args[6] = {"-no$local_config", "-NO$LOCAL_CONFIG", "-nolocal_config",
                                      "-NOLOCAL_CONFIG", "-noconfig", "-NOCONFIG"};

WMPOOL *syspool() { return gcb_ptr<WMPOOL>(GCB_SYSPOOL); }

void *sysalloc(uint32_t len) {
  void *p = vmalloc_handler(syspool(), len, WM_ZERO);
  if (!p) vyr_fail(vyr_reb(nullptr), VYR_MNOMEM, VYR_EXIT_NOMEM);
  return p;
}

bool eq_nocase(const char *a, const char *b) {
  for (; *a && *b; a++, b++)
    if (vyr_upper(*a) != vyr_upper(*b)) return false;
  return !*a && !*b;
}
bool prefix_nocase(const char *s, const char *end, const char *w) {
  for (; *w; s++, w++)
    if (s >= end || vyr_upper(*s) != vyr_upper(*w)) return false;
  return true;
}
bool blank(char c) { return c == ' ' || c == '\t'; }

// Parses a compiled-in string as a compiled default.
void parse_default(const char *text) {
  process_options("default", text, (int32_t)strlen(text), WYR_SDEFAULT);
}

// State of one run.
struct RUN {
  bool files_allowed = true, noconfig_seen = true, config_arg = false;
  char root[1025] = {};
  char instdir[1025] = {};
  int argc = 0;
  char **argv = nullptr;
  char envopts[1024] = {};
  int32_t envlen = -1;  // -1: not set or too long
};

// The -config files named inside QELV9_OPTIONS, cut out of its text.
void env_config(RUN &r) {
  char *t = r.envopts;
  int32_t n = r.envlen;
  for (int32_t i = 0; i + 8 < n;) {
    if (!prefix_nocase(t + i, t + n, "-config") || !blank(t[i + 7])) {
      i++;
      continue;
    }
    int32_t j = i + 7;
    while (j < n && blank(t[j])) j++;
    int32_t w = j;
    while (w < n && !blank(t[w])) w++;
    if (w == j) {
      i++;
      continue;
    }
    if (r.files_allowed) hyr_read_and_parse(t + j, w - j, WYR_SENVVAR, true);
    memmove(t + i, t + w, (size_t)(n - w));
    n -= w - i;
  }
  r.envlen = n;
}

// The quote that encloses a value in the joined command line, or 0 when it
// stays as written: a value that holds a blank, '=', ';', a quote or a
// comment mark is enclosed so that it stays one token, the first quote
// inside deciding (a double quote gives enclosing single quotes). A value in
// double quotes stays as it is when no lone double quote is inside. A value
// of one character is enclosed only when that character would end or split
// a token (always: a value joined to its option by '=').
char enclosing_quote(const char *a, int32_t n, bool always) {
  bool dq = n >= 2 && a[0] == '"' && a[n - 1] == '"';
  if (dq)
    for (int32_t k = 1; k < n - 1; k++)
      if (a[k] == '"') {
        if (k + 1 < n - 1 && a[k + 1] == '"') k++;
        else dq = false;
      }
  if (dq || (n < 2 && !always)) return 0;
  if (n == 0) return '"';
  char q = 0;
  bool need = false;
  for (int32_t k = 0; k < n; k++) {
    char c = a[k];
    if (c == ' ' || c == '=' || c == ';' || c == '\t' || c == '\n' ||
        (c == '/' && k + 1 < n && a[k + 1] == '*'))
      need = true;
    if ((c == '"' || c == '\'') && !q) q = c == '"' ? '\'' : '"', need = true;
  }
  if (!need) return 0;
  return q ? q : '"';
}

// An option joined to its value by '=' ("-NAME=value", the mark '-' or the
// byte 0x01): the offset of that '=', else -1. The name must be a plain
// word (no blank, quote, ';', parenthesis or comment mark) that does not
// begin with a digit, so that "-5=x" stays a value.
int32_t option_equals(const char *a, int32_t n) {
  if (n < 3 || (a[0] != '-' && a[0] != 0x01)) return -1;
  if (a[1] >= '0' && a[1] <= '9') return -1;
  for (int32_t k = 1; k < n; k++) {
    char c = a[k];
    if (c == '=') return k > 1 ? k : -1;
    if (c == ' ' || c == '\t' || c == '\n' || c == ';' || c == '"' || c == '\'' || c == '(' ||
        c == ')' || (c == '/' && k + 1 < n && a[k + 1] == '*'))
      return -1;
  }
  return -1;
}

// An option argument without '=' ("-NAME", mark '-' or 0x01, an optional
// '$') whose option reads the next argument as its value: a text or
// number option in its positive form. Such a value is one token whatever
// it holds, so "-SYSPARM -X=1" keeps "-X=1" as the value.
bool takes_value(const char *a, int32_t n) {
  if (n < 2 || (a[0] != '-' && a[0] != 0x01) || memchr(a, '=', (size_t)n)) return false;
  int32_t i = a[1] == '$' ? 2 : 1;
  char up[64];
  int32_t k = 0;
  for (; i < n && k < 63; i++) up[k++] = vyr_upper(a[i]);
  if (i < n) return false;
  word tc = 0;
  int32_t ix = vyr_get_option_index(up, k, &tc);
  const WYR_OPTION *rec = ix >= 0 ? vyr_record(tc, (word)ix) : nullptr;
  word kind = rec ? (word)(rec->type & WYR_KMASK) : 0;
  return kind == WYR_KTEXT || kind == WYR_KINT || kind == WYR_KINT64;
}

// Appends text (enclosed in q when q is not 0, q doubled inside) to the
// joined line; a line that would pass its room ends the start-up.
void join_piece(char *line, int32_t *at, int32_t room, const char *a, int32_t n, char q) {
  int32_t need = n + (q ? 2 : 0);
  if (q)
    for (int32_t k = 0; k < n; k++) need += a[k] == q;
  if (*at + need > room) {
    HYR_LOG("Command line too long.");
    vacrash_no_tb();
  }
  if (q) line[(*at)++] = q;
  for (int32_t k = 0; k < n; k++) {
    if (q && a[k] == q) line[(*at)++] = q;
    line[(*at)++] = a[k];
  }
  if (q) line[(*at)++] = q;
}

// The joined command line, parsed with source command line. A value is
// kept one token by its quotes; an option joined to its value by '=' keeps
// its name and '=' as written, so that the parser reads the option, and
// only its value is enclosed.
void command_line(RUN &r) {
  int start = 1;
  if (r.argc > 1 && r.argv[1] && r.argv[1][0] && r.argv[1][0] != '-' && r.argv[1][0] != 0x01 &&
      !objectServermode) {
    r.argv[0] = (char *)"-SYSIN";
    start = 0;
  }
  enum { ROOM = 2000 };
  char *line = (char *)sysalloc(ROOM + 1);
  int32_t at = 0;
  bool value_next = false;  // the argument before this one reads it as its value
  for (int i = start; i < r.argc; i++) {
    const char *a = r.argv[i];
    if (!a) continue;
    int32_t n = (int32_t)strlen(a);
    int32_t eq = value_next ? -1 : option_equals(a, n);
    value_next = !value_next && takes_value(a, n);
    if (eq > 0) {
      join_piece(line, &at, ROOM, a, eq + 1, 0);
      join_piece(line, &at, ROOM, a + eq + 1, n - eq - 1,
                 enclosing_quote(a + eq + 1, n - eq - 1, true));
    } else {
      join_piece(line, &at, ROOM, a, n, enclosing_quote(a, n, false));
    }
    join_piece(line, &at, ROOM, " ", 1, 0);
  }
  process_options("command line", line, at, WYR_SCMDLINE);
  vmfree_handler(syspool(), line, ROOM + 1, 0);
}

// The command line note of OPLIST, with secret values masked.
void oplist_note(char **orig, int argc) {
  double on = 0;
  if (wyrnget("OPLIST", 6, 0, 0, 0, &on, nullptr) || on == 0) return;
  char line[2048];
  int32_t len = 0;
  quotev(argc, orig, line, (int32_t)sizeof line - 1, &len);
  line[len] = 0;
  HYR_LOG("NOTE: QEL command line: %s", line);
}

// The escaped command line (secret values masked), kept in the
// host-information block for images for the whole run.
void keep_escaped_line(int argc, char **argv) {
  enum { ROOM = 2000 };
  char *esc = (char *)sysalloc(ROOM);
  int32_t el = 0;
  if (quotev(argc, argv, esc, ROOM, &el)) {
    HYR_LOG("Command line too long.");
    vacrash_no_tb();
  }
  char *keep = (char *)sysalloc((uint32_t)el + 1);
  memcpy(keep, esc, (size_t)el);
  vmfree_handler(syspool(), esc, ROOM, 0);
  if (VZ_GCB *vz = gcb_ptr<VZ_GCB>(GCB_VZGCB)) {
    vz->hostinfo.cmdline = keep;
    vz->hostinfo.cmdlinelen = el;
  }
}

// The copy of the argument vector whose slots the configuration files and
// the no-configuration arguments take out.
void copy_arguments(RUN &r, int argc, char **argv) {
  r.argc = argc;
  r.argv = (char **)sysalloc((uint32_t)(argc + 1) * sizeof(char *));
  for (int i = 0; i < argc; i++) r.argv[i] = argv[i];
}

// The host table with a callback slot for every row of the host routines,
// then the registry with its own compiled defaults.
wrcode register_host_table() {
  YRGCB *g = yr_gcb();
  if (!g) return W_ENOMEM;
  g->nhost = WYR_NHOST;
  g->hostslots = (WYR_CBSLOT **)sysalloc(WYR_NHOST * sizeof(WYR_CBSLOT *));
  const WYR_CBROW *rows = hyr_box_cb_routines();
  for (int i = 0; i < WYR_NHOSTCB; i++) {
    if (rows[i].index >= (word)WYR_NHOST) continue;
    WYR_CBSLOT *s = (WYR_CBSLOT *)sysalloc(sizeof(WYR_CBSLOT));
    s->parse = rows[i].parse;
    s->validate = rows[i].validate;
    s->notify = rows[i].notify;
    s->fourth = rows[i].fourth;
    g->hostslots[rows[i].index] = s;
  }
  g->cfgword = 1;
  hyr_locked = 0;
  vyrinit(box_opt_table, WYR_NHOST, box_f2vtable, WYR_HOSTMAP);
  hyr_install_supv_routines(g);
  g->noautoexec = 0;
  hyr_reset_path_slots();
  return 0;
}

// A "-set qelroot WORD" inside QELV9_OPTIONS names the root; a "-config"
// there means the fixed files are not wanted. A pair that begins within the
// last eight bytes is not seen.
void root_from_options_variable(RUN &r) {
  int32_t vl = 0;
  wrcode rc = wzosvar("QELV9_OPTIONS", 13, r.envopts, 1024, &vl);
  if (rc == 0 && vl <= 1023) r.envlen = vl;
  else if (rc == 0 || rc == WZ_VARLONG) r.envlen = -2;  // reported when read for its options
  if (r.envlen < 0) return;
  const char *t = r.envopts, *end = t + r.envlen;
  for (int32_t i = 0; i + 8 < r.envlen; i++) {
    if (prefix_nocase(t + i, end, "-config")) r.noconfig_seen = false;
    if (!prefix_nocase(t + i, end, "-set") || !blank(t[i + 4])) continue;
    const char *p = t + i + 4;
    while (p < end && blank(*p)) p++;
    if (!prefix_nocase(p, end, "qelroot") || p + 7 >= end || !blank(p[7])) continue;
    p += 7;
    while (p < end && blank(*p)) p++;
    const char *w = p;
    while (w < end && !blank(*w)) w++;
    if (w > p && w - p < 1025) {
      memcpy(r.root, p, (size_t)(w - p));
      r.root[w - p] = 0;
    }
  }
}

// The root: the installation directory unless "-set qelroot" names another,
// the command line winning over QELV9_OPTIONS.
void find_root(RUN &r, int argc, char **argv) {
  const char *inst = haqelrt();
  if (inst && *inst) inst++;  // the flag character
  snprintf(r.instdir, sizeof r.instdir, "%s", inst ? inst : "");
  snprintf(r.root, sizeof r.root, "%s", r.instdir);
  root_from_options_variable(r);
  for (int i = 0; i + 2 < argc; i++)
    if (eq_nocase(argv[i], "-set") && eq_nocase(argv[i + 1], "qelroot"))
      snprintf(r.root, sizeof r.root, "%s", argv[i + 2]);
}

// QELROOT into the environment through SET (a root with blanks quoted).
void set_root(const RUN &r) {
  void *reb = vyr_reb(nullptr);
  int32_t ql = 0, tl = 0;
  char *q = vyr_quote_value(reb, r.root, (int32_t)strlen(r.root), &ql);
  if (!q) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  VYR_PIECE pc[] = {{"-SET QELROOT ", -1}, {q, ql}};
  char *t = vyr_join(reb, &tl, pc, 2);
  vyr_free(reb, q, (uint32_t)ql + 1);
  if (!t) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  process_options("default", t, tl, WYR_SDEFAULT);
  vyr_free(reb, t, (uint32_t)tl + 1);
}

// Object-server mode, the DBCS type default and the host defaults.
void host_defaults(int argc, char **argv) {
  for (int i = 0; i < argc; i++)
    if (eq_nocase(argv[i], "-objectserver")) objectServermode = 1;
  parse_default("-DBCSTYPE EUC");
  for (const char *d : hyr_defaults) parse_default(d);
}

// The no-configuration arguments leave the copy and forbid the files.
void take_noconfig_arguments(RUN &r) {
  for (int i = 1; i < r.argc; i++)
    for (const char *nc : noconfig_args)
      if (r.argv[i] && strcmp(r.argv[i], nc) == 0) {
        r.files_allowed = r.noconfig_seen = false;
        r.argv[i] = nullptr;
      }
}

// Every "-CONFIG FILE" pair leaves the copy; the file is read when files
// are allowed, and must exist.
void config_arguments(RUN &r) {
  for (int i = 0; i < r.argc; i++) {
    if (!r.argv[i] || !eq_nocase(r.argv[i], "-CONFIG")) continue;
    r.noconfig_seen = false;
    r.config_arg = true;
    r.argv[i] = nullptr;
    if (i + 1 >= r.argc) break;
    const char *f = r.argv[i + 1];
    r.argv[i + 1] = nullptr;
    if (r.files_allowed && f) hyr_read_and_parse(f, (int32_t)strlen(f), WYR_SCONFIG, true);
    i++;
  }
}

// The file QELV9_CONFIG names, when it exists.
void config_variable(RUN &r) {
  char cfg[2000];
  int32_t cl = 0;
  if (wzosvar("QELV9_CONFIG", 12, cfg, 2000, &cl) == 0 && cl >= 1 && cl <= 1999) {
    r.noconfig_seen = false;
    hyr_read_and_parse(cfg, cl, WYR_SCONFIG, false);
  }
}

// The items of QELCFGPATH that exist, then the fixed names (without the
// installation's own file once a QELCFGPATH file was read).
void config_path_files(RUN &r) {
  char list[1024];
  int32_t ll = 0;
  int32_t before = hyr_files_read();
  if (wzosvar("QELCFGPATH", 10, list, 1024, &ll) == 0 && ll <= 1023) {
    int32_t s = 0;
    for (int32_t i = 0; i <= ll; i++) {
      if (i < ll && list[i] != ',') continue;
      // The empty rest after a last comma names nothing.
      bool last_empty = i == ll && i == s && (ll == 0 || list[ll - 1] == ',');
      if (!last_empty) hyr_read_and_parse(list + s, i - s, WYR_SCONFIG, false);
      s = i + 1;
    }
  }
  static const char *const config_path[4] = {"!QELROOT/qelv9.cfg", "~/.qelv9.cfg", "~/qelv9.cfg",
                                             "./qelv9.cfg"};
  for (int k = hyr_files_read() > before ? 1 : 0; k < 4; k++)
    if (r.files_allowed || k == 1)
      hyr_read_and_parse(config_path[k], -1, WYR_SCONFIG, false, k == 3);
}

// The configuration files, in their order: "-CONFIG" arguments, then (when
// files are forbidden or none was named) QELV9_CONFIG, QELCFGPATH and the
// fixed names.
void config_files(RUN &r) {
  take_noconfig_arguments(r);
  config_arguments(r);
  if (!r.files_allowed || r.noconfig_seen) config_variable(r);
  if (!r.files_allowed || r.noconfig_seen) config_path_files(r);
}

// The text of QELV9_OPTIONS, less the "-config" files it names, parsed with
// source options environment variable. A text that is too long is ignored.
void options_variable(RUN &r) {
  if (r.envlen == -2) {
    HYR_LOG("$%s is too long.", "QELV9_OPTIONS");
    return;
  }
  if (r.envlen < 0) return;
  int32_t vl = 0;
  if (wzosvar("QELV9_OPTIONS", 13, r.envopts, 1024, &vl) == 0 && vl <= 1023) {
    r.envlen = vl;
    env_config(r);
    process_options("QELV9_OPTIONS", r.envopts, r.envlen, WYR_SENVVAR);
  }
}

// CONFIG names the files read, in reading order, each followed by a blank,
// several as a list in parentheses. The list keeps within CONFIG's longest
// value: the files that no longer fit are left out of it.
void name_config_files() {
  int32_t nf = hyr_files_read();
  if (nf == 0) return;
  void *reb = vyr_reb(nullptr);
  word tc = 0;
  int32_t ix = vyr_get_option_index("CONFIG", 6, &tc);
  const WYR_OPTION *rec = ix >= 0 ? vyr_record(tc, (word)ix) : nullptr;
  int32_t room = rec && rec->maxlen > 0 ? rec->maxlen : INT32_MAX;
  const bool list = nf > 1;
  char *v = vyr_dup(reb, list ? "( " : "", list ? 2 : 0);
  int32_t vl = list ? 2 : 0;
  for (int32_t i = 0; i < nf && v; i++) {
    int32_t pl = 0, ql = 0;
    const char *p = hyr_file_path(i, &pl);
    char *q = vyr_quote_value(reb, p, pl, &ql);
    if (!q) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
    if (vl + ql + 1 + (list ? 1 : 0) > room) {
      vyr_free(reb, q, (uint32_t)ql + 1);
      break;
    }
    int32_t nl = 0;
    VYR_PIECE pc[] = {{v, vl}, {q, ql}, {" ", 1}};
    char *nv = vyr_join(reb, &nl, pc, 3);
    vyr_free(reb, q, (uint32_t)ql + 1);
    vyr_free(reb, v, (uint32_t)vl + 1);
    v = nv, vl = nl;
  }
  if (v && list) {
    int32_t nl = 0;
    VYR_PIECE pc[] = {{v, vl}, {")", 1}};
    char *nv = vyr_join(reb, &nl, pc, 2);
    vyr_free(reb, v, (uint32_t)vl + 1);
    v = nv, vl = nl;
  }
  if (!v) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  wyrcset("CONFIG", 6, 0, 0, 0, v, vl, reb);
  vyr_free(reb, v, (uint32_t)vl + 1);
}

}  // namespace

extern "C" wrcode hyrcfg(int argc, char **argv) {
  static RUN r;
  r = RUN();
  keep_escaped_line(argc, argv);
  copy_arguments(r, argc, argv);
  if (wrcode rc = register_host_table()) return rc;
  find_root(r, argc, argv);
  set_root(r);
  host_defaults(argc, argv);
  config_files(r);
  options_variable(r);
  name_config_files();
  command_line(r);
  hyr_restricted(r.instdir);
  convert_path(hyr_files_read() > 0);
  hyr_autoexec();
  host_nonpc_options();
  oplist_note(argv, argc);
  hyr_free_files();
  vmfree_handler(syspool(), r.argv, (uint32_t)(argc + 1) * sizeof(char *), 0);
  r.argv = nullptr;
  // From here on, what a restricted options file set stays.
  hyr_locked = 1;
  return wyrnel();
}
