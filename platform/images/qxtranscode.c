/* The transcoding statements of QELXKERN and, as its session layer, the
   session catalog's TRANTAB entries and the registry (README.md).

   tx FROM TO HEX: converts the bytes HEX from encoding FROM to TO with
   wztxcod (slot 333) and writes "tx: CODE HEX", with " need N" after a
   short output. txcache writes the translation-table cache's counters,
   txreg reads the registry settings (wztxlreg, slot 397) and writes the
   euro character.

   TRANTAB entries come from the files "trantab/NAME" of the working
   directory (NAME the eight characters of the entry, such as "lat1lat2" or
   "lat2UNIC"): the 512 bytes of the two 256-byte records in hexadecimal,
   white space ignored. The registry comes from "registry.txt": lines
   "KEY NAME=VALUE". */
#include <stdio.h>
#include <stdlib.h>
#include <ctype.h>
#include <sys/stat.h>
#include "image.h"
#include "qelxnum.h"
#include "qxtranscode.h"
#include "qxtxlayout.h"

enum { S_WZTXCOD = 333, S_WZTXLREG = 397, PV_CATOPEN = 6, PV_CATREAD = 7, PV_CATCLOSE = 9, PV_SCOPE = 11,
       PV_REGOPEN = 51, PV_REGQUERY = 52, PV_REGREAD = 53, PV_REGCLOSE = 54 };

