/* QELXKERN's statements of host processes: x, xtask, xwait, xlist, xkill,
   xtrans, xdone, exec and symbol. See README.md. The family answers the
   session layer's symbol slots: 11 gives the scope of a run environment (the
   image's one symbol table), 16 sets a symbol in it. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "image.h"
#include "qxcore.h"
#include "qxsession.h"
#include "qxproc.h"

/* Statement text is cut into words in place, turned into supervisor calls, and the status of each
   call is logged in hexadecimal. qx_proc picks the handler by verb. The handlers share one symbol
   table: xtask first has the session layer take in the two symbol slots, calls through those slots
   then store values with setsym, and the symbol statement reads them back. */
void logf_line(const char *format, ...); /* qelxkern.c */

enum {
  S_WZOSCMD = 312, S_HZCWLOG = 362, S_HZWAIT = 363, S_HZEXEC = 364, S_WZHSTCM = 366, S_WZWTFOR = 367,
  S_WZLSTSK = 368, S_WZKILL = 369, S_WZTRANS = 374, S_WZTRCMPL = 376,
};

/* ---- the symbol table of slots 11 and 16 ---- */
enum { NSYM = 64 };
/* Entries are never removed, so the first nsyms are the ones in use. */
static struct sym { char name[64]; char value[256]; int vlen; } syms[NSYM];
static int nsyms, want_symbols;
static int table_tag;

/* Only the address of table_tag matters: every non-null environment gets the same scope, and
   setsym accepts no other. */
static void *scope(void *env) { return env ? &table_tag : NULL; }

/* Returns 0 when the value is stored and 1 when it is refused. Lengths come separately from the
   text, and the limits of 63 and 255 bytes leave room for the terminating zero added here. */
static int32_t setsym(void *sc, const char *name, int32_t nlen, const char *value, int32_t vlen,
                      int32_t kind, int32_t flag) {
  (void)kind;
  (void)flag;
  if (sc != &table_tag || !name || nlen <= 0 || nlen >= 64 || vlen < 0 || vlen >= 256) return 1;
  struct sym *s = NULL;
  /* The length must match as well as the bytes, so JOB does not find JOB_PID. */
  for (int i = 0; i < nsyms && !s; i++)
    if ((int)strlen(syms[i].name) == nlen && !memcmp(syms[i].name, name, (size_t)nlen)) s = &syms[i];
  if (!s) {
    /* A full table refuses new names but still takes new values for names it holds. */
    if (nsyms == NSYM) return 1;
    s = &syms[nsyms++];
    memcpy(s->name, name, (size_t)nlen);
    s->name[nlen] = 0;
  }
  memcpy(s->value, value, (size_t)vlen);
  s->value[vlen] = 0;
  s->vlen = vlen;
  return 0;
}

/* Until want_symbols is set, both slots keep what the vector already held. */
int qx_proc_fill(word *vec) {
  if (!want_symbols) return 0;
  vec[11] = (word)(uintptr_t)scope;
  vec[16] = (word)(uintptr_t)setsym;
  return 1;
}

/* The flag must be set before the refill, because the refill calls qx_proc_fill, which tests it.
   Later calls return at once. */
static void need_symbols(void) {
  if (want_symbols) return;
  want_symbols = 1;
  qx_session_refill();
}

/* Word 13 of the running task is its current run environment; null when there is no task. */
static void *current_env(void) {
  word *self = (word *)(uintptr_t)qi_gcb[QI_GCB_WTSELF];
  return self ? (void *)(uintptr_t)self[13] : NULL;
}

static char *skip(char *s) {
  while (*s == ' ') s++;
  return s;
}

/* The wzhstcm request: name, room/length, generate, status variable and
   length, pid variable and length, shell, shell path and length, iconic,
   remove when done. */
struct hstreq {
  /* The supervisor routine gets this block by address, so field order and widths must stay as they
     are. */
  char *name; int32_t namelen; int32_t gen;
  const char *var; int32_t varlen;
  const char *pidvar; int32_t pidvarlen;
  int32_t shell; const char *shpath; int32_t shlen; int32_t iconic; int32_t remove;
};
struct wtname { const char *name; int32_t len; };

typedef int32_t (*hzexec_fn)(void *, const char *, int32_t, int32_t, const char *, int32_t, int32_t, char **,
                             int32_t *, int32_t *, int32_t *, void *, void *);

