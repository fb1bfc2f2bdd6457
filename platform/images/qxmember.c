/* QELXKERN's member statements: members of an assigned library opened,
   paged and closed through the member services of wtbl, as images do.

   member open SLOT LIBREF NAME MODE [PAGESIZE [BUFFERS [TYPE]]]
                       wcopen (slot 34) into handle slot SLOT (0-15); MODE
                       is input, output, update or a number; BUFFERS (default
                       2) are granted through wccnob (slot 11); TYPE defaults
                       to DATA; NAME "-" asks for a temporary name. Logs
                       "member open SLOT: RC pagesize P pages N name NAME"
   member read SLOT PAGE [SEED]
                       wcread (slot 38): "member read SLOT PAGE: RC sum S",
                       and with SEED whether the page holds SEED's pattern
   member append SLOT COUNT SEED
                       COUNT pages by wcrsrv (slot 41), each filled with
                       SEED's pattern and left modified: "member append
                       SLOT: RC pages N"
   member force SLOT   wcforce (slot 17) of every modified buffer
   member trunc SLOT N wctrunc (slot 42)
   member close SLOT [FLAGS]
                       wcclose (slot 10); FLAGS 1 abandons an output
   member write LIBREF NAME COUNT SEED [PAGESIZE [TYPE]]
                       a new member of COUNT pages of SEED's pattern,
                       written and closed: "member write NAME: RC pages N"
   member check LIBREF NAME COUNT SEED [TYPE]
                       the member read back page by page, each page checked:
                       "member check NAME: RC pages N bad B"

   The statements touch a page buffer block only where images do: its page
   buffer (offset 8), page number (12), user count (16) and modified bit
   (48). A handle's granted buffer count is its word at offset 24, written
   by the caller after wccnob as the memory files do. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "image.h"
#include "qxcore.h"
#include "qxlib.h"
#include "qxmember.h"

void logf_line(const char *format, ...); /* qelxkern.c */

enum { S_WCCLOSE = 10, S_WCCNOB = 11, S_WCFORCE = 17, S_WCOPEN = 34, S_WCREAD = 38, S_WCRSRV = 41,
       S_WCTRUNC = 42, QX_MSLOTS = 16, QX_MAXPAGE = 1 << 20 };

/* The member descriptor: the libref descriptor's 20 bytes, then the name
   and type (the first 64 bytes are the member's identity). */
struct member {
  char lib[20];
  int16_t namelen;
  char name[32];
  char type[8];
  char pad[2];
};
typedef char member_is_64[sizeof(struct member) == 64 ? 1 : -1];

/* The open request. */
struct openreq {
  struct member *member;
  void *passwords, *options;
  word pagesize, pagecount, mode;
  word resv[2], hdra[2];
  char encrypt[8];
  void *task;
  word hdrb[2], datarep[6], scheme;
};
typedef char openreq_is_88[sizeof(struct openreq) == 88 ? 1 : -1];

/* The fields of a page buffer block and of a handle that images use. */
enum { BCB_DATA = 8, BCB_PAGE = 12, BCB_USERS = 16, BCB_STATE = 48, BCB_MODIFIED = 1, LF_GRANTED = 24 };

static struct {
  void *h;
  struct member d;
  int32_t pagesize;
} slots[QX_MSLOTS];

static int num_of(const char *w, long *out) {
  char *e = NULL;
  if (!w) return 0;
  *out = strtol(w, &e, 0);
  return e != w && *e == 0;
}

static void upper8(char *out, const char *s) {
  memset(out, ' ', 8);
  for (int i = 0; i < 8 && s[i]; i++) out[i] = s[i] >= 'a' && s[i] <= 'z' ? (char)(s[i] - 32) : s[i];
}

/* The byte i of page p of SEED's pattern. */
static uint8_t pattern(long seed, int32_t p, int32_t i) {
  uint32_t x = (uint32_t)seed * 2654435761u ^ (uint32_t)p * 40503u;
  return (uint8_t)(x >> 8 ^ (uint32_t)i * 7u ^ (uint32_t)i >> 8 ^ (uint32_t)p);
}

