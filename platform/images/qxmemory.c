/* The memory statements of QELXKERN (mem ...) and its display layer for
   shortages (dialog ...): README.md describes both.

   The display layer is the request block of print-vector slot 25: a plain
   ECB followed by {count, request word, message text, answer word, status
   word}. A system task of this image, the display task, waits on the ECB;
   when the system posts it with 0x300A (out of resources) the task writes
   the answer and the status the program set, logs the request, clears the
   ECB and lifts the attention suppression (wtdsupr) that the asker switched
   on. Any other post (an attention) is cleared and the suppression lifted. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include "image.h"
#include "qxmemory.h"
#include "qxsession.h"

void logf_line(const char *format, ...); /* qelxkern.c */

enum {
  S_VINAME = 75, S_WILOADV = 85, S_WMALLOM = 100, S_WMTPC = 112, S_WMPOOLD = 113, S_WMPOOLS = 115,
  S_WMREALC = 117, S_WMSIZE = 121, S_WMPINFO = 125, S_WTCREAT = 158, S_WTDSUPR = 160,
  S_WTGCLR = 164, S_WTGWAIT = 171, S_WTMERGE = 175, S_WTSTPRI = 213, S_WMPGSIZ = 360,
  S_WMRLMEM = 378, S_VTDOIT = 151,
};
enum { QI_GCB_HEAP = 19, PV_DISPLAY = 25, NBLOCKS = 16, NPOOLS = 9, WTWNORSC = 0x300A };

struct disp_block {
  word ecb[5]; /* waiter, code, posted, frame, flags */
  word count, request;
  const char *text;
  word answer, status;
};
_Static_assert(sizeof(struct disp_block) == 40, "ECB and five words");

static struct disp_block disp;
static word disp_answer, disp_status;
static int disp_started;

static word pools[NPOOLS]; /* 0: the heap pseudo-pool */
static struct { word addr, len, pool; } blocks[NBLOCKS];

typedef void *(*alloc_fn)(word pool, word len, word flags);
typedef void (*free_fn)(word pool, word addr, word len, word flags);

static word pool_of(int p) {
  if (p <= 0 || p >= NPOOLS) return qi_gcb[QI_GCB_HEAP];
  return pools[p];
}

/* ---- The display task ---- */
static int disp_entry(word a1, word a2) {
  (void)a1, (void)a2;
  for (;;) {
    int index = 0;
    word *list[1] = {disp.ecb};
    QI_SVC(int (*)(int *, int, int, word **), S_WTGWAIT)(&index, 1, 1, list);
    word code = disp.ecb[1];
    if (code == WTWNORSC) {
      disp.answer = disp_answer;
      disp.status = disp_status;
      logf_line("display: %s request %08X answer %08X status %08X", disp.text ? disp.text : "",
                (unsigned)disp.request, (unsigned)disp_answer, (unsigned)disp_status);
    }
    QI_SVC(int (*)(word *), S_WTGCLR)(disp.ecb);
    QI_SVC(int (*)(void), S_WTDSUPR)();
  }
  return 0;
}

static struct qi_mod disp_mod = {0, 0, 0, {'q', 'e', 'l', 'x', 'd', 'i', 's', 'p'}, 0,
                                 disp_entry, 1, 0, 0, 0};

static void *reb_of_self(void) {
  word *self = (word *)(uintptr_t)qi_gcb[QI_GCB_WTSELF];
  return self ? (void *)(uintptr_t)self[13] : NULL;
}

