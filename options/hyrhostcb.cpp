// Host option callbacks: the program file and the log and listing names
// derived from it, the expansion of file-name options, SET and the process
// environment, ECHO, and the file-lock mode of FILELOCKS.
#include "vyrtext.h"
#include "vyrtok.h"
#include "vyrhost.h"
#include "extio.h"
#include "datalib.h"
#include "zn.h"
#include "supervisor.h"
#include <unistd.h>

extern "C" {
// The modes hc_filelocks chose last, kept here because the blocks that receive them may not exist
// yet when it runs. They differ only for a value that starts with C, which gives 4 and 3.
word hc_lockmode_engines = 2, hc_lockmode_host = 2;
}

namespace {

// Cleared by the first hyr_echo call that carries WYR_CBCLEARED; nothing sets it back, so echo
// then stays off for the process.
word echo_on = 1;

// The match is exact in length and case. Length is tested first, so a null v with n = 0 never
// reaches memcmp.
bool stream_name(const char *v, int32_t n) {
  return (n == 9 && memcmp(v, "__STDIN__", 9) == 0) || (n == 10 && memcmp(v, "__STDOUT__", 10) == 0) ||
         (n == 10 && memcmp(v, "__STDERR__", 10) == 0);
}

// Sets a pass option (LOG, PRINT, ...) at run time to a value that keeps its
// blanks and quotes through the parser.
void set_quoted(const char *name, const char *value, int32_t vlen, bool always) {
  void *reb = vyr_reb(nullptr);
  int32_t ql = 0;
  char *q;
  if (always) {
    // Enclosed in double quotes whatever it holds; inner quotes doubled.
    int32_t n = 0;
    for (int32_t i = 0; i < vlen; i++) n += value[i] == '"' ? 2 : 1;
    // The 3 extra bytes are the two enclosing quotes and the terminator. For a"b, n is 4, 7 bytes
    // are allocated and ql ends at 6, which agrees with the ql + 1 given to vyr_free below.
    q = (char *)vyr_alloc(reb, (uint32_t)n + 3);
    if (q) {
      q[ql++] = '"';
      for (int32_t i = 0; i < vlen; i++) {
        if (value[i] == '"') q[ql++] = '"';
        q[ql++] = value[i];
      }
      q[ql++] = '"';
      q[ql] = 0;
    }
  } else {
    q = vyr_quote_value(reb, value, vlen, &ql);
  }
  if (!q) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  wyrcset(name, (int32_t)strlen(name), 0, 0, 0, q, ql, reb);
  vyr_free(reb, q, (uint32_t)ql + 1);
}

// Only the all-lower and all-upper spellings count, so "job.Qel" has no ending here.
bool has_ending(const char *p, int32_t n) {
  static const char *const endings[] = {".qel", ".QEL", ".sss", ".SSS"};
  for (const char *e : endings)
    if (n >= 4 && memcmp(p + n - 4, e, 4) == 0) return true;
  return false;
}

// Derives LOG or PRINT from the program name unless it has a value or its
// NO form was given.
void derive(const char *opt, word noflag, const char *prog, int32_t pl, const char *ext) {
  if (noflag) return;
  void *reb = vyr_reb(nullptr);
  char *v = nullptr;
  int32_t vl = 0;
  wrcode rc = wyrcget(opt, (int32_t)strlen(opt), 0, 0, WYR_GET_MEMORY | WYR_SET_ONLY, &v, &vl, reb);
  if (rc == 0 && v) {
    wyrfree(reb, v);
    return;
  }
  // Success with neither text nor length also leaves the option alone, so an empty setting is not
  // replaced by a derived name.
  if (rc == 0 && vl == 0) return;
  int32_t nl = 0;
  VYR_PIECE pc[] = {{prog, pl}, {ext, -1}};
  char *name = vyr_join(reb, &nl, pc, 2);
  if (!name) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  set_quoted(opt, name, nl, false);
  vyr_free(reb, name, (uint32_t)nl + 1);
}

}  // namespace

// Moves the caller's pointer within its own buffer, so a caller that must free the text has to
// keep the original pointer. Closing quotes are cut by count without looking at them: 'abc' goes
// from length 5 to 4, then to 3. The text must therefore have as many closing quotes as opening
// ones.
extern "C" void hyrStripQuotes(const char **text, int32_t *len) {
  int32_t count = 0;
  while (*len > 1 && (**text == '"' || **text == '\'')) (*text)++, (*len)--, count++;
  if (count && count <= *len) *len -= count;
}

