/* QELXKERN's file option bag statements. "bag parse KIND WORDS" hands the
   option words, as tokens, one at a time to wxparse (slot 251) into the
   program's current bag; "bag store" makes its portable copy (wxhb2pb,
   238) and "bag load TAG" reads a stored bag back under a release tag
   (wxpb2hb, 252): the copy, or bytes the statement lays out; "bag free"
   frees the current bag (wxhbfr, 239). "lsam" asks whether two lists of
   paths name the same files (wxlsam, 243, over two generated file
   references); "finfo" shows the host items of a file's information
   (wxinfo, 240). Every statement shows what came back, and a bag by its
   fields. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "image.h"
#include "qxbag.h"
#include "qxcore.h"

void logf_line(const char *format, ...); /* qelxkern.c */

enum { S_WXASGN = 224, S_WXDASGN = 228, S_WXHB2PB = 238, S_WXHBFR = 239, S_WXINFO = 240, S_WXLSAM = 243,
       S_WXPARSE = 251, S_WXPB2HB = 252, S_WZDTTME = 291 };
enum { PV_NEXT = 1, PV_AFTER = 2, T_END = 0xFFBB, QI_GCB_SYSPOOL = 12, BAGLEN = 340, STOREMAX = 4096 };

/* The session layer's token as the token services give it. */
struct token {
  uint16_t kind, len;
  const char *text;
  word mark;
  word blanks;
};
typedef struct token *(*next_fn)(void *ctx);
typedef struct token *(*after_fn)(void *ctx, struct token *prev, word zero);

/* The host bag's fields, at their stored offsets. */
struct bag {
  int32_t fd;
  char dest[24];
  int32_t destlen;
  char opt[244];
  int32_t optlen, mail, copies;
  word pool;
  int32_t blksize, lrecl;
  word recfm, flags, termstr, disp, pflags;
  int32_t encoding;
  word reb, spare;
  int32_t bufpipe, qeltrace;
};
typedef char bag_is_340[sizeof(struct bag) == BAGLEN ? 1 : -1];

static struct bag *cur_bag;     /* the program's current bag */
static struct bag *stored_bag;  /* the portable copy of "bag store" */
static int32_t stored_len;

static word *pv(void) { return (word *)(uintptr_t)qi_gcb[QI_GCB_PRINTV]; }

static void show(const struct bag *b) {
  if (!b) {
    logf_line("bag: none");
    return;
  }
  logf_line("bag: recfm %08X lrecl %d blksize %d flags %08X termstr %u disp %08X pflags %08X encoding %d",
            (unsigned)b->recfm, (int)b->lrecl, (int)b->blksize, (unsigned)b->flags, (unsigned)b->termstr,
            (unsigned)b->disp, (unsigned)b->pflags, (int)b->encoding);
  logf_line("bag: fd %d copies %d mail %d bufpipe %d qeltrace %d spare %u", (int)b->fd, (int)b->copies,
            (int)b->mail, (int)b->bufpipe, (int)b->qeltrace, (unsigned)b->spare);
  const char *pool = b->pool == qi_gcb[QI_GCB_SYSPOOL] ? "global" : b->reb ? "environment" : "other";
  logf_line("bag: dest \"%.24s\" (%d) opt \"%.244s\" (%d) pool %s reb %s", b->dest, (int)b->destlen, b->opt,
            (int)b->optlen, pool, b->reb ? "set" : "none");
}

static void free_bag(struct bag **b) {
  if (*b) QI_SVC(int (*)(const char *, void *, struct bag *), S_WXHBFR)("        ", NULL, *b);
  *b = NULL;
}

/* bag parse KIND WORDS: each option word through wxparse, its count of
   tokens consumed; the first failure, or the stop word STOP, ends it. */