static int start_display(void) {
  int rc = QI_SVC(int (*)(const char *, void *, void *, void *), S_VINAME)("qelxdisp", (void *)disp_entry,
                                                                        &disp_mod, qi_pidb);
  if (rc && (unsigned)rc != 0x80002803u) return rc;
  word id = 0;
  rc = QI_SVC(int (*)(word *, const char *, int, word, word), S_WTCREAT)(&id, "DISPLAY", 7, 1, 0x200);
  if (rc) return rc;
  QI_SVC(int (*)(word, word), S_WTSTPRI)(id, 4);
  void *use = NULL;
  rc = QI_SVC(int (*)(void **, const char *, word, word, word, word), S_WILOADV)(&use, "qelxdisp", 256, 1, 0, id);
  if (rc) return rc;
  static word endecb[5];
  rc = QI_SVC(int (*)(word, void *, word, void *, void *, word, word, void *), S_WTMERGE)(
      id, use, 0, NULL, endecb, 0, 0, reb_of_self());
  /* The display task, more urgent than this one, runs up to its wait for
     requests before the program goes on. */
  if (rc == 0) QI_SVC(int (*)(void), S_VTDOIT)();
  return rc;
}

int qx_memory_fill(word *vec) {
  if (!disp_started) return 0;
  vec[PV_DISPLAY] = (word)(uintptr_t)&disp;
  return 1;
}