int qi_callv(word target, int module, int slot, word a1, word a2, word a3, word a4, word a5, word a6);

/* A zeroed open request with this machine's data representation, from the
   utilities module's device query (module 2, slot 2), as images ask it. */
static void request(struct openreq *r, struct member *d, word mode, word pagesize) {
  memset(r, 0, sizeof *r);
  r->member = d;
  r->mode = mode;
  r->pagesize = pagesize;
  qi_callv(qi_slot(2, 2), 2, 2, (word)(uintptr_t)r->datarep, 0, 0, 0, 0, 0);
}

static word *bcb_word(void *b, int off) { return (word *)((char *)b + off); }
static char *bcb_data(void *b) { return (char *)(uintptr_t)*bcb_word(b, BCB_DATA); }

/* Fills a member descriptor from the libref's descriptor. */
static int descriptor(struct member *d, const char *libref, const char *name, const char *type) {
  memset(d, 0, sizeof *d);
  char lr[8];
  memset(lr, ' ', 8);
  memcpy(lr, libref, strnlen(libref, 8));
  const void *l = qx_lib_ref(lr);
  if (!l) {
    logf_line("member: libref %.8s is not assigned", lr);
    return -1;
  }
  memcpy(d->lib, l, 20);
  size_t n = strcmp(name, "-") == 0 ? 0 : strlen(name);
  if (n > 32) {
    logf_line("member: name %s is longer than 32", name);
    return -1;
  }
  memset(d->name, ' ', 32);
  memcpy(d->name, name, n);
  d->namelen = (int16_t)n;
  upper8(d->type, type ? type : "DATA");
  return 0;
}

static void release(void *b) { (*(int32_t *)bcb_word(b, BCB_USERS))--; }

/* Appends count pages of seed's pattern; the number appended. */
static int append(void *h, int32_t pagesize, long count, long seed, int32_t *done) {
  *done = 0;
  for (long k = 0; k < count; k++) {
    void *b = NULL;
    int rc = QI_SVC(int (*)(void *, void **, word), S_WCRSRV)(h, &b, 0);
    if (rc) return rc;
    int32_t p = (int32_t)*bcb_word(b, BCB_PAGE);
    char *data = bcb_data(b);
    for (int32_t i = 0; i < pagesize; i++) data[i] = (char)pattern(seed, p, i);
    *bcb_word(b, BCB_STATE) |= BCB_MODIFIED;
    release(b);
    (*done)++;
  }
  return 0;
}

/* Reads page p; its sum, and with a seed the count of bytes that differ. */
static int read_page(void *h, int32_t pagesize, long p, long seed, int useseed, uint32_t *sum, int32_t *bad) {
  void *b = NULL;
  *sum = 0;
  *bad = 0;
  int rc = QI_SVC(int (*)(void *, void **, word, word), S_WCREAD)(h, &b, (word)p, 0);
  if (rc || !b) return rc;
  const uint8_t *data = (const uint8_t *)bcb_data(b);
  for (int32_t i = 0; i < pagesize; i++) {
    *sum = *sum * 31u + data[i];
    if (useseed && data[i] != pattern(seed, (int32_t)p, i)) (*bad)++;
  }
  release(b);
  return 0;
}

static word mode_of(const char *w) {
  long v;
  if (strcmp(w, "input") == 0) return 1;
  if (strcmp(w, "output") == 0) return 2;
  if (strcmp(w, "update") == 0) return 8;
  return num_of(w, &v) ? (word)v : 0;
}

static int slot_arg(char **p, const char *what) {
  long s;
  if (!num_of(qx_word(p), &s) || s < 0 || s >= QX_MSLOTS) {
    logf_line("member %s: bad slot", what);
    return -1;
  }
  return (int)s;
}

static int open_slot(int s, const char *what) {
  if (!slots[s].h) {
    logf_line("member %s %d: no member open", what, s);
    return 0;
  }
  return 1;
}