static void st_parse(char *rest) {
  char *e = NULL;
  unsigned long kind = strtoul(rest, &e, 0);
  if (e == rest) {
    logf_line("bag parse: bad statement: %s", rest);
    return;
  }
  word *v = pv();
  next_fn next = (next_fn)(uintptr_t)v[PV_NEXT];
  after_fn after = (after_fn)(uintptr_t)v[PV_AFTER];
  if (!next || !after) {
    logf_line("bag parse: no token services");
    return;
  }
  void *ctx = qx_core_tokens(e);
  for (;;) {
    struct token *t = after(ctx, NULL, 0);
    if (!t || t->kind == T_END) break;
    int32_t count = 0;
    int rc = QI_SVC(int (*)(word, void *, const char *, word, void *, int32_t *, struct bag **), S_WXPARSE)(
        0, NULL, "STOP    ", (word)kind, ctx, &count, &cur_bag);
    if (rc != 0) {
      logf_line("bag parse %.*s: %08X", (int)t->len, t->text, (unsigned)rc);
      char marks[400];
      int o = 0;
      marks[0] = 0;
      for (struct token *m = t; m && m->kind != T_END && o < 300; m = after(ctx, m, 0))
        if (m->mark) o += snprintf(marks + o, sizeof marks - (size_t)o, " %.*s", (int)m->len, m->text);
      if (o) logf_line("bag marked:%s", marks);
      break;
    }
    if (t->len == 4 && strncmp(t->text, "STOP", 4) == 0 && count == 1) {
      logf_line("bag parse: stopped");
      break;
    }
    if (count <= 0) break;
    for (int32_t i = 0; i < count; i++) next(ctx);
  }
  show(cur_bag);
}

/* The release tag of a word, blank padded; "-" is the blank tag. */
static void tag_of(const char *w, int n, char tag[8]) {
  memset(tag, ' ', 8);
  if (n == 1 && w[0] == '-') return;
  memcpy(tag, w, (size_t)(n > 8 ? 8 : n));
}