/* Starts a command, passes its output to the log call and waits for it. With -look, the process is
   also queried without waiting, once before and once after the wait. */
static void stmt_exec(char *rest) {
  int look = 0, quiet = 0;
  char *extra[9];
  int nx = 0;
  for (;;) {
    rest = skip(rest);
    /* An option counts only with its trailing blank; the first word that is no option starts the
       command text. */
    if (!strncmp(rest, "-look ", 6)) look = 1, rest += 6;
    else if (!strncmp(rest, "-quiet ", 7)) quiet = 1, rest += 7;
    else if (*rest == '+' && nx < 8) {
      char *w = qx_word(&rest);
      /* The plus sign is dropped. At most 8 extras are taken, which keeps the ninth element free
         for the closing null. */
      extra[nx++] = w + 1;
    } else break;
  }
  extra[nx] = NULL;
  void *env = current_env();
  int32_t pid = 0, out = -1;
  /* With -quiet no address is passed for the output descriptor, so out stays -1 and the log step
     below is skipped. */
  int32_t rc = QI_SVC(hzexec_fn, S_HZEXEC)(env, rest, (int32_t)strlen(rest), 0, NULL, 0, 0, nx ? extra : NULL,
                                           &pid, NULL, quiet ? NULL : &out, NULL, NULL);
  logf_line("exec: %08X", (unsigned)rc);
  if (rc) return;
  int32_t raw = 0;
  if (look) {
    /* The second argument is 0 for a look and 1 for a wait. */
    int32_t c = QI_SVC(int32_t (*)(int32_t *, int32_t, int32_t *), S_HZWAIT)(&pid, 0, &raw);
    logf_line("exec: look %08X", (unsigned)c);
  }
  if (out >= 0) QI_SVC(int32_t (*)(void *, const char *, int32_t, int32_t *), S_HZCWLOG)(env, "exec", 0, &out);
  raw = 0;
  int32_t c = QI_SVC(int32_t (*)(int32_t *, int32_t, int32_t *), S_HZWAIT)(&pid, 1, &raw);
  logf_line("exec: wait %08X status %d", (unsigned)c, (int)raw);
  if (look) {
    raw = 0;
    c = QI_SVC(int32_t (*)(int32_t *, int32_t, int32_t *), S_HZWAIT)(&pid, 0, &raw);
    logf_line("exec: look %08X status %d", (unsigned)c, (int)raw);
  }
}

/* The name - asks for a generated one, returned in buf. Any other name doubles as the status
   variable: xtask JOB uses the symbols JOB and JOB_PID. */
static void stmt_xtask(char *rest) {
  char *name = qx_word(&rest);
  if (!name) {
    logf_line("xtask: bad statement");
    return;
  }
  /* The slots must be in place before the task starts, since its status and pid variables are set
     through them. */
  need_symbols();
  rest = skip(rest);
  char buf[64];
  char pidvar[72];
  struct hstreq rq;
  memset(&rq, 0, sizeof rq);
  rq.shell = 1;
  if (!strcmp(name, "-")) {
    rq.gen = 1;
    rq.name = buf;
    rq.namelen = (int32_t)sizeof buf;
  } else {
    rq.name = name;
    rq.namelen = (int32_t)strlen(name);
    rq.var = name;
    rq.varlen = rq.namelen;
    snprintf(pidvar, sizeof pidvar, "%s_PID", name);
    rq.pidvar = pidvar;
    rq.pidvarlen = (int32_t)strlen(pidvar);
  }
  int32_t rc = QI_SVC(int32_t (*)(void *, const char *, int32_t, struct hstreq *), S_WZHSTCM)(
      current_env(), rest, (int32_t)strlen(rest), &rq);
  /* On failure the precision is 0, so nothing is read from a buffer that may not have been filled. */
  logf_line("xtask: %08X %.*s", (unsigned)rc, rc ? 0 : (int)rq.namelen, rq.name);
}

static void stmt_xwait(char *rest) {
  char *m = qx_word(&rest), *secs = qx_word(&rest);
  if (!m || !secs || (strcmp(m, "all") && strcmp(m, "any"))) {
    logf_line("xwait: bad statement");
    return;
  }
  struct wtname names[16];
  int n = 0;
  /* The count is tested before the next word is taken, so words after the sixteenth are ignored.
     The names point into the statement line, and -1 is passed in place of a length. */
  for (char *w; n < 16 && (w = qx_word(&rest));) names[n].name = w, names[n++].len = -1;
  /* For example, xwait any 2.5 A B passes mode 1, count 2 and 2.5 seconds; all passes mode 0. */
  int32_t rc = QI_SVC(int32_t (*)(void *, int32_t, int32_t, struct wtname *, double), S_WZWTFOR)(
      current_env(), strcmp(m, "any") == 0, n, names, atof(secs));
  logf_line("xwait: %08X", (unsigned)rc);
}