static void st_open(char *rest) {
  int s = slot_arg(&rest, "open");
  if (s < 0) return;
  char *lib = qx_word(&rest), *name = qx_word(&rest), *mw = qx_word(&rest);
  char *ps = qx_word(&rest), *bw = qx_word(&rest), *type = qx_word(&rest);
  long pagesize = 0, buffers = 2;
  if (!lib || !name || !mw || (ps && !num_of(ps, &pagesize)) || (bw && !num_of(bw, &buffers))) {
    logf_line("member open: bad statement");
    return;
  }
  if (slots[s].h) {
    logf_line("member open %d: slot in use", s);
    return;
  }
  if (descriptor(&slots[s].d, lib, name, type)) return;
  struct openreq r;
  request(&r, &slots[s].d, mode_of(mw), (word)pagesize);
  void *h = NULL;
  int rc = QI_SVC(int (*)(void **, void *), S_WCOPEN)(&h, &r);
  if (h) {
    int extra = 0;
    int g = QI_SVC(int (*)(void *, int, int *), S_WCCNOB)(h, (int)buffers, &extra);
    if (g < 0) logf_line("member open %d: wccnob %ld: %08X", s, buffers, (unsigned)g);
    else *(int32_t *)((char *)h + LF_GRANTED) = (int32_t)buffers;
  }
  slots[s].h = h;
  slots[s].pagesize = (int32_t)r.pagesize;
  logf_line("member open %d: %08X pagesize %u pages %d mode %u name %.*s", s, (unsigned)rc,
            (unsigned)r.pagesize, (int)r.pagecount, (unsigned)r.mode, (int)slots[s].d.namelen, slots[s].d.name);
}

static void st_read(char *rest) {
  int s = slot_arg(&rest, "read");
  if (s < 0 || !open_slot(s, "read")) return;
  long p, seed = 0;
  char *pw = qx_word(&rest), *sw = qx_word(&rest);
  if (!num_of(pw, &p) || (sw && !num_of(sw, &seed))) {
    logf_line("member read: bad statement");
    return;
  }
  uint32_t sum;
  int32_t bad;
  int rc = read_page(slots[s].h, slots[s].pagesize, p, seed, sw != NULL, &sum, &bad);
  if (rc) logf_line("member read %d %ld: %08X", s, p, (unsigned)rc);
  else if (sw) logf_line("member read %d %ld: 00000000 sum %08X %s", s, p, (unsigned)sum, bad ? "differs" : "matches");
  else logf_line("member read %d %ld: 00000000 sum %08X", s, p, (unsigned)sum);
}

static void st_append(char *rest) {
  int s = slot_arg(&rest, "append");
  if (s < 0 || !open_slot(s, "append")) return;
  long count, seed;
  if (!num_of(qx_word(&rest), &count) || !num_of(qx_word(&rest), &seed) || count < 0 || count > QX_MAXPAGE) {
    logf_line("member append: bad statement");
    return;
  }
  int32_t done;
  int rc = append(slots[s].h, slots[s].pagesize, count, seed, &done);
  logf_line("member append %d: %08X pages %d", s, (unsigned)rc, (int)done);
}

static void st_force(char *rest) {
  int s = slot_arg(&rest, "force");
  if (s < 0 || !open_slot(s, "force")) return;
  int rc = QI_SVC(int (*)(void *, void *), S_WCFORCE)(slots[s].h, NULL);
  logf_line("member force %d: %08X", s, (unsigned)rc);
}

static void st_trunc(char *rest) {
  int s = slot_arg(&rest, "trunc");
  if (s < 0 || !open_slot(s, "trunc")) return;
  long n;
  if (!num_of(qx_word(&rest), &n)) {
    logf_line("member trunc: bad statement");
    return;
  }
  int rc = QI_SVC(int (*)(void *, int32_t), S_WCTRUNC)(slots[s].h, (int32_t)n);
  logf_line("member trunc %d %ld: %08X", s, n, (unsigned)rc);
}

static void st_close(char *rest) {
  int s = slot_arg(&rest, "close");
  if (s < 0 || !open_slot(s, "close")) return;
  long flags = 0;
  char *fw = qx_word(&rest);
  if (fw && !num_of(fw, &flags)) {
    logf_line("member close: bad statement");
    return;
  }
  int rc = QI_SVC(int (*)(void *, word), S_WCCLOSE)(slots[s].h, (word)flags);
  slots[s].h = NULL;
  logf_line("member close %d: %08X", s, (unsigned)rc);
}

