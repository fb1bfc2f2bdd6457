/* The memory-file and mark/release-stack statements of QELXKERN: libhook,
   mfile, mbytes and mstack (README.md). The memory-file services are
   supervisor vector slots (wmopen 108, wmwrite 122, wmread 116, wmpoint 111,
   wmnote 107, wmclose 102); the stack is the running task's, reached
   through its header's routine words and wmsgptr (slot 120). */
#include <stdio.h>
#include <stdlib.h>
#include "qelxnum.h"
#include "qxmfile.h"
#include "qxsession.h"

enum {
  S_WMCLOSE = 102, S_WMNOTE = 107, S_WMOPEN = 108, S_WMPOINT = 111, S_WMREAD = 116,
  S_WMSGPTR = 120, S_WMWRITE = 122, PV_LIBHOOK = 38,
};
enum { TCB_NAME = 1, TCB_MRSTACK = 7, TCB_CURREB = 13 };

typedef int (*open_fn)(void **, int32_t *, int32_t, word, void *);
typedef int (*xfer_fn)(void *, void *, int32_t);
typedef int (*point_fn)(void *, int32_t);
typedef int (*note_fn)(void *, int32_t *);
typedef int (*close_fn)(void *);
typedef void *(*gptr_fn)(void *);
typedef void *(*extend_fn)(void *, uint32_t, uint32_t);
typedef void (*shrink_fn)(void *, void *);

/* The library hook's answer: 0 sends memory files to the WORK library. */
static int32_t hook_answer;

static int32_t libhook(void *reb, void *nameblock) {
  (void)reb;
  (void)nameblock;
  return hook_answer;
}

/* The hook is in every session's vector; a program that sets its answer
   (libhook) asks for the session. */
int qx_mfile_fill(word *vec) {
  vec[PV_LIBHOOK] = (word)(uintptr_t)libhook;
  return 0;
}

static word *self_tcb(void) { return (word *)(uintptr_t)qi_gcb[QI_GCB_WTSELF]; }

static void *current_reb(void) {
  word *self = self_tcb();
  return self ? (void *)(uintptr_t)self[TCB_CURREB] : NULL;
}

/* mfile SIZE SLOTS N: a record file, N records written (each filled with
   its number), read back from record 1, then closed. */
static void run_records(char *rest) {
  long size = 0, slots = 1, n = 0;
  if (sscanf(rest, "%ld %ld %ld", &size, &slots, &n) != 3 || n < 0 || n > 100000) {
    logf_line("mfile: bad statement: %s", rest);
    return;
  }
  void *h = NULL;
  int32_t rs = (int32_t)size;
  int rc = QI_SVC(open_fn, S_WMOPEN)(&h, &rs, (int32_t)slots, 0, current_reb());
  logf_line("mfile: open %08X size %d", (unsigned)rc, (int)rs);
  if (rc) return;
  long wrote = 0;
  for (long r = 1; r <= n; r++) {
    unsigned char *b = NULL;
    rc = QI_SVC(xfer_fn, S_WMWRITE)(h, &b, (int32_t)(1 + (r - 1) % slots));
    if (rc) {
      logf_line("mfile: write %ld: %08X", r, (unsigned)rc);
      break;
    }
    memset(b, (int)(r & 0xFF), (size_t)rs);
    memcpy(b, &r, sizeof r < (size_t)rs ? sizeof r : (size_t)rs);
    wrote++;
  }
  logf_line("mfile: wrote %ld records", wrote);
  rc = QI_SVC(point_fn, S_WMPOINT)(h, 1);
  long match = 0, got = 0;
  for (long r = 1; r <= wrote && rc == 0; r++) {
    unsigned char *b = NULL;
    rc = QI_SVC(xfer_fn, S_WMREAD)(h, &b, (int32_t)(1 + (r - 1) % slots));
    if (rc) break;
    got++;
    long seen = 0;
    memcpy(&seen, b, sizeof seen < (size_t)rs ? sizeof seen : (size_t)rs);
    if ((rs < (int32_t)sizeof seen || seen == r) && b[rs - 1] == (unsigned char)(r & 0xFF)) match++;
  }
  logf_line("mfile: read %ld records, %ld match", got, match);
  unsigned char *b = NULL;
  rc = QI_SVC(xfer_fn, S_WMREAD)(h, &b, 1);
  logf_line("mfile: at the end %08X", (unsigned)rc);
  int32_t next = 0;
  QI_SVC(note_fn, S_WMNOTE)(h, &next);
  rc = QI_SVC(point_fn, S_WMPOINT)(h, (int32_t)wrote + 2);
  logf_line("mfile: next %d, point n+2 %08X", (int)next, (unsigned)rc);
  rc = QI_SVC(close_fn, S_WMCLOSE)(h);
  logf_line("mfile: close %08X", (unsigned)rc);
}

