/* The library statements of QELXKERN, and its WORK library. Librefs are
   kept in a table of the image, owned by the kernel task's current run
   environment.

   libname NAME PATH [ENGINE [FLAGS]] [// OPTION WORDS]
                              wclasgn (slot 22); NAME "-" asks for a
                              generated name, PATH "-" for none (the
                              environment variable named like the libref),
                              ENGINE "-" for none (default "QELE7"), FLAGS
                              the assignment flag word in hexadecimal; the
                              option words go one by one through wclpars
                              (slot 29) into a record that wclpfre (30)
                              frees after the assignment
   libclear NAME              wcldasn (slot 24)
   libexist NAME              wclxstp (slot 32)
   libreset NAME FLAGS        wclrset (slot 31), FLAGS in hexadecimal
   liblist                    the chain of libraries (wclnext, slot 27),
                              newest first, with the librefs of the table

   At its start QELXKERN assigns WORK (flag 0x800, the path of option WORK,
   engine "QELE7") as the main image does, and at its end, under option
   WORKTERM, resets it with flag 4 (the directory goes when only member
   files were in it). Print-vector slot 38 answers the data libraries'
   question whether one of these librefs already names a library; every
   other question goes to the routine the slot held before. */
#include <stdio.h>
#include <stdlib.h>
#include "image.h"
#include "qxcore.h"
#include "qxlib.h"
#include "qxsession.h"

void logf_line(const char *format, ...); /* qelxkern.c */

enum {
  S_WCLASGN = 22, S_WCLDASN = 24, S_WCLNEXT = 27, S_WCLPARS = 29, S_WCLPFRE = 30, S_WCLRSET = 31,
  S_WCLXSTP = 32, S_WYRCGET = 265, S_WYRFREE = 268, PV_LIBFIND = 38,
  TCB_CURREB = 13, NREFS = 32
};

/* The libref descriptor and the member descriptor's first 64 bytes. */
struct libref {
  char name[8];
  void *owner;
  void *library;
  word flags;
};
struct desc64 {
  struct libref ref;
  char rest[44];
};

/* The library block's fields this family shows. */
struct pdi {
  void *members;
  word sem[3];
  char eye[8];
  struct pdi *next, *prev;
  char *path;
  int32_t pathlen;
  word unique[4];
  int32_t device;
  word access;
  int32_t engine;
  int32_t lrefs;
  word flags;
};

static struct libref refs[NREFS];
static int used[NREFS];
static int work_ref = -1;

typedef int32_t (*libfind_fn)(void *owner, struct desc64 *d);
static libfind_fn before_find;

static void *task_reb(void) {
  word *self = (word *)(uintptr_t)qi_gcb[QI_GCB_WTSELF];
  return self ? (void *)(uintptr_t)self[TCB_CURREB] : NULL;
}

static void name8(char *out, const char *s) {
  memset(out, ' ', 8);
  if (!s || strcmp(s, "-") == 0) return;
  for (int i = 0; i < 8 && s[i]; i++) out[i] = s[i];
}

static int find(const char *name) {
  for (int i = 0; i < NREFS; i++)
    if (used[i] && memcmp(refs[i].name, name, 8) == 0) return i;
  return -1;
}

/* The libref descriptor of NAME (8 characters, blank padded) in the table,
   for the member statements (qxmember.c), or null. */
const void *qx_lib_ref(const char name[8]) {
  int i = find(name);
  return i < 0 ? NULL : &refs[i];
}

/* Slot 38: a blank libref with a library asks for a libref of the table
   that names that library. */
static int32_t lib_find(void *owner, struct desc64 *d) {
  if (d && d->ref.library && memcmp(d->ref.name, "        ", 8) == 0) {
    for (int i = 0; i < NREFS; i++)
      if (used[i] && refs[i].library == d->ref.library) {
        memcpy(d->ref.name, refs[i].name, 8);
        return 0;
      }
    return 1;
  }
  return before_find ? before_find(owner, d) : 1;
}

