/* QELXKERN's core statements: the debugging statements of wystmt, the
   display block, and requests to the user. The session layer's token
   services (print-vector slots 1 to 4) read a statement's text as tokens:
   names, quoted strings, numbers, the characters ";", "=", "(", ")" and ","
   and, at the end, the end token 0xFFBB. */
#include <stdio.h>
#include <stdlib.h>
#include <ctype.h>
#include "qxcore.h"

void logf_line(const char *format, ...); /* qelxkern.c */

enum { S_VURRQST = 216, S_WYSTMT = 275 };
enum { T_SPECIAL = 1, T_NAME = 2, T_QUOTED = 3, T_NUMBER = 4, T_END = 0xFFBB, T_MAX = 256 };

struct qx_token {
  uint16_t kind, len;
  const char *text;
  word mark;
  word blanks;
};

struct qx_tokctx {
  int count, pos;
  struct qx_token tok[T_MAX + 1];
};

static int special(char c) { return c == ';' || c == '=' || c == '(' || c == ')' || c == ','; }

/* Splits text into tokens; the last is the end token. */
static void tokenize(struct qx_tokctx *c, const char *text) {
  const char *p = text;
  c->count = c->pos = 0;
  while (c->count < T_MAX) {
    int blanks = 0;
    while (*p == ' ' || *p == '\t') p++, blanks++;
    if (!*p) break;
    struct qx_token *t = &c->tok[c->count++];
    t->text = p;
    t->mark = 0;
    t->blanks = (word)blanks;
    if (*p == '\'' || *p == '"') {
      char q = *p++;
      for (;;) {
        if (!*p) break;
        if (*p == q && p[1] == q) {
          p += 2;
          continue;
        }
        if (*p++ == q) break;
      }
      t->kind = T_QUOTED;
    } else if (special(*p)) {
      p++;
      t->kind = T_SPECIAL;
    } else {
      int num = isdigit((unsigned char)*p) ||
                ((*p == '.' || *p == '-' || *p == '+') && isdigit((unsigned char)p[1]));
      const char *s = p;
      if (num) {
        p++;
        while (isdigit((unsigned char)*p) || *p == '.') p++;
      }
      while (*p && *p != ' ' && *p != '\t' && !special(*p) && *p != '\'' && *p != '"') p++, num = 0;
      (void)s;
      t->kind = num ? T_NUMBER : T_NAME;
    }
    t->len = (uint16_t)(p - t->text);
  }
  struct qx_token *e = &c->tok[c->count];
  e->kind = T_END;
  e->len = 0;
  e->text = p;
  e->mark = 0;
  e->blanks = 0;
}

/* Slot 1: the next token, consumed. */
static struct qx_token *tk_next(struct qx_tokctx *c) {
  struct qx_token *t = &c->tok[c->pos];
  if (c->pos < c->count) c->pos++;
  return t;
}

/* Slot 2: the token after prev (null: the next one), not consumed. */
static struct qx_token *tk_after(struct qx_tokctx *c, struct qx_token *prev, word zero) {
  (void)zero;
  if (!prev) return &c->tok[c->pos];
  int i = (int)(prev - c->tok);
  if (i < 0 || i >= c->count) return &c->tok[c->count];
  return &c->tok[i + 1];
}

/* Slot 3: the quoted token's text without its quotes, a doubled quote
   standing for one; its length. A null target asks only the length. */
static int32_t tk_quoted(const struct qx_token *t, char *target) {
  if (!t || t->kind != T_QUOTED || t->len < 1) return -1;
  char q = t->text[0];
  int32_t n = 0;
  int end = t->len;
  if (end >= 2 && t->text[end - 1] == q) end--;
  for (int i = 1; i < end; i++) {
    if (t->text[i] == q && i + 1 < end && t->text[i + 1] == q) i++;
    if (target) target[n] = t->text[i];
    n++;
  }
  return n;
}