static void stmt_xlist(char *rest) {
  char *name = qx_word(&rest);
  /* Without a name the first argument is 1 and the name is null. */
  int32_t rc = QI_SVC(int32_t (*)(int32_t, const char *, int32_t), S_WZLSTSK)(
      name == NULL, name, name ? (int32_t)strlen(name) : 0);
  logf_line("xlist: %08X", (unsigned)rc);
}

static void stmt_xkill(char *rest) {
  char *a = qx_word(&rest), *b = qx_word(&rest);
  if (!a) {
    logf_line("xkill: bad statement");
    return;
  }
  /* A single word is the mode, not a name: xkill 5 passes a null name and 5.0, while xkill JOB 5
     passes JOB and 5.0. */
  char *name = b ? a : NULL;
  double mode = atof(b ? b : a);
  int32_t rc = QI_SVC(int32_t (*)(const char *, int32_t, double), S_WZKILL)(name, name ? (int32_t)strlen(name) : 0,
                                                                            mode);
  logf_line("xkill: %08X", (unsigned)rc);
}

static void stmt_xtrans(char *rest) {
  char *name = qx_word(&rest);
  char buf[64];
  memset(buf, 0, sizeof buf);
  /* buf carries the name in and is logged as the result. It stays zeroed when the name is absent
     or -. */
  if (name && strcmp(name, "-")) snprintf(buf, sizeof buf, "%s", name);
  word *gate = NULL;
  int32_t rc = QI_SVC(int32_t (*)(char *, int32_t, const char *, int32_t, word **, word **), S_WZTRANS)(
      buf, (int32_t)sizeof buf, NULL, 0, &gate, NULL);
  logf_line("xtrans: %08X %s", (unsigned)rc, rc ? "" : buf);
}

static void stmt_xdone(char *rest) {
  char *name = qx_word(&rest);
  if (!name) {
    logf_line("xdone: bad statement");
    return;
  }
  int32_t rc = QI_SVC(int32_t (*)(const char *, int32_t), S_WZTRCMPL)(name, (int32_t)strlen(name));
  logf_line("xdone: %08X", (unsigned)rc);
}

/* Looks in the image's own table without a supervisor call, so it sees just what setsym stored. */
static void stmt_symbol(char *rest) {
  char *name = qx_word(&rest);
  if (!name) {
    logf_line("symbol: bad statement");
    return;
  }
  for (int i = 0; i < nsyms; i++)
    if (!strcmp(syms[i].name, name)) {
      logf_line("%s=%s", name, syms[i].value);
      return;
    }
  logf_line("%s is not set", name);
}

/* Returns 1 for a known verb even when its statement is malformed or its call fails; 0 only means
   the verb belongs to another family. */
int qx_proc(const char *verb, char *rest) {
  if (!strcmp(verb, "x")) {
    int32_t status = -1;
    rest = skip(rest);
    /* An empty command is passed as null with length 0. The status starts at -1, which is what the
       log shows if the call stores none. */
    int32_t rc = QI_SVC(int32_t (*)(const char *, int32_t, int32_t *), S_WZOSCMD)(*rest ? rest : NULL,
                                                                                  (int32_t)strlen(rest), &status);
    logf_line("x: %08X %d", (unsigned)rc, (int)status);
  } else if (!strcmp(verb, "xtask")) {
    stmt_xtask(rest);
  } else if (!strcmp(verb, "xwait")) {
    stmt_xwait(rest);
  } else if (!strcmp(verb, "xlist")) {
    stmt_xlist(rest);
  } else if (!strcmp(verb, "xkill")) {
    stmt_xkill(rest);
  } else if (!strcmp(verb, "xtrans")) {
    stmt_xtrans(rest);
  } else if (!strcmp(verb, "xdone")) {
    stmt_xdone(rest);
  } else if (!strcmp(verb, "exec")) {
    stmt_exec(rest);
  } else if (!strcmp(verb, "symbol")) {
    stmt_symbol(rest);
  } else {
    return 0;
  }
  return 1;
}