/* The pages and seed of write and check, and the descriptor. */
static int whole_args(char **rest, const char *what, struct member *d, long *count, long *seed, long *pagesize) {
  char *lib = qx_word(rest), *name = qx_word(rest);
  if (!lib || !name || !num_of(qx_word(rest), count) || !num_of(qx_word(rest), seed) || *count < 0 ||
      *count > QX_MAXPAGE) {
    logf_line("member %s: bad statement", what);
    return -1;
  }
  char *ps = pagesize ? qx_word(rest) : NULL;
  if (pagesize) *pagesize = 0;
  if (ps && !num_of(ps, pagesize)) {
    logf_line("member %s: bad statement", what);
    return -1;
  }
  return descriptor(d, lib, name, qx_word(rest));
}

static void st_write(char *rest) {
  struct member d;
  long count, seed, pagesize;
  if (whole_args(&rest, "write", &d, &count, &seed, &pagesize)) return;
  struct openreq r;
  request(&r, &d, 2, (word)pagesize);
  void *h = NULL;
  int32_t done = 0;
  int rc = QI_SVC(int (*)(void **, void *), S_WCOPEN)(&h, &r);
  if (h) {
    int extra = 0;
    int g = QI_SVC(int (*)(void *, int, int *), S_WCCNOB)(h, 4, &extra);
    if (g >= 0) *(int32_t *)((char *)h + LF_GRANTED) = 4;
    rc = append(h, (int32_t)r.pagesize, count, seed, &done);
    int crc = QI_SVC(int (*)(void *, word), S_WCCLOSE)(h, rc ? 1u : 0u);
    if (!rc) rc = crc;
  }
  logf_line("member write %.*s: %08X pages %d", (int)d.namelen, d.name, (unsigned)rc, (int)done);
}

static void st_check(char *rest) {
  struct member d;
  long count, seed;
  if (whole_args(&rest, "check", &d, &count, &seed, NULL)) return;
  struct openreq r;
  request(&r, &d, 1, 0);
  void *h = NULL;
  int32_t bad = 0;
  int rc = QI_SVC(int (*)(void **, void *), S_WCOPEN)(&h, &r);
  if (h) {
    int extra = 0;
    int g = QI_SVC(int (*)(void *, int, int *), S_WCCNOB)(h, 2, &extra);
    if (g >= 0) *(int32_t *)((char *)h + LF_GRANTED) = 2;
    if ((long)(int32_t)r.pagecount != count) bad++;
    for (long p = 1; p <= count && (rc & 0x80000000u) == 0; p++) {
      uint32_t sum;
      int32_t b;
      int prc = read_page(h, (int32_t)r.pagesize, p, seed, 1, &sum, &b);
      if (prc) {
        logf_line("member check %.*s page %ld: %08X", (int)d.namelen, d.name, p, (unsigned)prc);
        rc = prc;
        break;
      }
      if (b) bad++;
    }
    int crc = QI_SVC(int (*)(void *, word), S_WCCLOSE)(h, 0);
    if (!rc) rc = crc;
  }
  logf_line("member check %.*s: %08X pages %d bad %d", (int)d.namelen, d.name, (unsigned)rc, (int)r.pagecount,
            (int)bad);
}

int qx_member(const char *verb, char *rest) {
  if (strcmp(verb, "member") != 0) return 0;
  char *sub = qx_word(&rest);
  if (!sub) logf_line("member: bad statement");
  else if (strcmp(sub, "open") == 0) st_open(rest);
  else if (strcmp(sub, "read") == 0) st_read(rest);
  else if (strcmp(sub, "append") == 0) st_append(rest);
  else if (strcmp(sub, "force") == 0) st_force(rest);
  else if (strcmp(sub, "trunc") == 0) st_trunc(rest);
  else if (strcmp(sub, "close") == 0) st_close(rest);
  else if (strcmp(sub, "write") == 0) st_write(rest);
  else if (strcmp(sub, "check") == 0) st_check(rest);
  else logf_line("member: unknown statement %s", sub);
  return 1;
}
