/* The journal, return-code list, identity and password statements of
   QELXKERN: jnl, rclist, logon, ident, passwd (README.md). Journals are
   made by the supervisor (slot 409) and used through their method table, as
   the kernel library uses them. A password is never written to the log. */
#include <stdio.h>
#include <stdlib.h>
#include <ctype.h>
#include "image.h"
#include "qelxnum.h"
#include "qxident.h"

enum {
  S_WRADLE = 132, S_WRGTLET = 138, S_WRGTSUB = 139, S_WRLSTLT = 143, S_WRMKSUB = 144, S_WTRCRT = 182,
  S_WTRDEL = 183, S_WTIDFRE = 341, S_WTIDADD = 343, S_WTIDGET = 345, S_WTIDHST = 347, S_WTIDTGT = 349,
  S_WTIDTST = 351, S_WRJNLC = 409,
  V_HVVERFY = 37,
};
/* Words of a journal: method k at word k; word 15 its dump routine. */
enum { J_DESTROY = 2, J_FLUSH = 3, J_MSG2JNL = 5, J_STS2JNL = 7, J_TEE = 9, J_HASDATA = 10, J_CONFIG = 11,
       J_DUMP = 15 };
enum { NJNL = 8, MAXTEXT = 2048 };

static word *journals[NJNL];
static word identity;  /* the handle of the last log-on */

typedef int (*jfn)();
static jfn method(word *j, int k) { return (jfn)(uintptr_t)j[k]; }

static word *journal_arg(char **rest, int *k) {
  char *end = NULL;
  long n = strtol(*rest, &end, 10);
  if (end == *rest || n < 0 || n >= NJNL) return NULL;
  *rest = end;
  while (isspace((unsigned char)**rest)) (*rest)++;
  *k = (int)n;
  return journals[n];
}

static void to_c32(uint32_t *out, const char *s, int n) {
  for (int i = 0; i < n; i++) out[i] = (unsigned char)s[i];
  out[n] = 0;
}

static void st_jnl(char *rest) {
  char op[16] = "";
  int n = 0;
  sscanf(rest, "%15s%n", op, &n);
  rest += n;
  while (isspace((unsigned char)*rest)) rest++;
  int k = -1;
  if (strcmp(op, "new") == 0) {
    /* jnl new K [NAME] [err E] */
    char *end = NULL;
    long kk = strtol(rest, &end, 10);
    if (end == rest || kk < 0 || kk >= NJNL) {
      logf_line("jnl: bad statement: new %s", rest);
      return;
    }
    rest = end;
    char name[64] = "", err[8] = "";
    int e = -1;
    sscanf(rest, "%63s %7s %d", name, err, &e);
    if (strcmp(name, "err") == 0) sscanf(rest, "%7s %d", err, &e), name[0] = 0;
    word *ej = strcmp(err, "err") == 0 && e >= 0 && e < NJNL ? journals[e] : NULL;
    uint32_t n32[64];
    to_c32(n32, name, (int)strlen(name));
    word *j = QI_SVC(word * (*)(word *, const uint32_t *), S_WRJNLC)(ej, name[0] ? n32 : NULL);
    journals[kk] = j;
    logf_line("jnl new %ld: %s", kk, j ? "made" : "failed");
    return;
  }
  char *given = rest;
  word *j = journal_arg(&rest, &k);
  if (!j) {
    logf_line("jnl: no journal: %s %s", op, given);
    return;
  }
  int rc = 0;
  if (strcmp(op, "msg") == 0 || strcmp(op, "long") == 0) {
    /* jnl msg K SEV TEXT; jnl long K N (a message of N characters) */
    static uint32_t text[MAXTEXT + 1];
    int sev = 0, len = 0;
    if (op[0] == 'm') {
      char *end = NULL;
      sev = (int)strtol(rest, &end, 10);
      while (end && isspace((unsigned char)*end)) end++;
      len = (int)strlen(end);
      if (len > MAXTEXT) len = MAXTEXT;
      to_c32(text, end, len);
    } else {
      len = atoi(rest);
      if (len < 0 || len > MAXTEXT) len = MAXTEXT;
      for (int i = 0; i < len; i++) text[i] = 'x';
      text[len] = 0;
    }
    rc = method(j, J_MSG2JNL)(j, sev, text, len, (const word *)NULL);
  } else if (strcmp(op, "status") == 0) {
    int sev = 0;
    unsigned st = 0;
    sscanf(rest, "%d %x", &sev, &st);
    rc = method(j, J_STS2JNL)(j, sev, (int)st, (const word *)NULL);
  } else if (strcmp(op, "config") == 0 || strcmp(op, "tee") == 0) {
    int d = -1;
    word *other = sscanf(rest, "%d", &d) == 1 && d >= 0 && d < NJNL ? journals[d] : NULL;
    if (op[0] == 'c') rc = method(j, J_CONFIG)(j, 0x20000, 0, other);
    else rc = method(j, J_TEE)(j, other, (word **)NULL);
  } else if (strcmp(op, "flush") == 0) {
    rc = method(j, J_FLUSH)(j);
  } else if (strcmp(op, "has") == 0) {
    rc = method(j, J_HASDATA)(j);
  } else if (strcmp(op, "dump") == 0) {
    /* The dump gives the last line's code, which the caller records. */
    word code = 0;
    rc = method(j, J_DUMP)(j, &code);
    if (rc == 0 && code) QI_SVC(void (*)(word), S_WRADLE)(code);
    logf_line("jnl dump %d: %08X %08X", k, (unsigned)rc, (unsigned)code);
    return;
  } else if (strcmp(op, "destroy") == 0) {
    rc = method(j, J_DESTROY)(j);
    journals[k] = NULL;
  } else {
    logf_line("jnl: bad statement: %s", op);
    return;
  }
  logf_line("jnl %s %d: %08X", op, k, (unsigned)rc);
}