/* Slot 4: the value of a number token; 0 on success. */
static int32_t tk_number(const struct qx_token *t, double *out) {
  if (!t || t->kind != T_NUMBER || t->len >= 64) return 1;
  char buf[64];
  memcpy(buf, t->text, t->len);
  buf[t->len] = 0;
  char *e = NULL;
  double d = strtod(buf, &e);
  if (!e || *e) return 1;
  *out = d;
  return 0;
}

int qx_core_fill(word *vec) {
  vec[1] = (word)(uintptr_t)tk_next;
  vec[2] = (word)(uintptr_t)tk_after;
  vec[3] = (word)(uintptr_t)tk_quoted;
  vec[4] = (word)(uintptr_t)tk_number;
  return 1;
}

static struct qx_tokctx stmt_ctx;

/* wystmt TEXT: the debugging statement through the dispatcher; then what
   the dispatcher left of the text. */
static void do_wystmt(char *rest) {
  tokenize(&stmt_ctx, rest);
  int rc = QI_SVC(int (*)(void *), S_WYSTMT)(&stmt_ctx);
  logf_line("wystmt: %08X", (unsigned)rc);
  if (stmt_ctx.pos < stmt_ctx.count) logf_line("wystmt: left %s", stmt_ctx.tok[stmt_ctx.pos].text);
}

/* Display block words. */
enum { D_DEVICES = 2, D_REQUEST = 3, D_XARGC = 6, D_XARGV = 7, D_XDISPLAY = 8, D_DBCSLANG = 9,
       D_DBCSTYPE = 10, D_NDEVICES = 11, D_SOUND = 15, D_TERM = 17, D_FSIMMOPT = 30,
       D_DEVICE = 31, D_INDENT = 41, D_PROMPT = 42, D_INVALID = 43 };
enum { QI_GCB_DISPLAY = 25, QI_GCB_MODNAME = 52 };

static const char *text_or(word w, const char *none) {
  return w ? (const char *)(uintptr_t)w : none;
}

static void do_display(void) {
  word *d = (word *)(uintptr_t)qi_gcb[QI_GCB_DISPLAY];
  if (!d) {
    logf_line("display: none");
    return;
  }
  char **devs = (char **)(uintptr_t)d[D_DEVICES];
  logf_line("display: device %s devices %d first %s", text_or(d[D_DEVICE], "-"), (int)d[D_NDEVICES],
            devs && d[D_NDEVICES] ? devs[0] : "-");
  const char *names = (const char *)(uintptr_t)qi_gcb[QI_GCB_MODNAME];
  static const int mods[] = {8, 7, 5, 3};
  for (unsigned i = 0; names && i < sizeof mods / sizeof mods[0]; i++) {
    const char *n = names + 8 * mods[i];
    int l = 8;
    while (l > 0 && (n[l - 1] == ' ' || n[l - 1] == 0)) l--;
    if (l) logf_line("display: module %d %.*s", mods[i], l, n);
  }
  if (d[D_XARGC]) {
    char line[480];
    int o = snprintf(line, sizeof line, "display: xargs %d", (int)d[D_XARGC]);
    char **v = (char **)(uintptr_t)d[D_XARGV];
    for (int i = 0; i < (int)d[D_XARGC] && o < (int)sizeof line - 1; i++)
      o += snprintf(line + o, sizeof line - (size_t)o, " \"%s\"", v[i] ? v[i] : "");
    logf_line("%s", line);
  }
  if (d[D_XDISPLAY]) logf_line("display: X display %s", text_or(d[D_XDISPLAY], ""));
  logf_line("display: dbcstype %s dbcslang %s", text_or(d[D_DBCSTYPE], "-"), text_or(d[D_DBCSLANG], "-"));
  int nw = 0;
  for (word *w = (word *)(uintptr_t)d[D_FSIMMOPT]; w; w = (word *)(uintptr_t)w[0]) nw++;
  if (nw) {
    word *w = (word *)(uintptr_t)d[D_FSIMMOPT];
    word *last = w;
    while (last[0]) last = (word *)(uintptr_t)last[0];
    logf_line("display: fsimmopt %d words, first %s last %s", nw, (char *)(uintptr_t)w[1],
              (char *)(uintptr_t)last[1]);
  }
  logf_line("display: requestor %s sound %s termination %s indent %d", d[D_REQUEST] ? "set" : "none",
            d[D_SOUND] ? "set" : "none", d[D_TERM] ? "set" : "none", (int)d[D_INDENT]);
  logf_line("display: prompt \"%s\" invalid \"%s\"", text_or(d[D_PROMPT], ""), text_or(d[D_INVALID], ""));
}