int qx_lib_fill(word *vec) {
  if (vec[PV_LIBFIND] != (word)(uintptr_t)lib_find) {
    before_find = (libfind_fn)(uintptr_t)vec[PV_LIBFIND];
    vec[PV_LIBFIND] = (word)(uintptr_t)lib_find;
  }
  return 0;
}

static int assign(struct libref *l, const char *engine, const char *path, int32_t len, void *opts,
                  word *flags) {
  char *p = (char *)path;
  int32_t n = len;
  return QI_SVC(int (*)(struct libref *, const char *, char **, int32_t *, void *, word *), S_WCLASGN)(
      l, engine, path ? &p : NULL, &n, opts, flags);
}

static void show_ref(const struct libref *l) {
  const struct pdi *p = l->library;
  if (!p) return;
  logf_line("  %.8s flags=%X path=%.*s", l->name, (unsigned)l->flags, (int)p->pathlen, p->path);
}

static void st_libname(char *rest) {
  char *p = rest;
  char *bar = strncmp(p, "// ", 3) == 0 ? p : strstr(p, " // ");
  char *words = NULL;
  if (bar) {
    words = bar + (bar == p ? 3 : 4);
    *bar = 0;
  }
  char *nm = qx_word(&p), *path = qx_word(&p), *eng = qx_word(&p), *fl = qx_word(&p);
  if (!nm || !path) {
    logf_line("libname: bad statement: %s", rest);
    return;
  }
  int slot = -1;
  for (int i = 0; i < NREFS && slot < 0; i++)
    if (!used[i]) slot = i;
  if (slot < 0) {
    logf_line("libname: no room for another libref");
    return;
  }
  struct libref l;
  memset(&l, 0, sizeof l);
  name8(l.name, nm);
  l.owner = task_reb();
  char engine[8];
  name8(engine, eng && strcmp(eng, "-") != 0 ? eng : "QELE7");
  word flags = fl ? (word)strtoul(fl, NULL, 16) : 0;
  void *opts = NULL;
  if (words) {
    qx_session_require();
    void *ctx = qx_core_tokens(words);
    word n0, n1;
    memcpy(&n0, l.name, 4);
    memcpy(&n1, l.name + 4, 4);
    while (!qx_core_at_end(ctx)) {
      int at = qx_core_mark(ctx);
      int len = 0;
      const char *w = qx_core_current(ctx, &len);
      int32_t used_n = 0;
      int prc = QI_SVC(int (*)(word, word, void *, void *, int32_t *, void **), S_WCLPARS)(
          n0, n1, l.owner, ctx, &used_n, &opts);
      if (prc != 0) {
        logf_line("libname %.8s: option %.*s: %08X", l.name, len, w, (unsigned)prc);
        if (opts) QI_SVC(int (*)(void *), S_WCLPFRE)(opts);
        return;
      }
      qx_core_seek(ctx, at + (used_n > 0 ? used_n : 1));
    }
  }
  int plen = strcmp(path, "-") == 0 ? 0 : (int)strlen(path);
  int rc = assign(&l, engine, plen ? path : NULL, plen, opts, &flags);
  if (opts) QI_SVC(int (*)(void *), S_WCLPFRE)(opts);
  logf_line("libname %.8s: %08X", l.name, (unsigned)rc);
  if (rc >= 0 && l.library) {
    refs[slot] = l;
    used[slot] = 1;
    show_ref(&l);
  }
}

static void st_one(const char *verb, char *rest) {
  char *p = rest;
  char *nm = qx_word(&p), *fl = qx_word(&p);
  char name[8];
  name8(name, nm);
  int i = find(name);
  struct libref none;
  memset(&none, 0, sizeof none);
  memcpy(none.name, name, 8);
  none.owner = task_reb();
  struct libref *l = i >= 0 ? &refs[i] : &none;
  int rc;
  if (strcmp(verb, "libclear") == 0) {
    rc = QI_SVC(int (*)(struct libref *), S_WCLDASN)(l);
    if (i >= 0 && !l->library) {
      used[i] = 0;
      if (i == work_ref) work_ref = -1;
    }
  } else if (strcmp(verb, "libexist") == 0) {
    rc = QI_SVC(int (*)(struct libref *), S_WCLXSTP)(l);
  } else {
    rc = QI_SVC(int (*)(struct libref *, word), S_WCLRSET)(l, fl ? (word)strtoul(fl, NULL, 16) : 0);
  }
  logf_line("%s %.8s: %08X", verb, name, (unsigned)rc);
}

