/* The fileref statements of QELXKERN. They work in a file environment of
   their own choosing: the kernel task's current run environment, or a
   child made by "fenv child" (and ended by "fenv parent").

   assign NAME DEVICE [PHYSICAL NAME] [// OPTION WORDS]
                                       wxasgn (slot 224); NAME "-" asks for
                                       a generated name, DEVICE "-" for none;
                                       the option words after " // " make the
                                       fileref's bag (wxparse, slot 251)
   assignl NEW DEVICE OLD [MEMBER [TYPE]]  wxasgnl (slot 225); "-" as above
   deassign NAME                       wxdasgn (slot 228)
   exists NAME                         wxexstl (slot 235)
   exists2 NAME                        wxexst2 (slot 260)
   valid NAME                          wxvalid (slot 258)
   frefs                               the filerefs of the file environment
                                       and its ancestors, one line each
   fenv child | parent                 makes or ends a child environment

   Each logs "VERB NAME: RC" and, for a successful assignment, the fileref. */
#include <stdio.h>
#include <stdlib.h>
#include "image.h"
#include "qelxnum.h"
#include "qxfref.h"
#include "qxfreflayout.h"
#include "qxcore.h"

enum {
  S_WTRCRT = 182, S_WTRDEL = 183, S_WXASGN = 224, S_WXASGNL = 225, S_WXDASGN = 228, S_WXEXSTL = 235,
  S_WXVALID = 258, S_WXEXST2 = 260, S_WXPARSE = 251, S_WXHBFR = 239
};

#define QX_MAXENV 8
static void *envs[QX_MAXENV]; /* the children made, innermost last */
static int nenv;

static void *task_reb(void) {
  word *self = (word *)(uintptr_t)qi_gcb[QI_GCB_WTSELF];
  return self ? (void *)(uintptr_t)self[13] : NULL;
}
static void *file_env(void) { return nenv ? envs[nenv - 1] : task_reb(); }
/* The file environment, for the other file statements. */
void *qx_fref_env(void) { return file_env(); }

static void name8(char *out, const char *s) {
  memset(out, ' ', 8);
  if (strcmp(s, "-") == 0) return;
  for (int i = 0; i < 8 && s[i]; i++) out[i] = s[i];
}

/* The next blank-separated word of *p. */
static const char *env_label(void *reb) {
  static char buf[32];
  if (reb == task_reb()) return "task";
  for (int i = 0; i < nenv; i++)
    if (envs[i] == reb) {
      snprintf(buf, sizeof buf, "child%d", i + 1);
      return buf;
    }
  return "other";
}

static void show(const word *f) {
  char line[1400];
  int n = snprintf(line, sizeof line, "  %.8s dev=%d eff=%d flags=%02X opens=%d env=%s phys=%.*s",
                   (const char *)&f[QX_FR_NAME], (int)f[QX_FR_DEVID], (int)f[QX_FR_EFFDEV],
                   (unsigned)f[QX_FR_FLAGS], (int)f[QX_FR_OPENS],
                   env_label((void *)(uintptr_t)f[QX_FR_REB]), (int)f[QX_FR_PHYSLEN],
                   (const char *)(uintptr_t)f[QX_FR_PHYS]);
  const word *pl = (const word *)(uintptr_t)f[QX_FR_PATHS];
  if (pl && n > 0 && n < (int)sizeof line) {
    int count = (int)pl[QX_PL_COUNT];
    n += snprintf(line + n, sizeof line - (size_t)n, " paths=%d", count);
    const word *paths = (const word *)(uintptr_t)pl[QX_PL_PATHS];
    for (int i = 0; i < count && n > 0 && n < (int)sizeof line; i++)
      n += snprintf(line + n, sizeof line - (size_t)n, " [%s]", (const char *)(uintptr_t)paths[i]);
  }
  const char *bag = (const char *)(uintptr_t)f[QX_FR_BAG];
  if (bag && n > 0 && n < (int)sizeof line) {
    word w[5];
    memcpy(w, bag + QX_BAG_LRECL, sizeof w);
    snprintf(line + n, sizeof line - (size_t)n, " bag: lrecl=%u recfm=%X flags=%X term=%X disp=%X",
             (unsigned)w[0], (unsigned)w[1], (unsigned)w[2], (unsigned)w[3], (unsigned)w[4]);
  }
  logf_line("%s", line);
}

/* The fileref of a name in one environment's own list, or null. */
static const word *own_fref(void *reb, const char *name) {
  const word *r = (const word *)reb;
  const word *anchor = r ? (const word *)(uintptr_t)r[QX_REB_ANCHOR] : NULL;
  for (const word *f = anchor ? (const word *)(uintptr_t)anchor[QX_ANC_FREFS] : NULL; f;
       f = (const word *)(uintptr_t)f[QX_FR_NEXT])
    if (memcmp(&f[QX_FR_NAME], name, 8) == 0) return f;
  return NULL;
}

static void st_frefs(void) {
  for (const word *r = (const word *)file_env(); r; r = (const word *)(uintptr_t)r[QX_REB_PARENT]) {
    const word *anchor = (const word *)(uintptr_t)r[QX_REB_ANCHOR];
    logf_line("frefs %s:", env_label((void *)r));
    for (const word *f = anchor ? (const word *)(uintptr_t)anchor[QX_ANC_FREFS] : NULL; f;
         f = (const word *)(uintptr_t)f[QX_FR_NEXT])
      show(f);
  }
}