/* request KIND SIZE TEXT: asks the user. A text reply is shown; a hidden
   reply only by its length. "\n" in TEXT stands for a line feed. */
static void do_request(char *rest) {
  int kind = 0, size = 0, n = 0;
  if (sscanf(rest, "%d %d %n", &kind, &size, &n) < 2 || size < 0 || size > 4096) {
    logf_line("request: bad statement: %s", rest);
    return;
  }
  char text[2048];
  int o = 0;
  for (const char *p = rest + n; *p && o < (int)sizeof text - 1; p++) {
    if (p[0] == '\\' && p[1] == 'n') {
      text[o++] = '\n';
      p++;
    } else {
      text[o++] = *p;
    }
  }
  text[o] = 0;
  char reply[4097];
  memset(reply, 0, sizeof reply);
  int32_t result = -1;
  int rc = QI_SVC(int (*)(int32_t, const char *, const char *, char *, int32_t *, int32_t), S_VURRQST)(
      kind, text, "QELXKERN", size ? reply : NULL, &result, size);
  if (kind == 3 && rc == 0)
    logf_line("request: %08X result %d reply %.*s", (unsigned)rc, (int)result, (int)result, reply);
  else
    logf_line("request: %08X result %d", (unsigned)rc, (int)result);
  memset(reply, 0, sizeof reply);
}

int qx_core(const char *verb, char *rest) {
  if (strcmp(verb, "wystmt") == 0) {
    do_wystmt(rest);
  } else if (strcmp(verb, "display") == 0) {
    do_display();
  } else if (strcmp(verb, "request") == 0) {
    do_request(rest);
  } else {
    return 0;
  }
  return 1;
}

/* ---- Option words for services that parse them ----
   A token context over a text, read through the session's slots 1 and 2
   like a statement's (the file statements pass it to wxparse), and the
   consumption of the tokens a service used. */
static struct qx_tokctx word_ctx;
void *qx_core_tokens(const char *text) {
  tokenize(&word_ctx, text);
  return &word_ctx;
}
int qx_core_at_end(void *ctx) {
  struct qx_tokctx *c = ctx;
  return c->pos >= c->count;
}
void qx_core_consume(void *ctx, int n) {
  struct qx_tokctx *c = ctx;
  c->pos = n <= 0 ? c->pos : (c->pos + n > c->count ? c->count : c->pos + n);
}
/* The position of the current token, and a return to such a position: for
   services that read tokens themselves and answer how many they used. */
int qx_core_mark(void *ctx) { return ((struct qx_tokctx *)ctx)->pos; }
void qx_core_seek(void *ctx, int pos) {
  struct qx_tokctx *c = ctx;
  c->pos = pos < 0 ? 0 : pos > c->count ? c->count : pos;
}
/* The text of the current token (length in *len), or null at the end. */
const char *qx_core_current(void *ctx, int *len) {
  struct qx_tokctx *c = ctx;
  if (c->pos >= c->count) return NULL;
  *len = c->tok[c->pos].len;
  return c->tok[c->pos].text;
}

char *qx_word(char **p) {
  char *s = *p;
  while (*s == ' ') s++;
  if (!*s) return NULL;
  char *w = s;
  while (*s && *s != ' ') s++;
  if (*s) *s++ = 0;
  *p = s;
  return w;
}