static void st_liblist(void) {
  struct pdi *p = NULL;
  int n = 0;
  while (QI_SVC(int (*)(struct pdi **), S_WCLNEXT)(&p) == 0 && p) {
    char names[NREFS * 9 + 1];
    int o = 0;
    for (int i = 0; i < NREFS; i++)
      if (used[i] && refs[i].library == p) {
        int k = 8;
        while (k > 0 && refs[i].name[k - 1] == ' ') k--;
        o += snprintf(names + o, sizeof names - (size_t)o, " %.*s", k, refs[i].name);
      }
    names[o] = 0;
    logf_line("library %d: engine=%d device=%d access=%X lrefs=%d flags=%X path=%.*s librefs:%s", ++n,
              (int)p->engine, (int)p->device, (unsigned)p->access, (int)p->lrefs, (unsigned)p->flags,
              (int)p->pathlen, p->path, names);
  }
  logf_line("liblist: %d", n);
}

int qx_lib(const char *verb, char *rest) {
  if (strcmp(verb, "libname") == 0)
    st_libname(rest);
  else if (strcmp(verb, "libclear") == 0 || strcmp(verb, "libexist") == 0 || strcmp(verb, "libreset") == 0)
    st_one(verb, rest);
  else if (strcmp(verb, "liblist") == 0)
    st_liblist();
  else
    return 0;
  return 1;
}

/* WORK: the libref of the system run environment, flag 0x800. A failure is
   written to the log; the program still runs. */
void qx_lib_start(void) {
  char *value = NULL;
  int32_t len = 0;
  void *reb = task_reb();
  int rc = QI_SVC(int (*)(const char *, int32_t, word, word, word, char **, int32_t *, void *), S_WYRCGET)(
      "WORK", 4, 0, 0, 0x100, &value, &len, reb);
  char path[1024];
  int n = rc >= 0 && value && len > 0 && len < (int32_t)sizeof path ? (int)len : 0;
  if (n) memcpy(path, value, (size_t)n);
  if (value) QI_SVC(int (*)(void *, char *), S_WYRFREE)(reb, value);
  if (!n) {
    memcpy(path, "/tmp", 4);
    n = 4;
  }
  int slot = -1;
  for (int i = 0; i < NREFS && slot < 0; i++)
    if (!used[i]) slot = i;
  struct libref *l = &refs[slot];
  memset(l, 0, sizeof *l);
  memcpy(l->name, "WORK    ", 8);
  l->owner = reb;
  word flags = 0x800;
  rc = assign(l, "QELE7   ", path, n, NULL, &flags);
  if (rc < 0 || !l->library) {
    logf_line("ERROR: QELXKERN: the WORK library cannot be assigned: %08X", (unsigned)rc);
    return;
  }
  used[slot] = 1;
  work_ref = slot;
}

void qx_lib_end(void) {
  if (work_ref < 0) return;
  /* WORKTERM is an option of the main image: its text, ON or OFF. */
  char *value = NULL;
  int32_t len = 0;
  void *reb = task_reb();
  int term = 1;
  if (QI_SVC(int (*)(const char *, int32_t, word, word, word, char **, int32_t *, void *), S_WYRCGET)(
          "WORKTERM", 8, 0, 0, 0x100, &value, &len, reb) >= 0 && value)
    term = !(len == 3 && strncmp(value, "OFF", 3) == 0) && !(len == 2 && strncmp(value, "NO", 2) == 0) &&
           !(len == 1 && value[0] == '0');
  if (value) QI_SVC(int (*)(void *, char *), S_WYRFREE)(reb, value);
  if (!term) return;
  int rc = QI_SVC(int (*)(struct libref *, word), S_WCLRSET)(&refs[work_ref], 4);
  if (rc < 0) logf_line("ERROR: QELXKERN: the WORK library cannot be reset: %08X", (unsigned)rc);
}