static void st_assign(char *rest) {
  char *p = rest;
  char *nm = qx_word(&p), *dev = qx_word(&p);
  if (!nm || !dev) {
    logf_line("assign: bad statement: %s", rest);
    return;
  }
  while (*p == ' ') p++;
  char name[8], devn[8];
  name8(name, nm);
  name8(devn, dev);
  /* The option words: each through wxparse into one bag of the environment. */
  void *bag = NULL;
  char *bar = strncmp(p, "// ", 3) == 0 ? p : strstr(p, " // ");
  if (bar) {
    char *words = bar + (bar == p ? 3 : 4);
    *bar = 0;
    void *ctx = qx_core_tokens(words);
    while (!qx_core_at_end(ctx)) {
      int32_t count = 0;
      int len = 0;
      const char *w = qx_core_current(ctx, &len);
      int prc = QI_SVC(int (*)(word, void *, const char *, word, void *, int32_t *, void **), S_WXPARSE)(
          0, file_env(), NULL, 1, ctx, &count, &bag);
      if (prc != 0) {
        logf_line("assign %.8s: option %.*s: %08X", name, len, w, (unsigned)prc);
        if (bag) QI_SVC(int (*)(const char *, void *, void *), S_WXHBFR)(NULL, file_env(), bag);
        return;
      }
      qx_core_consume(ctx, count > 0 ? count : 1);
    }
  }
  int len = (int)strlen(p);
  while (len > 0 && p[len - 1] == ' ') len--;
  int rc = QI_SVC(int (*)(char *, void *, const char *, const char *, int, void *), S_WXASGN)(
      name, file_env(), strcmp(dev, "-") == 0 ? NULL : devn, len ? p : NULL, len, bag);
  logf_line("assign %.8s: %08X", name, (unsigned)rc);
  if (rc != 0 && bag) QI_SVC(int (*)(const char *, void *, void *), S_WXHBFR)(NULL, file_env(), bag);
  const word *f = rc == 0 ? own_fref(file_env(), name) : NULL;
  if (f) show(f);
}

static void st_assignl(char *rest) {
  char *p = rest;
  char *nm = qx_word(&p), *dev = qx_word(&p), *old = qx_word(&p);
  char *mem = qx_word(&p), *type = qx_word(&p);
  if (!nm || !dev || !old) {
    logf_line("assignl: bad statement: %s", rest);
    return;
  }
  char name[8], devn[8], ftype[8];
  name8(name, nm);
  name8(devn, dev);
  name8(ftype, type ? type : "-");
  int rc = QI_SVC(int (*)(char *, void *, const char *, const char *, int, const char *, int, word,
                          void *, const char *),
                  S_WXASGNL)(name, file_env(), devn, old, (int)strlen(old), mem,
                             mem ? (int)strlen(mem) : 0, 0, NULL, ftype);
  logf_line("assignl %.8s: %08X", name, (unsigned)rc);
  const word *f = rc == 0 ? own_fref(file_env(), name) : NULL;
  if (f) show(f);
}

static void st_one(const char *verb, int slot, char *rest) {
  char name[8];
  while (*rest == ' ') rest++;
  name8(name, rest);
  int rc = slot == S_WXVALID ? QI_SVC(int (*)(const char *), slot)(name)
                             : QI_SVC(int (*)(const char *, void *), slot)(name, file_env());
  logf_line("%s %.8s: %08X", verb, name, (unsigned)rc);
}

static void st_fenv(char *rest) {
  while (*rest == ' ') rest++;
  int rc = 0;
  if (strcmp(rest, "child") == 0) {
    void *child = NULL;
    if (nenv >= QX_MAXENV) rc = -1;
    else {
      rc = QI_SVC(int (*)(word, void *, const char *, int, word, word, word, void **), S_WTRCRT)(
          1, file_env(), "FILEENV ", 8, 0, 0, 0, &child);
      if (rc == 0) envs[nenv++] = child;
    }
  } else if (strcmp(rest, "parent") == 0 && nenv > 0) {
    QI_SVC(void (*)(void *), S_WTRDEL)(envs[--nenv]);
  } else {
    logf_line("fenv: bad statement: %s", rest);
    return;
  }
  logf_line("fenv %s: %08X", rest, (unsigned)rc);
}

void qx_fref_end(void) {
  while (nenv > 0) QI_SVC(void (*)(void *), S_WTRDEL)(envs[--nenv]);
}

int qx_fref(const char *verb, char *rest) {
  if (strcmp(verb, "assign") == 0) st_assign(rest);
  else if (strcmp(verb, "assignl") == 0) st_assignl(rest);
  else if (strcmp(verb, "deassign") == 0) st_one("deassign", S_WXDASGN, rest);
  else if (strcmp(verb, "exists") == 0) st_one("exists", S_WXEXSTL, rest);
  else if (strcmp(verb, "exists2") == 0) st_one("exists2", S_WXEXST2, rest);
  else if (strcmp(verb, "valid") == 0) st_one("valid", S_WXVALID, rest);
  else if (strcmp(verb, "frefs") == 0) st_frefs();
  else if (strcmp(verb, "fenv") == 0) st_fenv(rest);
  else return 0;
  return 1;
}