/* ---- Statements ---- */
static void mem_statement(char *rest) {
  char sub[16] = "";
  int n = 0;
  sscanf(rest, "%15s %n", sub, &n);
  char *args = rest + n;
  unsigned long a = 0, b = 0, c = 0, d = 0;
  int k = sscanf(args, "%li %li %li %li", (long *)&a, (long *)&b, (long *)&c, (long *)&d);
  if (k < 0) k = 0;
  if (strcmp(sub, "alloc") == 0 && k >= 2 && a < NBLOCKS) {
    word pool = pool_of(k >= 4 ? (int)d : 0), out = 0;
    int rc = QI_SVC(int (*)(word, word, word, word *, word, word), S_WMREALC)(pool, 1, 0, &out, (word)b,
                                                                        k >= 3 ? (word)c : 0);
    if (rc == 0) blocks[a].addr = out, blocks[a].len = (word)b, blocks[a].pool = pool;
    logf_line("mem alloc %lu %lu: %08X", a, b, (unsigned)rc);
  } else if (strcmp(sub, "free") == 0 && k >= 1 && a < NBLOCKS && blocks[a].addr) {
    word *pl = (word *)(uintptr_t)blocks[a].pool;
    ((free_fn)(uintptr_t)pl[1])(blocks[a].pool, blocks[a].addr, blocks[a].len, 0);
    blocks[a].addr = 0;
    logf_line("mem free %lu", a);
  } else if (strcmp(sub, "realloc") == 0 && k >= 2 && a < NBLOCKS && blocks[a].addr) {
    word out = 0, old = blocks[a].addr;
    int rc = QI_SVC(int (*)(word, word, word, word *, word, word), S_WMREALC)(
        blocks[a].pool, old, blocks[a].len, &out, (word)b, k >= 3 ? (word)c : 0);
    if (rc == 0) blocks[a].addr = out, blocks[a].len = (word)b;
    logf_line("mem realloc %lu %lu: %08X %s", a, b, (unsigned)rc,
              rc ? "kept" : out == old ? "in place" : "moved");
  } else if (strcmp(sub, "pool") == 0 && k >= 3 && a >= 1 && a < NPOOLS) {
    word p = 0;
    int rc = QI_SVC(int (*)(word *, word, word, word, word), S_WMTPC)(&p, (word)b, (word)c,
                                                                     k >= 4 ? (word)d : 0, 1);
    if (rc == 0) pools[a] = p;
    logf_line("mem pool %lu: %08X", a, (unsigned)rc);
  } else if (strcmp(sub, "delete") == 0 && k >= 1 && a >= 1 && a < NPOOLS && pools[a]) {
    int rc = QI_SVC(int (*)(word), S_WMPOOLD)(pools[a]);
    for (int i = 0; i < NBLOCKS; i++)
      if (blocks[i].pool == pools[a]) blocks[i].addr = 0;
    pools[a] = 0;
    logf_line("mem delete %lu: %08X", a, (unsigned)rc);
  } else if (strcmp(sub, "flush") == 0 || strcmp(sub, "pools") == 0) {
    /* wmpools flushes every pool before it measures. */
    word v = 0;
    int rc = QI_SVC(int (*)(word *), S_WMPOOLS)(&v);
    if (sub[0] == 'f') logf_line("mem flush: %08X", (unsigned)rc);
    else logf_line("mem pools: %08X %u", (unsigned)rc, (unsigned)v);
  } else if (strcmp(sub, "rlmem") == 0) {
    word v = 0;
    int rc = QI_SVC(int (*)(word *, void *), S_WMRLMEM)(&v, NULL);
    logf_line("mem rlmem: %08X %u", (unsigned)rc, (unsigned)v);
  } else if (strcmp(sub, "pinfo") == 0) {
    word out[3] = {0, 0, 0};
    int rc = QI_SVC(int (*)(word, word, word *), S_WMPINFO)(k >= 1 ? pool_of((int)a) : 0, 7, out);
    logf_line("mem pinfo: %08X %u %u %u", (unsigned)rc, (unsigned)out[0], (unsigned)out[1],
              (unsigned)out[2]);
  } else if (strcmp(sub, "size") == 0) {
    word v = 0;
    int rc = QI_SVC(int (*)(word, word *), S_WMSIZE)(pool_of(k >= 1 ? (int)a : 0), &v);
    logf_line("mem size: %08X %u", (unsigned)rc, (unsigned)v);
  } else if (strcmp(sub, "allom") == 0 && k >= 3 && a < NBLOCKS) {
    word addr = 0, len = 0, pool = pool_of(0);
    int rc = QI_SVC(int (*)(word, word *, word *, int32_t, int32_t, word, word), S_WMALLOM)(
        pool, &addr, &len, (int32_t)b, (int32_t)c, 0, 0);
    if (rc == 0) blocks[a].addr = addr, blocks[a].len = len, blocks[a].pool = pool;
    logf_line("mem allom %lu: %08X %u", a, (unsigned)rc, (unsigned)len);
  } else if (strcmp(sub, "aslimit") == 0 && k >= 1) {
    /* The address space limited to what the process maps now plus A bytes,
       so that a later mapping really fails. */
    unsigned long pages = 0;
    FILE *f = fopen("/proc/self/statm", "r");
    if (f && fscanf(f, "%lu", &pages) != 1) pages = 0;
    if (f) fclose(f);
    struct rlimit rl;
    rl.rlim_cur = rl.rlim_max = (rlim_t)pages * 4096u + a;
    int rc = pages ? setrlimit(RLIMIT_AS, &rl) : -1;
    logf_line("mem aslimit: %s", rc == 0 ? "set" : "refused");
  } else if (strcmp(sub, "fdlimit") == 0) {
    /* No descriptor left to open: the limit becomes the lowest free one. */
    int next = open("/dev/null", O_RDONLY);
    struct rlimit rl;
    int rc = -1;
    if (next >= 0) {
      close(next);
      rl.rlim_cur = rl.rlim_max = (rlim_t)next;
      rc = setrlimit(RLIMIT_NOFILE, &rl);
    }
    logf_line("mem fdlimit: %s", rc == 0 ? "set" : "refused");
  } else if (strcmp(sub, "pagesize") == 0) {
    logf_line("mem pagesize: %u", (unsigned)QI_SVC(word (*)(void), S_WMPGSIZ)());
  } else {
    logf_line("mem: bad statement: %s", rest);
  }
}

/* display ANSWER [STATUS]: the answer and status the display task gives;
   the first one starts the task and installs the request block. */
static void display_statement(char *rest) {
  char *end = NULL;
  disp_answer = (word)strtoul(rest, &end, 0);
  disp_status = end ? (word)strtoul(end, NULL, 0) : 0;
  if (!disp_started) {
    int rc = start_display();
    if (rc) {
      logf_line("dialog: not started %08X", (unsigned)rc);
      return;
    }
    disp_started = 1;
    qx_session_refill();
  }
  logf_line("dialog: answer %08X status %08X", (unsigned)disp_answer, (unsigned)disp_status);
}

int qx_memory(const char *verb, char *rest) {
  if (strcmp(verb, "mem") == 0) mem_statement(rest);
  else if (strcmp(verb, "dialog") == 0) display_statement(rest);
  else return 0;
  return 1;
}
