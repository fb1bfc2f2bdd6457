/* QELXKERN's record statements, on the files of the open statement (qxfile.c). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "image.h"
#include "qxrecords.h"

void logf_line(const char *format, ...); /* qelxkern.c */

static void *rec_fcb(const char *name) {
  void *f = *name ? qx_file_handle(name) : NULL;
  if (!f) logf_line("no open file: %s", name);
  return f;
}

static int hexval(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* "read H [hex]" one record of the open file H through wxread (257):
   status, length, carriage code and the record as text (or hex);
   "write H [cc=N] [hex] TEXT" one record through wxwrite (259), TEXT as it
   stands up to the end of the line (hex: pairs of digits); "note H" the
   token of wxnote (249), kept as H's token; "point H token|start|end"
   through wxpoint (253) to the kept token, a zeroed one (tag 0) or the end
   (tag 255); "flush H" through wxflush (237); "copy FROM TO" reads FROM
   record by record and writes each to TO with the carriage code it came
   with, counting the records, the cut ones (4105) and the steps to the
   next file of a concatenation (4099). */
enum { S_WXFLUSH = 237, S_WXNOTE = 249, S_WXPOINT = 253, S_WXREAD = 257, S_WXWRITE = 259 };
enum { W_EOF = 2049, W_CUT = 4105, W_NEXTFILE = 4099, HEXMAX = 32768 };
typedef int (*read_fn)(void *, void **, int32_t *, uint8_t *);
typedef int (*write_fn)(void *, const void *, int32_t, int32_t);
typedef int (*tok_fn)(void *, void *);
typedef int (*flush_fn)(void *);

static char *rec_word(char **p) {
  while (**p == ' ') (*p)++;
  char *w = *p;
  while (**p && **p != ' ') (*p)++;
  if (**p) *(*p)++ = 0;
  return w;
}

static void show_record(const char *verb, int rc, const uint8_t *rec, int32_t len, uint8_t cc, int hex) {
  if (!rec || len <= 0) {
    logf_line("%s: %08X len %d cc %u", verb, (unsigned)rc, (int)(rec ? len : 0), (unsigned)cc);
    return;
  }
  if (hex) {
    static char out[2 * HEXMAX + 1];
    int32_t n = len > HEXMAX ? HEXMAX : len;
    for (int32_t i = 0; i < n; i++) snprintf(out + 2 * i, 3, "%02X", rec[i]);
    logf_line("%s: %08X len %d cc %u hex %s", verb, (unsigned)rc, (int)len, (unsigned)cc, out);
  } else {
    logf_line("%s: %08X len %d cc %u \"%.*s\"", verb, (unsigned)rc, (int)len, (unsigned)cc, (int)len,
              (const char *)rec);
  }
}

static int unhex(const char *s, uint8_t *out, int32_t room) {
  int32_t n = 0;
  for (; s[0] && s[1] && n < room; s += 2) {
    int hi = hexval(s[0]), lo = hexval(s[1]);
    if (hi < 0 || lo < 0) return -1;
    out[n++] = (uint8_t)(hi * 16 + lo);
  }
  return s[0] ? -1 : n;
}

static void st_read(char *rest) {
  char *name = rec_word(&rest);
  char *opt = rec_word(&rest);
  void *f = rec_fcb(name);
  if (!f) return;
  void *rec = NULL;
  int32_t len = (int32_t)strtol(opt, NULL, 0); /* a binary file's request */
  uint8_t cc = 0;
  int rc = QI_SVC(read_fn, S_WXREAD)(f, &rec, &len, &cc);
  show_record("read", rc, (const uint8_t *)rec, len, cc, strcmp(opt, "hex") == 0 || strcmp(rest, "hex") == 0);
}

static void st_write(char *rest) {
  static uint8_t bytes[HEXMAX];
  char *name = rec_word(&rest);
  void *f = rec_fcb(name);
  if (!f) return;
  int32_t cc = 0, hex = 0;
  for (;;) {
    while (*rest == ' ') rest++;
    if (strncmp(rest, "cc=", 3) == 0) {
      char *e = NULL;
      cc = (int32_t)strtol(rest + 3, &e, 0);
      rest = e;
    } else if (strncmp(rest, "hex ", 4) == 0 || strcmp(rest, "hex") == 0) {
      hex = 1;
      rest += 3;
    } else {
      break;
    }
  }
  const void *text = rest;
  int32_t len = (int32_t)strlen(rest);
  if (hex) {
    len = unhex(rest, bytes, HEXMAX);
    if (len < 0) {
      logf_line("write: bad hex: %s", rest);
      return;
    }
    text = bytes;
  }
  int rc = QI_SVC(write_fn, S_WXWRITE)(f, text, len, cc);
  logf_line("write: %08X", (unsigned)rc);
}

/* The tokens that "note" kept, by file name. */
static struct {
  char name[32];
  uint8_t tok[12];
} rec_tokens[16];

static uint8_t *rec_token(const char *name, int make) {
  for (int i = 0; i < 16; i++)
    if (rec_tokens[i].name[0] && strcmp(rec_tokens[i].name, name) == 0) return rec_tokens[i].tok;
  if (!make) return NULL;
  for (int i = 0; i < 16; i++)
    if (!rec_tokens[i].name[0]) {
      snprintf(rec_tokens[i].name, sizeof rec_tokens[i].name, "%s", name);
      return rec_tokens[i].tok;
    }
  return NULL;
}

static long long tok_offset(const uint8_t *t) {
  int64_t off;
  memcpy(&off, t + 4, 8);
  return (long long)off;
}

static void st_note(char *rest) {
  char *name = rec_word(&rest);
  void *f = rec_fcb(name);
  if (!f) return;
  uint8_t tok[12] = {0};
  int rc = QI_SVC(tok_fn, S_WXNOTE)(f, tok);
  if (rc == 0) {
    uint8_t *kept = rec_token(name, 1);
    if (kept) memcpy(kept, tok, 12);
  }
  logf_line("note: %08X tag %u offset %lld", (unsigned)rc, (unsigned)tok[0], tok_offset(tok));
}

static void st_point(char *rest) {
  char *name = rec_word(&rest);
  char *which = rec_word(&rest);
  void *f = rec_fcb(name);
  if (!f) return;
  uint8_t tok[12] = {0};
  if (strcmp(which, "end") == 0) {
    tok[0] = 255;
  } else if (strcmp(which, "token") == 0) {
    uint8_t *kept = rec_token(name, 0);
    if (!kept) {
      logf_line("point: no token noted for %s", name);
      return;
    }
    memcpy(tok, kept, 12);
  } else if (strcmp(which, "start") != 0) {
    logf_line("point: bad statement: %s %s", which, rest);
    return;
  }
  logf_line("point: %08X", (unsigned)QI_SVC(tok_fn, S_WXPOINT)(f, tok));
}

static void st_flush(char *rest) {
  void *f = rec_fcb(rec_word(&rest));
  if (f) logf_line("flush: %08X", (unsigned)QI_SVC(flush_fn, S_WXFLUSH)(f));
}

static void st_copy(char *rest) {
  void *from = rec_fcb(rec_word(&rest));
  if (!from) return;
  void *to = rec_fcb(rec_word(&rest));
  if (!to) return;
  long records = 0, cut = 0, steps = 0;
  int rc = 0, wrc = 0;
  for (;;) {
    void *rec = NULL;
    int32_t len = 0;
    uint8_t cc = 0;
    rc = QI_SVC(read_fn, S_WXREAD)(from, &rec, &len, &cc);
    if (rc == W_NEXTFILE) {
      steps++;
      continue;
    }
    if (rc < 0 || rc == W_EOF) break;
    if (rc == W_CUT) cut++;
    wrc = QI_SVC(write_fn, S_WXWRITE)(to, rec, len, cc);
    if (wrc < 0) break; /* the warnings 4097 and 4105 still wrote */
    records++;
  }
  if (rc == W_EOF) rc = 0;
  logf_line("copy: %ld records, %ld cut, %ld next files, read %08X write %08X", records, cut, steps,
            (unsigned)rc, (unsigned)wrc);
}

/* Runs a record statement when verb is one and answers 1, else 0. */
int qx_records(const char *verb, char *rest) {
  if (strcmp(verb, "read") == 0) st_read(rest);
  else if (strcmp(verb, "write") == 0) st_write(rest);
  else if (strcmp(verb, "note") == 0) st_note(rest);
  else if (strcmp(verb, "point") == 0) st_point(rest);
  else if (strcmp(verb, "flush") == 0) st_flush(rest);
  else if (strcmp(verb, "copy") == 0) st_copy(rest);
  else return 0;
  return 1;
}