extern "C" wrcode hyr_sysin(WYR_CALLBACK *cb) {
  const char *v = qp<const char>(cb->value);
  int32_t n = v ? (int32_t)cb->vlen : 0;
  // Standard input stays as it is, and no LOG or PRINT name is derived from it.
  if (n == 9 && memcmp(v, "__STDIN__", 9) == 0) return 0;
  while (n > 0 && v[n - 1] == ' ') n--;
  if (n <= 0) return WYEBOPVL;
  // The expanded path is obtained and released with cb->reb itself, while the new value is
  // allocated under the environment that vyr_reb returns; the two must not be mixed.
  void *owner = cb->reb;
  char *x = nullptr;
  int xl = 0;
  if (hx_expand_path(v, n, &x, &xl, owner)) return WYEBOPVL;
  void *reb = vyr_reb(cb->reb);
  char *path;
  int32_t plen, baselen;
  if (n > 3 && has_ending(x, xl)) {
    path = vyr_dup(reb, x, (uint32_t)xl);
    plen = xl;
    // The base leaves out the four-byte ending, so that "job.sss" gives "job.log" and not
    // "job.sss.log".
    baselen = xl - 4;
  } else {
    int32_t cl = 0;
    VYR_PIECE pc[] = {{x, xl}, {".qel", 4}};
    char *cand = vyr_join(reb, &cl, pc, 2);
    if (!cand) {
      hx_expand_path_free(x, xl, owner);
      return W_ENOMEM;
    }
    // When both files pass the access test, the one with .qel wins and a warning is logged. The
    // bare name is used only if it alone passes. If it fails, the .qel name is taken untested, so
    // a missing program is reported under that name at the earliest by a later step.
    bool base_ok = hx_disk_access(x, xl, 4) == 0;
    if (base_ok && hx_disk_access(cand, cl, 4) == 0) {
      if (yp_log_fn w = yp_slot<yp_log_fn>(YP_SLOG))
        w("WARNING: using %*s,  not %*s", cl, cand, xl, x);
      path = cand, plen = cl;
    } else if (base_ok) {
      vyr_free(reb, cand, (uint32_t)cl + 1);
      path = vyr_dup(reb, x, (uint32_t)xl), plen = xl;
    } else {
      path = cand, plen = cl;
    }
    // Both possible paths begin with x, so its length marks the base with or without the added
    // ending.
    baselen = xl;
  }
  hx_expand_path_free(x, xl, owner);
  if (!path) return W_ENOMEM;
  cb->value = qw(path);
  cb->vlen = (word)plen;
  // The program name: the last component of the base, without the ending.
  const char *prog = path;
  for (int32_t i = 0; i < baselen; i++)
    if (path[i] == '/') prog = path + i + 1;
  // For "/a/b/job.qel" baselen is 8 and prog starts at offset 5, so pl is 3 and the derived names
  // are "job.log" and "job.lst", without a directory.
  int32_t pl = (int32_t)(path + baselen - prog);
  YRGCB *g = yr_gcb();
  derive("LOG", g ? g->nolog : 0, prog, pl, ".log");
  derive("PRINT", g ? g->noprint : 0, prog, pl, ".lst");
  return WYWNEWVL;
}

extern "C" wrcode hyr_expand(WYR_CALLBACK *cb) {
  const char *v = qp<const char>(cb->value);
  int32_t n = v ? (int32_t)cb->vlen : 0;
  if (stream_name(v, n)) return 0;
  char *x = nullptr;
  int xl = 0;
  if (hx_expand_path(v, n, &x, &xl, cb->reb)) return WYEBOPVL;
  // The value must outlive x, which is released on the next line, so it is copied; the copy is
  // handed over in cb and not freed here.
  char *c = vyr_dup(vyr_reb(cb->reb), x, (uint32_t)xl);
  hx_expand_path_free(x, xl, cb->reb);
  if (!c) return W_ENOMEM;
  cb->value = qw(c);
  cb->vlen = (word)xl;
  return WYWNEWVL;
}