/* The running task's return-code list, oldest first, each entry with its
   inserts (bytes that are not printable shown as "?", a final zero
   dropped), then the current entry's inserts. */
static void show_inserts(char *line, size_t room, const word *info) {
  size_t n = strlen(line);
  for (int k = 0; n + 4 < room; k++) {
    const unsigned char *a = NULL;
    int32_t len = 0;
    if (QI_SVC(int (*)(const word *, int32_t, const unsigned char **, int32_t *), S_WRGTSUB)(info, k, &a, &len))
      break;
    if (len > 0 && a && a[len - 1] == 0) len--;
    n += (size_t)snprintf(line + n, room - n, " [");
    for (int32_t i = 0; i < len && n + 3 < room; i++) line[n++] = isprint(a[i]) ? (char)a[i] : '?';
    line[n] = 0;
    n += (size_t)snprintf(line + n, room - n, "]");
  }
}

static void st_rclist(void) {
  int32_t last = 0;
  int rc = QI_SVC(int (*)(int32_t *), S_WRLSTLT)(&last);
  logf_line("rclist: %d", (int)(rc == 0x4001 ? 0 : last));
  static char line[4096];
  for (int32_t i = 0; rc != 0x4001 && i < last; i++) {
    word *info = NULL;
    int g = QI_SVC(int (*)(int32_t, word **), S_WRGTLET)(i, &info);
    if (g && g != 0x4002) continue;
    snprintf(line, sizeof line, "rc %d %08X", (int)info[2], (unsigned)info[3]);
    show_inserts(line, sizeof line, info);
    qi_log("%s", line);
  }
  snprintf(line, sizeof line, "rc current");
  show_inserts(line, sizeof line, NULL);
  qi_log("%s", line);
}

/* logon [USER [PASSWORD [SECOND]]]; the handle is kept for ident. */
static void st_logon(char *rest) {
  char user[256] = "", pw[256] = "", pw2[256] = "";
  int n = sscanf(rest, "%255s %255s %255s", user, pw, pw2);
  word h = 0;
  int rc = QI_SVC(int (*)(word *, const char *, int32_t, const char *, int32_t, const char *, int32_t), S_WTIDHST)(
      &h, user, (int32_t)strlen(user), pw, (int32_t)strlen(pw), n > 2 ? pw2 : NULL, (int32_t)strlen(pw2));
  memset(pw, 0, sizeof pw);
  memset(pw2, 0, sizeof pw2);
  if (identity && h != identity) QI_SVC(int (*)(word), S_WTIDFRE)(identity);
  identity = rc == 0 ? h : 0;
  logf_line("logon: %08X %s", (unsigned)rc, h ? "handle" : "none");
}

static void *reb_of_task(void) {
  word *self = (word *)(uintptr_t)qi_gcb[QI_GCB_WTSELF];
  return self ? (void *)(uintptr_t)self[13] : NULL;
}

/* ident reb|task|get|taskget|child|free */
static void st_ident(char *rest) {
  int rc = 0;
  word h = 0;
  if (strncmp(rest, "reb", 3) == 0) {
    rc = QI_SVC(int (*)(void *, word), S_WTIDADD)(reb_of_task(), identity);
  } else if (strncmp(rest, "task", 4) == 0 && rest[4] == 0) {
    rc = QI_SVC(int (*)(word, word), S_WTIDTST)(1, identity);
    identity = 0; /* the task holds it now */
  } else if (strncmp(rest, "taskget", 7) == 0) {
    rc = QI_SVC(int (*)(word, word *), S_WTIDTGT)(1, &h);
  } else if (strncmp(rest, "get", 3) == 0) {
    rc = QI_SVC(int (*)(void *, word, word *), S_WTIDGET)(reb_of_task(), 0, &h);
  } else if (strncmp(rest, "child", 5) == 0) {
    /* A child environment of the current one, asked for its identity. */
    void *child = NULL;
    rc = QI_SVC(int (*)(word, void *, const char *, int, word, word, word, void **), S_WTRCRT)(
        1, reb_of_task(), "CHILDREB", 8, 0, 0, 0, &child);
    if (rc == 0) {
      rc = QI_SVC(int (*)(void *, word, word *), S_WTIDGET)(child, 0, &h);
      QI_SVC(void (*)(void *), S_WTRDEL)(child);
    }
  } else if (strncmp(rest, "free", 4) == 0) {
    rc = QI_SVC(int (*)(word), S_WTIDFRE)(identity);
    identity = 0;
  } else {
    logf_line("ident: bad statement: %s", rest);
    return;
  }
  logf_line("ident %s: %08X%s", rest, (unsigned)rc, h ? (h == identity ? " the log-on's" : " another") : "");
}

/* passwd USER PASSWORD: the host's password check (vtbl 37). */
static void st_passwd(char *rest) {
  char user[256] = "", pw[256] = "";
  sscanf(rest, "%255s %255s", user, pw);
  int rc = ((int (*)(const char *, const char *))(uintptr_t)qi_slot(1, V_HVVERFY))(user, pw);
  memset(pw, 0, sizeof pw);
  logf_line("passwd %s: %08X", user, (unsigned)rc);
}

int qx_ident(const char *verb, char *rest) {
  if (strcmp(verb, "jnl") == 0) st_jnl(rest);
  else if (strcmp(verb, "rclist") == 0) st_rclist();
  else if (strcmp(verb, "logon") == 0) st_logon(rest);
  else if (strcmp(verb, "ident") == 0) st_ident(rest);
  else if (strcmp(verb, "passwd") == 0) st_passwd(rest);
  else return 0;
  return 1;
}