static int hexval(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* bag load TAG [LEN [OFF=HEX | OFF='TEXT']...]: the stored copy, or LEN
   bytes of zeros with the pieces laid in at their offsets. */
static void st_load(char *rest) {
  static uint8_t bytes[STOREMAX];
  char *p = rest;
  while (*p == ' ') p++;
  char *w = p;
  while (*p && *p != ' ') p++;
  int wn = (int)(p - w);
  if (!wn) {
    logf_line("bag load: bad statement: %s", rest);
    return;
  }
  char tag[8];
  tag_of(w, wn, tag);
  const void *src = stored_bag;
  int32_t len = stored_len;
  while (*p == ' ') p++;
  if (*p) {
    char *e = NULL;
    long n = strtol(p, &e, 10);
    if (e == p || n < 0 || n > STOREMAX) goto bad;
    /* Bytes past the length are not the bag's: a reader that took them
       would show 0xEE. */
    memset(bytes, 0xEE, sizeof bytes);
    memset(bytes, 0, (size_t)n);
    p = e;
    for (;;) {
      while (*p == ' ') p++;
      if (!*p) break;
      long off = strtol(p, &e, 10);
      if (e == p || *e != '=' || off < 0 || off >= n) goto bad;
      p = e + 1;
      if (*p == '\'') {
        for (p++; *p && *p != '\''; p++, off++)
          if (off < n) bytes[off] = (uint8_t)*p;
        if (*p != '\'') goto bad;
        p++;
      } else {
        while (*p && *p != ' ') {
          int hi = hexval(p[0]), lo = hexval(p[1]);
          if (hi < 0 || lo < 0) goto bad;
          if (off < n) bytes[off] = (uint8_t)(hi << 4 | lo);
          off++;
          p += 2;
        }
      }
    }
    src = bytes;
    len = (int32_t)n;
  } else if (!stored_bag) {
    logf_line("bag load: nothing stored");
    return;
  }
  {
    struct bag *b = NULL;
    int rc = QI_SVC(int (*)(word, void *, const void *, int32_t, struct bag **, const char *), S_WXPB2HB)(
        0, NULL, src, len, &b, tag);
    logf_line("bag load %.*s: %08X", wn, w, (unsigned)rc);
    if (rc == 0) {
      free_bag(&cur_bag);
      cur_bag = b;
      show(cur_bag);
    }
  }
  return;
bad:
  logf_line("bag load: bad statement: %s", rest);
}

static void st_store(void) {
  if (!cur_bag) {
    logf_line("bag store: no bag");
    return;
  }
  free_bag(&stored_bag);
  stored_len = 0;
  int rc = QI_SVC(int (*)(word, word, const struct bag *, struct bag **, int32_t *), S_WXHB2PB)(
      0, 0, cur_bag, &stored_bag, &stored_len);
  logf_line("bag store: %08X length %d pool %s", (unsigned)rc, (int)stored_len,
            stored_bag && stored_bag->pool == qi_gcb[QI_GCB_SYSPOOL] ? "global" : "other");
}

/* lsam PATHS | PATHS: two generated file references on DISK, compared. */
static void st_lsam(char *rest) {
  char *bar = strstr(rest, " | ");
  if (!bar) {
    logf_line("lsam: bad statement: %s", rest);
    return;
  }
  *bar = 0;
  char *second = bar + 3;
  char n1[9] = "        ", n2[9] = "        ";
  typedef int (*asgn_fn)(char *, void *, const char *, const char *, int, void *);
  int r1 = QI_SVC(asgn_fn, S_WXASGN)(n1, NULL, "DISK    ", rest, (int)strlen(rest), NULL);
  int r2 = QI_SVC(asgn_fn, S_WXASGN)(n2, NULL, "DISK    ", second, (int)strlen(second), NULL);
  if (r1 || r2) {
    logf_line("lsam: assign %08X %08X", (unsigned)r1, (unsigned)r2);
  } else {
    int rc = QI_SVC(int (*)(const char *, void *, const char *, void *), S_WXLSAM)(n1, NULL, n2, NULL);
    logf_line("lsam: %08X", (unsigned)rc);
  }
  typedef int (*dasgn_fn)(const char *, void *);
  if (!r1) QI_SVC(dasgn_fn, S_WXDASGN)(n1, NULL);
  if (!r2) QI_SVC(dasgn_fn, S_WXDASGN)(n2, NULL);
}

/* The information record's words: size at 6-7, attributes at 9, the
   modification datetime at 12-13. */
struct finfo {
  word path, pathlen, recfm;
  int32_t lrecl;
  char device[8];
  double size;
  int32_t constant;
  word attrs, omode;
  int32_t encoding;
  double mtime;
};
typedef char finfo_is_56[sizeof(struct finfo) == 56 ? 1 : -1];

/* finfo PATHS, or finfo -ref NAME: the size, attributes and modification
   datetime of the file reference's first file (a generated fileref for
   PATHS, its device inferred); the datetime is shown as "recent" within an hour of the clock. */
static void st_finfo(char *rest) {
  while (*rest == ' ') rest++;
  char name[9] = "        ";
  int made = 0;
  typedef int (*asgn_fn)(char *, void *, const char *, const char *, int, void *);
  if (strncmp(rest, "-ref ", 5) == 0) {
    const char *n = rest + 5;
    while (*n == ' ') n++;
    for (int i = 0; i < 8 && n[i] && n[i] != ' '; i++) name[i] = n[i];
  } else {
    int rc = QI_SVC(asgn_fn, S_WXASGN)(name, NULL, NULL, rest, (int)strlen(rest), NULL);
    if (rc) {
      logf_line("finfo: assign %08X", (unsigned)rc);
      return;
    }
    made = 1;
  }
  struct finfo rec;
  memset(&rec, 0, sizeof rec);
  int rc = QI_SVC(int (*)(void *, const char *, void *, word, void *, struct finfo *), S_WXINFO)(
      NULL, name, NULL, 0x10 | 0x40 | 0x200, NULL, &rec);
  if (rc) {
    logf_line("finfo: %08X", (unsigned)rc);
  } else {
    double now = QI_SVC(double (*)(void), S_WZDTTME)();
    double age = now - rec.mtime;
    char when[40];
    if (age > -3600 && age < 3600)
      snprintf(when, sizeof when, "recent");
    else
      snprintf(when, sizeof when, "%.0f", rec.mtime);
    logf_line("finfo: %08X size %.0f attrs %08X mtime %s", (unsigned)rc, rec.size, (unsigned)rec.attrs, when);
  }
  if (made) QI_SVC(int (*)(const char *, void *), S_WXDASGN)(name, NULL);
}

int qx_bag(const char *verb, char *rest) {
  if (strcmp(verb, "finfo") == 0) {
    st_finfo(rest);
    return 1;
  }
  if (strcmp(verb, "lsam") == 0) {
    st_lsam(rest);
    return 1;
  }
  if (strcmp(verb, "bag") != 0) return 0;
  while (*rest == ' ') rest++;
  if (strncmp(rest, "parse ", 6) == 0) {
    st_parse(rest + 6);
  } else if (strncmp(rest, "load ", 5) == 0) {
    st_load(rest + 5);
  } else if (strcmp(rest, "store") == 0) {
    st_store();
  } else if (strcmp(rest, "show") == 0) {
    show(cur_bag);
  } else if (strcmp(rest, "free") == 0) {
    int had = cur_bag != NULL;
    free_bag(&cur_bag);
    logf_line("bag free: %s", had ? "freed" : "none");
  } else {
    logf_line("bag: bad statement: %s", rest);
  }
  return 1;
}