// Turns a log or listing option that names a directory into a file in it. With program "job", LOG
// set to /tmp/logs becomes /tmp/logs/job.log; without a program only the ALT options are handled,
// under the name "qel". Values that are not directories stay unchanged.
extern "C" void host_nonpc_options(void) {
  void *reb = vyr_reb(nullptr);
  WMPOOL *sp = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  char *bufs = sp ? (char *)vmalloc_handler(sp, 3 * 1025, 0) : nullptr;
  if (!bufs) {
    if (yp_logh_fn w = yp_slot<yp_logh_fn>(YP_SLOGH)) w(reb, "Out of memory.");
    vacrash();
    return;
  }
  char *dir = bufs, *name = bufs + 1025, *ext = bufs + 2050;
  char *sysin = nullptr;
  int32_t sl = 0;
  wrcode rc = wyrcget("SYSIN", 5, 0, 0, WYR_GET_MEMORY | WYR_SET_ONLY, &sysin, &sl, reb);
  bool prog = rc == 0 && sysin && sl > 0;
  // Each length goes in as the room available, one byte less than its 1025-byte part of the block.
  int dl = 1024, nl = 1024, el = 1024;
  if (prog) {
    const char *s = sysin;
    int32_t n = sl;
    hyrStripQuotes(&s, &n);
    if (hx_split_path(s, n, dir, &dl, name, &nl, ext, &el)) prog = false, sl = -1;
  }
  struct {
    const char *opt, *ending;
    bool always;
  } const opts[] = {{"LOG", "log", false}, {"ALTLOG", "log", true},
                    {"PRINT", "lst", false}, {"ALTPRINT", "lst", true}};
  for (auto &o : opts) {
    if (sl < 0) break;  // the program file could not be split
    if (!prog && !o.always) continue;
    char *v = nullptr;
    int32_t vl = 0;
    if ((int32_t)wyrcget(o.opt, (int32_t)strlen(o.opt), 0, 0, WYR_GET_MEMORY, &v, &vl, reb) < 0 ||
        !v || vl < 1) {
      if (v) wyrfree(reb, v);
      continue;
    }
    const char *s = v;
    int32_t n = vl;
    hyrStripQuotes(&s, &n);
    char *x = nullptr;
    int xl = 0;
    // Without a program the value is tested as written, unexpanded. d then points into v,
    // otherwise into x, so both are freed only after the path is built.
    bool expanded = prog && hx_expand_path(s, n, &x, &xl, nullptr) == 0;
    const char *d = expanded ? x : s;
    int32_t dn = expanded ? xl : n;
    if ((prog ? expanded : true) && hx_disk_is_dir(d, dn) == 0) {
      char *r = nullptr;
      int rl = 0;
      const char *fn = prog ? name : "qel";
      int fl = prog ? nl : 3;
      if (hx_build_path(d, dn, fn, fl, o.ending, 3, &r, &rl, nullptr) == 0) {
        set_quoted(o.opt, r, rl, true);
        hx_expand_path_free(r, rl, nullptr);
      }
    }
    if (expanded) hx_expand_path_free(x, xl, nullptr);
    wyrfree(reb, v);
  }
  if (sysin) wyrfree(reb, sysin);
  vmfree_handler(sp, bufs, 3 * 1025, 0);
}

