/* The memory-file and mark/release-stack statements of QELXKERN: libhook,
   mfile, mbytes and mstack (README.md). The memory-file services are
   supervisor vector slots (wmopen 108, wmwrite 122, wmread 116, wmpoint 111,
   wmnote 107, wmclose 102); the stack is the running task's, reached
   through its header's routine words and wmsgptr (slot 120). */
#include <stdio.h>
#include <stdlib.h>
#include "qelxnum.h"
#include "qxlib.h"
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

/* The library hook's answer: 0 sends memory files to the WORK library.
   Until a program sets it, the hook keeps them in memory, so that a program
   runs the same whether or not another family installed the session. */
static int32_t hook_answer = 1;

/* The name block begins with a libref descriptor: name, owner, library,
   flag word. */
struct nameref {
  char name[8];
  void *owner;
  void *library;
  word flags;
};

/* Sending a file to the WORK library, the hook completes the name block's
   libref from the session's table (the libref the memory file names,
   "WORK    "): its owner, library and flag word. A libref the table does not
   hold leaves the block as it is, and the member services refuse it. */
static int32_t libhook(void *reb, void *nameblock) {
  (void)reb;
  struct nameref *d = nameblock;
  if (hook_answer == 0 && d && !d->library) {
    const struct nameref *l = qx_lib_ref(d->name);
    if (l) {
      d->owner = l->owner;
      d->library = l->library;
      d->flags = l->flags;
    }
  }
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

/* The file that "mfile ... hold" keeps open for a later "mfile close". */
static void *held_file;

/* Record r as written: its number in the first bytes, every other byte its
   low byte. */
static int record_intact(const unsigned char *b, int32_t rs, long r) {
  long seen = 0;
  size_t head = sizeof seen < (size_t)rs ? sizeof seen : (size_t)rs;
  memcpy(&seen, b, head);
  if (rs >= (int32_t)sizeof seen && seen != r) return 0;
  for (int32_t i = (int32_t)head; i < rs; i++)
    if (b[i] != (unsigned char)(r & 0xFF)) return 0;
  return 1;
}

/* mfile SIZE SLOTS N [hold]: a record file, N records written (each filled
   with its number), read back from record 1 and checked whole, then closed,
   or with "hold" kept open until "mfile close". */
static void run_records(char *rest) {
  long size = 0, slots = 1, n = 0;
  char word4[8] = "";
  int got_words = sscanf(rest, "%ld %ld %ld %7s", &size, &slots, &n, word4);
  int hold = got_words == 4 && strcmp(word4, "hold") == 0;
  if (got_words < 3 || (got_words == 4 && !hold) || n < 0 || n > 100000) {
    logf_line("mfile: bad statement: %s", rest);
    return;
  }
  if (hold && held_file) {
    logf_line("mfile: a file is held already");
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
    match += record_intact(b, rs, r);
  }
  logf_line("mfile: read %ld records, %ld match", got, match);
  unsigned char *b = NULL;
  rc = QI_SVC(xfer_fn, S_WMREAD)(h, &b, 1);
  logf_line("mfile: at the end %08X", (unsigned)rc);
  int32_t next = 0;
  QI_SVC(note_fn, S_WMNOTE)(h, &next);
  rc = QI_SVC(point_fn, S_WMPOINT)(h, (int32_t)wrote + 2);
  logf_line("mfile: next %d, point n+2 %08X", (int)next, (unsigned)rc);
  if (hold) {
    held_file = h;
    logf_line("mfile: held open");
    return;
  }
  rc = QI_SVC(close_fn, S_WMCLOSE)(h);
  logf_line("mfile: close %08X", (unsigned)rc);
}

/* mfile close: closes the held file. */
static void close_held(void) {
  if (!held_file) {
    logf_line("mfile: no file is held");
    return;
  }
  int rc = QI_SVC(close_fn, S_WMCLOSE)(held_file);
  held_file = NULL;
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
    if (strncmp(rest, "close", 5) == 0 && (rest[5] == 0 || rest[5] == ' ')) close_held();
    else run_records(rest);
  } else if (strcmp(verb, "mbytes") == 0) {
    run_bytes(rest);
  } else if (strcmp(verb, "mstack") == 0) {
    run_stack(rest);
  } else {
    return 0;
  }
  return 1;
}