static int hexval(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = toupper(c);
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

/* Reads hexadecimal digits into out (room bytes); the byte count, -1 for a
   bad digit or an odd count. */
static int read_hex(const char *s, unsigned char *out, int room) {
  int n = 0, hi = -1;
  for (; *s; s++) {
    if (isspace((unsigned char)*s)) continue;
    int v = hexval((unsigned char)*s);
    if (v < 0 || n >= room) return -1;
    if (hi < 0) hi = v;
    else out[n++] = (unsigned char)(hi << 4 | v), hi = -1;
  }
  return hi < 0 ? n : -1;
}

static void tx_statement(char *rest) {
  char *p = rest, *e;
  long from = strtol(p, &e, 10);
  if (e == p) { logf_line("tx: bad statement: %s", rest); return; }
  p = e;
  long to = strtol(p, &e, 10);
  if (e == p) { logf_line("tx: bad statement: %s", rest); return; }
  while (isspace((unsigned char)*e)) e++;
  static unsigned char in[4096], out[4 * 4096 + 64];
  int n = read_hex(e, in, sizeof in);
  if (n < 0) { logf_line("tx: bad statement: %s", rest); return; }
  int32_t outlen = (int32_t)sizeof out, need = -1;
  uint32_t rc = QI_SVC(uint32_t (*)(const void *, int32_t, int32_t, void *, int32_t *, int32_t, int32_t *),
                       S_WZTXCOD)(in, n, (int32_t)from, out, &outlen, (int32_t)to, &need);
  static char hex[2 * sizeof out + 1];
  static const char h[] = "0123456789ABCDEF";
  if (outlen < 0 || outlen > (int32_t)sizeof out) outlen = 0;
  for (int i = 0; i < outlen; i++) hex[2 * i] = h[out[i] >> 4], hex[2 * i + 1] = h[out[i] & 15];
  hex[2 * outlen] = 0;
  if (rc == 0x80002011u) logf_line("tx: %08X %s need %d", (unsigned)rc, hex, (int)need);
  else logf_line("tx: %08X %s", (unsigned)rc, hex);
}

static unsigned char *txblock(void) { return (unsigned char *)(uintptr_t)qi_gcb[QX_GCB_TXGCB]; }

int qx_transcode(const char *verb, char *rest) {
  if (strcmp(verb, "tx") == 0) {
    tx_statement(rest);
  } else if (strcmp(verb, "txcache") == 0) {
    unsigned char *b = txblock();
    logf_line("txcache: lookups %d loads %d", (int)*(int32_t *)(b + QX_TX_LOOKUPS),
              (int)*(int32_t *)(b + QX_TX_LOADS));
  } else if (strcmp(verb, "txreg") == 0) {
    uint32_t rc = QI_SVC(uint32_t (*)(void *), S_WZTXLREG)(0);
    logf_line("txreg: %08X euro %02X", (unsigned)rc, (unsigned)txblock()[QX_TX_EURO]);
  } else {
    return 0;
  }
  return 1;
}

/* ---- the session catalog: TRANTAB entries from files ---- */

struct entry { unsigned char rec[512]; int next; };
static struct entry entries[4];

static uint32_t cat_open(const unsigned char *req, void **out) {
  char path[32];
  if (memcmp(req + 38, "TRANTAB ", 8) != 0) return 0x80001001u;
  memcpy(path, "trantab/", 8);
  memcpy(path + 8, req + 6, 8);
  path[16] = 0;
  FILE *f = fopen(path, "r");
  if (!f) return 0x80001001u;
  struct entry *e = 0;
  for (int i = 0; i < 4; i++)
    if (entries[i].next < 0 || entries[i].next == 0) { e = &entries[i]; break; }
  static char text[4096];
  size_t n = fread(text, 1, sizeof text - 1, f);
  fclose(f);
  text[n] = 0;
  if (!e || read_hex(text, e->rec, 512) != 512) return 0x80001002u;
  e->next = 1;
  *out = e;
  return 0;
}

static uint32_t cat_read(void *h, word *rq) {
  struct entry *e = (struct entry *)h;
  if (!e || e->next < 1 || e->next > 2) return 0x80001003u;
  memcpy((void *)(uintptr_t)rq[0], e->rec + 256 * (e->next - 1), 256);
  e->next++;
  return 0;
}

static uint32_t cat_close(void *h) {
  struct entry *e = (struct entry *)h;
  if (e) e->next = 0;
  return 0;
}

static uint32_t scope(void) { return 0; }

/* ---- the registry from registry.txt ---- */

static char regkey[64];

static uint32_t reg_open(const char *key, int32_t len, void **out) {
  FILE *f = fopen("registry.txt", "r");
  if (!f || len <= 0 || len >= (int32_t)sizeof regkey) { if (f) fclose(f); return 0x80001001u; }
  char line[256];
  int found = 0;
  while (fgets(line, sizeof line, f))
    if ((int)strcspn(line, " ") == len && memcmp(line, key, (size_t)len) == 0) found = 1;
  fclose(f);
  if (!found) return 0x80001001u;
  memcpy(regkey, key, (size_t)len);
  regkey[len] = 0;
  *out = regkey;
  return 0;
}

/* The value of NAME under the open key into buf; its length, -1 when none. */
static int reg_value(const char *name, int32_t nlen, char *buf, int room) {
  FILE *f = fopen("registry.txt", "r");
  if (!f) return -1;
  char line[256];
  int len = -1;
  size_t kl = strlen(regkey);
  while (fgets(line, sizeof line, f)) {
    line[strcspn(line, "\r\n")] = 0;
    if (strncmp(line, regkey, kl) != 0 || line[kl] != ' ') continue;
    char *n = line + kl + 1, *eq = strchr(n, '=');
    if (!eq || eq - n != nlen || memcmp(n, name, (size_t)nlen) != 0) continue;
    len = (int)strlen(eq + 1);
    if (buf) memcpy(buf, eq + 1, (size_t)(len < room ? len : room));
  }
  fclose(f);
  return len;
}

static uint32_t reg_query(void *h, int32_t *maxsize) {
  /* The largest value size of the key: its values are short, 16 will do. */
  (void)h;
  *maxsize = 16;
  return 0;
}

static uint32_t reg_read(void *h, const char *name, int32_t nlen, char *buf, int32_t room, int32_t *vlen) {
  (void)h;
  memset(buf, ' ', (size_t)room);
  int len = reg_value(name, nlen, buf, room);
  if (len < 0) return 0x80001001u;
  *vlen = len < room ? len : room;
  return 0;
}

static uint32_t reg_close(void *h) { (void)h; return 0; }

int qx_transcode_fill(word *vec) {
  struct stat st;
  int any = 0;
  if (stat("trantab", &st) == 0 && S_ISDIR(st.st_mode)) {
    vec[PV_CATOPEN] = (word)(uintptr_t)cat_open;
    vec[PV_CATREAD] = (word)(uintptr_t)cat_read;
    vec[PV_CATCLOSE] = (word)(uintptr_t)cat_close;
    vec[PV_SCOPE] = (word)(uintptr_t)scope;
    any = 1;
  }
  if (stat("registry.txt", &st) == 0) {
    vec[PV_REGOPEN] = (word)(uintptr_t)reg_open;
    vec[PV_REGQUERY] = (word)(uintptr_t)reg_query;
    vec[PV_REGREAD] = (word)(uintptr_t)reg_read;
    vec[PV_REGCLOSE] = (word)(uintptr_t)reg_close;
    any = 1;
  }
  return any;
}