// Sets one environment variable from "name value" and appends it to the text kept as SET's value:
// after A = 1, setting B to 2 gives "[A = 1] [B = 2]".
extern "C" wrcode hyr_store_set(WYR_CALLBACK *cb) {
  const char *v = qp<const char>(cb->value);
  int32_t n = v ? (int32_t)cb->vlen : 0;
  if (n < 1) return WYEBOPVL;
  void *reb = vyr_reb(cb->reb);
  char *work = vyr_dup(reb, v, (uint32_t)n);
  if (!work) return W_ENOMEM;
  WYR_TOKCTX ctx;
  WYR_SRCSTATE src;
  wyr_tkinit(&ctx, &src, work, n);
  wrcode result = WYEBOPVL;
  if (!wyrgttk(&ctx)) {
    const char *name = ctx.text;
    int32_t nl = ctx.len;
    // The value is the rest of the text as one token; a '-' that starts it
    // is part of the value here.
    src.last = (word)WYWPCEOV;
    if (!wyrgttk(&ctx)) {
      const char *val = ctx.text;
      int32_t vl = ctx.len;
      // One matching pair of quotes is dropped, so 'a b' goes from length 5 to 3; an unmatched
      // quote stays in the value.
      if (vl >= 2 && (val[0] == '"' || val[0] == '\'') && val[vl - 1] == val[0]) val++, vl -= 2;
      // A name or value that the process environment cannot hold is a bad
      // value of SET; only a want of memory stays one.
      if (wrcode set = vzosset(name, nl, val, vl)) {
        result = set == W_ENOMEM ? W_ENOMEM : WYEBOPVL;
      } else {
        int32_t cl = 0;
        char *cur = vyr_current("SET", 3, reb, &cl);
        int32_t tl = 0;
        VYR_PIECE pc[] = {{cur ? cur : "", cl}, {cur ? " [" : "[", -1}, {name, nl}, {" = ", 3},
                          {val, vl}, {"]", 1}};
        char *t = vyr_join(reb, &tl, pc, 6);
        if (cur) wyrfree(reb, cur);
        if (!t) {
          result = W_ENOMEM;
        } else {
          cb->value = qw(t);
          cb->vlen = (word)tl;
          result = WYWNEWVL;
        }
      }
    }
  }
  // Freed only here because name and val may point into this copy until the new text has been
  // joined.
  vyr_free(reb, work, (uint32_t)n + 1);
  return result;
}

extern "C" wrcode hyr_echo(WYR_CALLBACK *cb) {
  if (!echo_on) return 0;
  if (cb->flags & WYR_CBCLEARED) {
    echo_on = 0;
    return 0;
  }
  const char *v = qp<const char>(cb->value);
  int32_t n = v ? (int32_t)cb->vlen : 0;
  if (n == 3 && vyr_upper(v[0]) == 'C' && vyr_upper(v[1]) == 'L' && vyr_upper(v[2]) == 'S') {
    int32_t status = 0;
    wzoscmd("clear", 5, &status);
    return 0;
  }
  char line[4097];
  // At most 4096 bytes are echoed, which leaves room for the newline in line. A null value gives k
  // = 0 and prints an empty line.
  int32_t k = n < 4096 ? n : 4096;
  memcpy(line, v ? v : "", (size_t)k);
  line[k] = '\n';
  ssize_t w = write(1, line, (size_t)k + 1);
  (void)w;
  return 0;
}

// Only the first letter decides, after the value has been raised to upper case in place. Any other
// letter, or an empty value, keeps the modes as they were.
extern "C" wrcode hc_filelocks(WYR_CALLBACK *cb) {
  char *v = qp<char>(cb->value);
  int32_t n = v ? (int32_t)cb->vlen : 0;
  for (int32_t i = 0; i < n; i++) v[i] = vyr_upper(v[i]);
  if (n > 0) {
    if (v[0] == 'C') hc_lockmode_engines = 4, hc_lockmode_host = 3;
    else if (v[0] == 'F') hc_lockmode_engines = 2, hc_lockmode_host = 2;
    else if (v[0] == 'N') hc_lockmode_engines = 1, hc_lockmode_host = 1;
  }
  // The host layer's block holds the choice once the layer has started.
  if (HX_GCB *g = hx_gcb()) g->filelocks = hc_lockmode_host;
  // The member engines keep their mode in their own block once it exists.
  if (HC_GCB *e = hc_gcb()) e->filelocks = (int32_t)hc_lockmode_engines;
  zn_handle *h = v_global_gcb_anchor ? qk_handle() : nullptr;
  // The modes above are already stored by now, so this return skips only the engine handle's own
  // setting.
  if (!h || !h->ops) return 1;
  uint32_t *s = nullptr;
  wrcode rc = os2tk(h, v ? v : "", n, &s);
  if (rc == W_ENOMEM) return rc;
  if (rc) return 1;
  zn_char32 name[16];
  int nl = zn_c32(name, 16, "FILELOCKS");
  // The converted value has four bytes per character, so a 4-character value is passed with length
  // 16.
  int set = h->ops->config_set(h, name, nl, ZN_CFG_STR32, s, (uint32_t)n * 4);
  os2tk_free(s, n);
  return set ? WYEBPARM : 0;
}