/* mbytes COUNT: a byte stream of COUNT bytes written, read back from 0. */
static void run_bytes(char *rest) {
  long count = 0;
  if (sscanf(rest, "%ld", &count) != 1 || count < 0 || count > 16 * 1024 * 1024) {
    logf_line("mbytes: bad statement: %s", rest);
    return;
  }
  unsigned char *data = malloc((size_t)count + 1), *back = malloc((size_t)count + 1);
  if (!data || !back) {
    free(data);
    free(back);
    logf_line("mbytes: no memory");
    return;
  }
  for (long i = 0; i < count; i++) data[i] = (unsigned char)(i * 7 + 3);
  void *h = NULL;
  int32_t rs = 0;
  int rc = QI_SVC(open_fn, S_WMOPEN)(&h, &rs, 0, 1, current_reb());
  if (rc) {
    logf_line("mbytes: open %08X", (unsigned)rc);
  } else {
    int wrc = QI_SVC(xfer_fn, S_WMWRITE)(h, data, (int32_t)count);
    int32_t pos = 0;
    QI_SVC(note_fn, S_WMNOTE)(h, &pos);
    QI_SVC(point_fn, S_WMPOINT)(h, 0);
    int rrc = QI_SVC(xfer_fn, S_WMREAD)(h, back, (int32_t)count);
    int same = rrc == 0 && memcmp(data, back, (size_t)count) == 0;
    int erc = QI_SVC(xfer_fn, S_WMREAD)(h, back, 1);
    int crc = QI_SVC(close_fn, S_WMCLOSE)(h);
    logf_line("mbytes: write %08X at %d, read back %s, at the end %08X, close %08X", (unsigned)wrc, (int)pos,
              same ? "equal" : "different", (unsigned)erc, (unsigned)crc);
  }
  free(data);
  free(back);
}

/* mstack N SIZE: N blocks of SIZE bytes taken from the running task's
   stack above a mark, checked, and released back to the mark. */
static void run_stack(char *rest) {
  long n = 0, size = 0;
  word *self = self_tcb();
  if (sscanf(rest, "%ld %ld", &n, &size) != 2 || n < 1 || n > 64 || size < 1 || size > 1 << 20 || !self) {
    logf_line("mstack: bad statement: %s", rest);
    return;
  }
  char name[9];
  memcpy(name, &self[TCB_NAME], 8);
  name[8] = 0;
  for (int i = 7; i >= 0 && name[i] == ' '; i--) name[i] = 0;
  word *stack = (word *)(uintptr_t)self[TCB_MRSTACK];
  if (!stack) {
    logf_line("mstack: %s has no stack", name);
    return;
  }
  extend_fn extend = (extend_fn)(uintptr_t)stack[2];
  shrink_fn shrink = (shrink_fn)(uintptr_t)stack[3];
  gptr_fn gptr = QI_SVC(gptr_fn, S_WMSGPTR);
  if (!extend(stack, 4, 1)) {
    logf_line("mstack: %s: no memory", name);
    return;
  }
  void *mark = gptr(stack);
  unsigned char *blocks[64];
  for (long i = 0; i < n; i++) {
    blocks[i] = extend(stack, (uint32_t)size, 1);
    if (!blocks[i]) {
      logf_line("mstack: %s: no memory", name);
      shrink(stack, mark);
      return;
    }
    memset(blocks[i], (int)(i + 1), (size_t)size);
  }
  int intact = 1;
  for (long i = 0; i < n; i++)
    if (blocks[i][0] != (unsigned char)(i + 1) || blocks[i][size - 1] != (unsigned char)(i + 1)) intact = 0;
  shrink(stack, mark);
  logf_line("mstack: %s extended %ld x %ld %s, released %s", name, n, size, intact ? "intact" : "overlapping",
            gptr(stack) == mark ? "to the mark" : "elsewhere");
}

int qx_mfile(const char *verb, char *rest) {
  if (strcmp(verb, "libhook") == 0) {
    hook_answer = (int32_t)strtol(rest, NULL, 0);
    int rc = qx_session_require();
    if (rc) logf_line("libhook: session %08X", (unsigned)rc);
  } else if (strcmp(verb, "mfile") == 0) {
    run_records(rest);
  } else if (strcmp(verb, "mbytes") == 0) {
    run_bytes(rest);
  } else if (strcmp(verb, "mstack") == 0) {
    run_stack(rest);
  } else {
    return 0;
  }
  return 1;
}
