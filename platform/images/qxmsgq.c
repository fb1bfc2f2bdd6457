/* The message statements of QELXKERN: mq (message queues and handles),
   tq (a task queue), tmsg (task messages) and runloop (README.md). Queues
   and handles are known by the names the program gives them; a queue's
   name value is the address of the image's copy of its name, so one name
   is one queue. Each statement calls its services through the supervisor
   vector and writes its code and what it received to the log. */
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "image.h"
#include "qxsession.h"
#include "qxmsgq.h"

/* Runs one text statement at a time: splits it into words, turns names into stored ids, calls the
   service through QI_SVC and logs the code it returns. State outlives the statement, so order
   matters: a queue is created before it is opened, a handle is opened before it sends or receives,
   and a reply uses the id that an earlier receive saved. The task queue likewise needs "tq new"
   first. The notice path also changes the vector: it sets a flag and has the session layer refill,
   and that refill calls back into qx_msgq_fill here. */
void logf_line(const char *format, ...); /* qelxkern.c */

/* Slot indexes for QI_SVC. The function type is spelled out at each call, so nothing but that cast
   ties a slot to its argument list. */
enum {
  S_WHCLOSE = 54, S_WHCREAT = 55, S_WHDSTRY = 56, S_WHFIND = 57, S_WHOPEN = 59, S_WHQINFO = 61,
  S_WHRECV = 62, S_WHSEND = 63, S_WHSLCT = 64, S_WHSYNC = 65, S_WHFREE = 67, S_WTGCLR = 164,
  S_WTGPOST = 167, S_WTGWAIT = 171, S_WTINFO = 173, S_WTQADD = 176, S_WTQCRET = 178, S_WTQFWD = 179,
  S_WTQREM = 180, S_WTQSRCH = 181, S_WTRECV = 184, S_WTRECVR = 185, S_WTREG = 186, S_WTRUN = 193,
  S_WTSEND = 194, S_WTUNREG = 207, S_WTNEXT = 210,
};

/* The descriptor handed to both send and receive, so its field order is part of the call. For a
   send, data and len describe the outgoing text. For a receive they go in as the buffer and its
   room, and come back as the message and its length. */
typedef struct { word tag, data, len, flags, reply; } desc;

/* Named queues and handles. A handle keeps the ECB and descriptor of its
   asynchronous operations and the last reply id it received. */
enum { NAMES = 32, BUF = 256 };
/* Queues and handles share this one table, so opening a handle under its queue's name would
   overwrite the queue id. Entries stay for the life of the program. A name must fit in 15
   characters, because find compares the whole name with the stored copy. */
static struct named {
  char name[16];
  word value;       /* queue id or handle */
  /* As used here, word 1 is the completion code and word 2 is nonzero once the ECB is posted. */
  word ecb[5];
  /* Kept here and not on the stack, because an asynchronous receive fills it and buf after the
     statement has returned. */
  desc d;
  char buf[BUF];
  word reply;
  int pending;      /* the ECB belongs to: 1 a receive, 2 a send */
} names[NAMES];

/* An empty name field marks a free entry. The result is NULL when the name is unknown and make is
   0, or when the table is full. Entries do not move, which lets the address of a stored name serve
   as the queue's name value. */
static struct named *find(const char *name, int make) {
  for (int i = 0; i < NAMES; i++)
    if (names[i].name[0] && !strcmp(names[i].name, name)) return &names[i];
  if (!make) return NULL;
  for (int i = 0; i < NAMES; i++)
    if (!names[i].name[0]) {
      snprintf(names[i].name, sizeof names[i].name, "%s", name);
      return &names[i];
    }
  return NULL;
}

/* Matches whole blank-separated words only: "waiting" does not count as "wait". The whole
   statement is searched, operands included. The result is exactly 0 or 1, which the flag shifts in
   mq send rely on. */
static int has(const char *rest, const char *word_) {
  size_t n = strlen(word_);
  for (const char *p = rest; (p = strstr(p, word_)); p += n)
    if ((p == rest || p[-1] == ' ') && (p[n] == 0 || p[n] == ' ')) return 1;
  return 0;
}
/* Base 0 accepts decimal, octal and 0x forms: "size 64" and "size 0x40" both give 64. The default
   applies only when the key is absent; a key followed by no digits gives 0. */
static long number_after(const char *rest, const char *key, long dflt) {
  char k[24];
  snprintf(k, sizeof k, "%s ", key);
  const char *p = strstr(rest, k);
  return p ? strtol(p + strlen(k), NULL, 0) : dflt;
}

/* Returns the code of the wait itself. The code of the finished operation is in ecb[1], and the
   index is dropped because the list has one entry. */
static int ecb_wait(word *ecb) {
  word *list[1] = {ecb};
  int index = 0;
  return QI_SVC(int (*)(int *, int, int, word **), S_WTGWAIT)(&index, 1, 1, list);
}

/* Shared by direct receives and mq await, so both log alike. The text is printed by its length,
   not up to a terminator. With code 0x5006 the descriptor's len is logged as the room needed. */
static void show_received(const char *what, int rc, struct named *h) {
  char extra[64] = "";
  if (rc == 0 && (h->d.flags & 4)) snprintf(extra, sizeof extra, " reply %u", (unsigned)h->d.reply);
  if (rc == 0)
    logf_line("%s: %08X tag %u flags %u%s \"%.*s\"", what, (unsigned)rc, (unsigned)h->d.tag,
              (unsigned)h->d.flags, extra, (int)h->d.len, (const char *)(uintptr_t)h->d.data);
  else if (rc == 0x5006)
    logf_line("%s: %08X needs %u", what, (unsigned)rc, (unsigned)h->d.len);
  else
    logf_line("%s: %08X", what, (unsigned)rc);
  /* Saved outside the descriptor, because the next mq recv clears d.reply before "mq reply" might
     use it. */
  if (rc == 0 && (h->d.flags & 4)) h->reply = h->d.reply;
}

/* ---- The kernel message queue of the shutdown notice ---- */
static word notice_queue, notice_recv;
/* Gates slot 50: while it is 0, a refill leaves that slot alone. */
static int want_notice;

/* Slot 50: "__KERNEL_MSG_HDL" opened for sending (mode 2) gives a send
   handle on the queue of the program's notice statement. */
static int32_t open_kernel_queue(void *reb, int32_t mode, const char *name, int32_t len, word *handle,
                                 word flags) {
  (void)reb;
  (void)flags;
  /* Cleared first, so a refused open leaves the caller with handle 0. */
  if (handle) *handle = 0;
  /* The name is compared by length and bytes, so it needs no terminator. Until the notice
     statement has created its queue, every open is refused with 1. */
  if (len != 16 || memcmp(name, "__KERNEL_MSG_HDL", 16) || mode != 2 || !notice_queue || !handle)
    return 1;
  return QI_SVC(int (*)(word, word *, word, word), S_WHOPEN)(notice_queue, handle, 2, 1);
}

int qx_msgq_fill(word *vec) {
  if (!want_notice) return 0;
  vec[50] = (word)(uintptr_t)open_kernel_queue;
  return 1;
}

static void notice(void) {
  /* Static because its address is the queue's name value and must stay valid as long as the queue. */
  static char qname[] = "__KERNEL_MSG_HDL";
  int rc = 0;
  if (!notice_queue) {
    rc = QI_SVC(int (*)(word, word *, word, word, word, word), S_WHCREAT)((word)(uintptr_t)qname,
                                                                          &notice_queue, 0, 0, 1, 0);
    if (rc == 0) rc = QI_SVC(int (*)(word, word *, word, word), S_WHOPEN)(notice_queue, &notice_recv, 1, 1);
    if (rc) {
      logf_line("mq notice: %08X", (unsigned)rc);
      return;
    }
  }
  /* Must be set before the refill, since qx_msgq_fill tests it during that call. */
  want_notice = 1;
  qx_session_refill();
  logf_line("mq notice: waiting");
  /* A stack buffer is enough here: the receive waits and has no ECB, so it is over before the
     function returns. */
  char buf[16];
  desc d = {0, (word)(uintptr_t)buf, sizeof buf, 0, 0};
  rc = QI_SVC(int (*)(word, desc *, word, word *), S_WHRECV)(notice_recv, &d, 1, NULL);
  logf_line("mq notice: %08X tag %u length %u flags %u", (unsigned)rc, (unsigned)d.tag, (unsigned)d.len,
            (unsigned)d.flags);
}

/* ---- mq ---- */
static void mq(char *rest) {
  char op[16] = "", a[64] = "", b[BUF] = "";
  sscanf(rest, "%15s %63s %255s", op, a, b);
  /* Looked up without creating. Most operations pass 0 for an unknown name and let the service's
     own code reach the log. */
  struct named *n = find(a, 0);
  if (!strcmp(op, "create")) {
    n = find(a, 1);
    /* An anonymous queue passes 0 as its name value, yet its id is still kept under the
       statement's name, so later statements can open it. A full table logs -1 as FFFFFFFF. */
    int rc = n ? QI_SVC(int (*)(word, word *, word, word, word, word), S_WHCREAT)(
                     has(rest, "anonymous") ? 0 : (word)(uintptr_t)n->name, &n->value,
                     (word)number_after(rest, "fixed", 0), (word)number_after(rest, "max", 0), 1,
                     has(rest, "excl") ? 1 : 0)
               : -1;
    logf_line("mq create %s: %08X", a, (unsigned)rc);
  } else if (!strcmp(op, "find")) {
    word id = 0;
    /* An unknown name passes 1, which is not the address of any stored name. */
    int rc = QI_SVC(int (*)(word, word *), S_WHFIND)(n ? (word)(uintptr_t)n->name : 1, &id);
    logf_line("mq find %s: %08X%s", a, (unsigned)rc, rc == 0 && n && id == n->value ? " same queue" : "");
  } else if (!strcmp(op, "open")) {
    /* mq open Q H MODE */
    struct named *h = find(b, 1);
    /* The mode is the fourth word: "open Q H 2" opens for sending. If it is missing, the scan
       leaves 1, a receive handle. */
    long mode = 1;
    sscanf(rest, "%*s %*s %*s %ld", &mode);
    int rc = h ? QI_SVC(int (*)(word, word *, word, word), S_WHOPEN)(n ? n->value : 0, &h->value, (word)mode, 1)
               : -1;
    logf_line("mq open %s: %08X", b, (unsigned)rc);
  } else if (!strcmp(op, "send")) {
    /* mq send H TEXT [urgent] [keep] [reply] [byref] [wait] [ecb] */
    static char text[NAMES][BUF];
    /* Each table entry has its own static text, so the bytes stay in place after the statement
       returns; the next send on the same handle overwrites them. */
    char *t = n ? text[n - names] : text[0];
    snprintf(t, BUF, "%s", b);
    /* The options become bits: keep 1, urgent 2, reply 4, byref 8. "urgent reply" gives 2 | 4 = 6. */
    desc d = {(word)number_after(rest, "tag", 1), (word)(uintptr_t)t, (word)strlen(t),
              (word)(has(rest, "keep") | has(rest, "urgent") << 1 | has(rest, "reply") << 2 |
                     has(rest, "byref") << 3),
              0};
    /* A lone "-" sends an empty message. */
    if (!strcmp(b, "-")) d.len = 0;
    int ecb = has(rest, "ecb");
    /* The ECB is cleared before the send; clearing it afterwards could wipe out a completion
       already posted. pending tells mq await how to show the result. */
    if (n && ecb) QI_SVC(int (*)(word *), S_WTGCLR)(n->ecb), n->pending = 2;
    int rc = QI_SVC(int (*)(word, desc *, word, word *), S_WHSEND)(n ? n->value : 0, &d,
                                                                   has(rest, "wait") ? 1 : 0,
                                                                   n && ecb ? n->ecb : NULL);
    logf_line("mq send %s: %08X", a, (unsigned)rc);
  } else if (!strcmp(op, "recv")) {
    /* mq recv H [wait] [trunc] [size N] [alloc] [ecb] */
    if (!n) {
      logf_line("mq recv %s: no such handle", a);
      return;
    }
    n->d.tag = n->d.flags = n->d.reply = 0;
    /* With alloc the address goes in as 0 and the service supplies the storage, which is freed
       below. */
    n->d.data = has(rest, "alloc") ? 0 : (word)(uintptr_t)n->buf;
    n->d.len = (word)number_after(rest, "size", BUF);
    int ecb = has(rest, "ecb");
    if (ecb) QI_SVC(int (*)(word *), S_WTGCLR)(n->ecb), n->pending = 1;
    word flags = (has(rest, "wait") ? 1 : 0) | (has(rest, "trunc") ? 2 : 0);
    int rc = QI_SVC(int (*)(word, desc *, word, word *), S_WHRECV)(n->value, &n->d, flags, ecb ? n->ecb : NULL);
    char what[40];
    snprintf(what, sizeof what, "mq recv %s", a);
    /* Accepted but not yet posted: the descriptor holds no message, so showing it is left to mq
       await. If the ECB is already posted, the message is shown at once. */
    if (ecb && rc == 0 && !n->ecb[2]) {
      logf_line("%s: %08X pending", what, (unsigned)rc);
      return;
    }
    show_received(what, rc, n);
    /* Freed only after show_received, which prints from this storage. */
    if (rc == 0 && has(rest, "alloc") && n->d.data) {
      int frc = QI_SVC(int (*)(word, void *, word), S_WHFREE)(n->value, (void *)(uintptr_t)n->d.data, n->d.len);
      logf_line("mq free %s: %08X", a, (unsigned)frc);
    }
  } else if (!strcmp(op, "await")) {
    /* mq await H: waits for the ECB of the handle's last asynchronous send
       or receive, and shows its code and what a receive brought */
    if (!n) return;
    /* Two codes are involved: rc tells whether the wait worked, ecb[1] how the operation ended.
       For a receive, ecb[1] takes the place of the direct call's code. */
    int rc = ecb_wait(n->ecb);
    char what[40];
    snprintf(what, sizeof what, "mq await %s", a);
    if (rc) logf_line("%s: wait %08X", what, (unsigned)rc);
    else if (n->pending == 1) show_received(what, (int)n->ecb[1], n);
    else logf_line("%s: posted %08X", what, (unsigned)n->ecb[1]);
  } else if (!strcmp(op, "reply")) {
    /* mq reply H CODE: answers the last reply id received on H */
    int rc = QI_SVC(int (*)(word, word, word), S_WHSYNC)(n ? n->value : 0, n ? n->reply : 0,
                                                         (word)strtoul(b, NULL, 16));
    logf_line("mq reply %s: %08X", a, (unsigned)rc);
  } else if (!strcmp(op, "select")) {
    /* mq select H1,H2,... [all] [wait] */
    word hv[8];
    char *names_[8];
    int k = 0;
    /* strtok cuts the list inside a, so names_ points into that buffer. At most eight handles are
       taken, and an unknown name goes in as 0. */
    for (char *p = strtok(a, ","); p && k < 8; p = strtok(NULL, ",")) {
      struct named *x = find(p, 0);
      names_[k] = p;
      hv[k++] = x ? x->value : 0;
    }
    word flags = (has(rest, "wait") ? 1 : 0) | (has(rest, "all") ? 4 : 0);
    int rc = QI_SVC(int (*)(word, word *, word, word *), S_WHSLCT)((word)k, hv, flags, NULL);
    char line[256];
    int len = snprintf(line, sizeof line, "mq select: %08X", (unsigned)rc);
    /* hv is read back after the call, and an entry that is 0 prints as "-": for H1,H2 with only
       the first left nonzero the line ends " H1 -". The length test keeps the remaining room from
       going negative, as snprintf returns the untruncated length. */
    for (int i = 0; i < k && len < (int)sizeof line; i++)
      len += snprintf(line + len, sizeof line - len, " %s", hv[i] ? names_[i] : "-");
    logf_line("%s", line);
  } else if (!strcmp(op, "close")) {
    /* The table keeps the old value after a close or destroy, so a later statement still passes it
       to the service. */
    int rc = QI_SVC(int (*)(word), S_WHCLOSE)(n ? n->value : 0);
    logf_line("mq close %s: %08X", a, (unsigned)rc);
  } else if (!strcmp(op, "destroy")) {
    int rc = QI_SVC(int (*)(word), S_WHDSTRY)(n ? n->value : 0);
    logf_line("mq destroy %s: %08X", a, (unsigned)rc);
  } else if (!strcmp(op, "info")) {
    /* Zeroed so that a failed call logs zeros and not stack contents. */
    word info[6] = {0};
    int rc = QI_SVC(int (*)(word, word *), S_WHQINFO)(n ? n->value : 0, info);
    logf_line("mq info %s: %08X fixed %u max %u messages %u senders %u receivers %u", a, (unsigned)rc,
              (unsigned)info[1], (unsigned)info[2], (unsigned)info[3], (unsigned)info[4],
              (unsigned)info[5]);
  } else if (!strcmp(op, "notice")) {
    notice();
  } else {
    logf_line("mq: unknown operation %s", op);
  }
}

/* ---- tq: one task queue of numbered elements ---- */
typedef struct elem { struct elem *next, *prev; void *owner; word n; } elem;
static word tqhdr[6];
/* Static because the queue links the elements themselves, not copies of them. */
static elem elems[64];
/* Counts elements handed out, not those still queued: a taken element's place is reused only after
   "tq new". */
static int nelems;

static void tq(char *rest) {
  char op[16] = "";
  sscanf(rest, "%15s", op);
  /* Relies on rest starting with the operation, without leading blanks. */
  char *args = rest + strlen(op);
  if (!strcmp(op, "new")) {
    word user = 0;
    nelems = 0;
    int rc = QI_SVC(int (*)(word *, word *, word), S_WTQCRET)(tqhdr, &user, has(rest, "lifo"));
    logf_line("tq new: %08X", (unsigned)rc);
  } else if (!strcmp(op, "add")) {
    char line[256];
    int len = snprintf(line, sizeof line, "tq add:");
    for (char *p = strtok(args, " "); p && nelems < 64; p = strtok(NULL, " ")) {
      elem *e = &elems[nelems++];
      e->n = (word)strtoul(p, NULL, 0);
      int rc = QI_SVC(int (*)(word *, elem *), S_WTQADD)(tqhdr, e);
      len += snprintf(line + len, sizeof line - len, " %08X", (unsigned)rc);
    }
    logf_line("%s", line);
  } else if (!strcmp(op, "list")) {
    char line[512];
    int len = snprintf(line, sizeof line, "tq list:");
    elem *c = NULL;
    int rc;
    /* The cursor starts at NULL for the first element and each call moves it on until the code is
       nonzero. Stopping at 480 leaves 32 bytes, enough for a blank, ten digits and the terminator;
       a list cut short this way ends with code 0. */
    while ((rc = QI_SVC(int (*)(word *, elem **), S_WTQFWD)(tqhdr, &c)) == 0 && len < 480)
      len += snprintf(line + len, sizeof line - len, " %u", (unsigned)c->n);
    logf_line("%s end %08X", line, (unsigned)rc);
  } else if (!strcmp(op, "take")) {
    /* tq take [N]: the first element, or element N */
    long n = strtol(args, NULL, 0);
    elem *c = NULL;
    /* Without a positive number the cursor stays NULL, which asks for the first element. With
       duplicates the last one added wins: after adding 5, 7, 5, "take 5" picks the third. */
    for (int i = 0; n > 0 && i < nelems; i++)
      if (elems[i].n == (word)n) c = &elems[i];
    int rc = QI_SVC(int (*)(word *, elem **), S_WTQREM)(tqhdr, &c);
    if (rc == 0) logf_line("tq take: %08X %u", (unsigned)rc, (unsigned)c->n);
    else logf_line("tq take: %08X", (unsigned)rc);
  } else if (!strcmp(op, "find")) {
    /* tq find FLAGS N: the first element whose number relates to N */
    word flags = 0, key = 0;
    sscanf(args, "%u %u", &flags, &key);
    /* The search is given bytes, so key and elements are put high byte first, which makes byte
       order agree with numeric order. 258 becomes 00 00 01 02 and 3 becomes 00 00 00 03; low byte
       first, 02 01 00 00 would sort below 03 00 00 00. */
    uint8_t k[4] = {(uint8_t)(key >> 24), (uint8_t)(key >> 16), (uint8_t)(key >> 8), (uint8_t)key};
    for (int i = 0; i < nelems; i++) {
      /* Copied first, because b points at the same storage and the writes would destroy the
         number. */
      word v = elems[i].n;
      uint8_t *b = (uint8_t *)&elems[i].n;
      b[0] = (uint8_t)(v >> 24), b[1] = (uint8_t)(v >> 16), b[2] = (uint8_t)(v >> 8), b[3] = (uint8_t)v;
    }
    elem *c = NULL;
    int rc = QI_SVC(int (*)(word *, elem **, word, word, const void *, word), S_WTQSRCH)(
        tqhdr, &c, flags, (word)offsetof(elem, n), k, 4);
    /* Undone whatever the search returned, and before c->n is printed; leaving early would keep
       the numbers swapped for list and take. */
    for (int i = 0; i < nelems; i++) {
      uint8_t *b = (uint8_t *)&elems[i].n;
      elems[i].n = (word)b[0] << 24 | (word)b[1] << 16 | (word)b[2] << 8 | b[3];
    }
    if (rc == 0) logf_line("tq find: %08X %u", (unsigned)rc, (unsigned)c->n);
    else logf_line("tq find: %08X", (unsigned)rc);
  } else {
    logf_line("tq: unknown operation %s", op);
  }
}

/* ---- tmsg: task messages ---- */
static word task_named(const char *name) {
  if (!strcmp(name, "self")) return 1;
  /* Walks the tasks from 0 until the service returns 0, skipping those whose information cannot be
     read. The lengths must agree before the bytes are compared, so "AB" does not match "ABC". The
     result is 0 when no task has the name. */
  for (word t = QI_SVC(word (*)(word), S_WTNEXT)(0); t; t = QI_SVC(word (*)(word), S_WTNEXT)(t)) {
    word info[11];
    if (QI_SVC(int (*)(word, word *), S_WTINFO)(t, info)) continue;
    if (strlen(name) == info[1] && !memcmp(name, (const char *)(uintptr_t)info[0], info[1])) return t;
  }
  return 0;
}
static void task_name(word t, char out[9]) {
  /* Takes eight bytes at offset 4 of the task's block. The loop below trims trailing blanks, so
     "MAIN    " becomes "MAIN"; sender 0 gives "?". */
  memcpy(out, t ? (const char *)(uintptr_t)(t + 4) : "?       ", 8);
  out[8] = 0;
  for (int i = 7; i >= 0 && out[i] == ' '; i--) out[i] = 0;
}

static void tmsg(char *rest) {
  char op[16] = "", who[32] = "", text[BUF] = "";
  sscanf(rest, "%15s %31s %255s", op, who, text);
  if (!strcmp(op, "send")) {
    /* An unknown task is sent to as 0xFFFFFFF0, so the service is still called and its code
       logged. */
    word t = task_named(who);
    int rc = QI_SVC(int (*)(word, const void *, word), S_WTSEND)(t ? t : 0xFFFFFFF0u, text, (word)strlen(text));
    logf_line("tmsg send %s: %08X", who, (unsigned)rc);
  } else if (!strcmp(op, "recv")) {
    word sender = 0, len = 0;
    void *data = NULL;
    int rc = QI_SVC(int (*)(word *, void **, word *), S_WTRECV)(&sender, &data, &len);
    if (rc) {
      logf_line("tmsg recv: %08X", (unsigned)rc);
      return;
    }
    char name[9];
    task_name(sender, name);
    logf_line("tmsg recv: %08X from %s \"%.*s\"", (unsigned)rc, name, (int)len, (const char *)data);
    /* The text is logged before this removal, because data points to storage that the receive
       supplied. */
    rc = QI_SVC(int (*)(void), S_WTRECVR)();
    logf_line("tmsg remove: %08X", (unsigned)rc);
  } else {
    logf_line("tmsg: unknown operation %s", op);
  }
}

/* ---- runloop P1,P2,...: one ECB a priority, all posted, then wtrun ---- */
static word rl_ecb[8][5];
static int rl_n;
/* Called from wtrun with the priority that was registered as its argument. It clears and
   unregisters its ECB so that the same post is not handled again. */
static void rl_handler(word arg, word *ecb) {
  logf_line("runloop: handler priority %u", (unsigned)arg);
  QI_SVC(int (*)(word *), S_WTGCLR)(ecb);
  QI_SVC(int (*)(word, word *), S_WTUNREG)(1, ecb);
}
static void runloop(char *rest) {
  rl_n = 0;
  /* Clears the ECBs of an earlier runloop, so that none is registered as already posted. */
  memset(rl_ecb, 0, sizeof rl_ecb);
  char line[256];
  int len = snprintf(line, sizeof line, "runloop: registered");
  for (char *p = strtok(rest, ", "); p && rl_n < 8; p = strtok(NULL, ", ")) {
    word pri = (word)strtoul(p, NULL, 0);
    /* pri goes in twice, once as the priority and once as the handler's argument, so the log shows
       the order of dispatch. */
    int rc = QI_SVC(int (*)(word, word *, word, word, void (*)(word, word *)), S_WTREG)(
        1, rl_ecb[rl_n], pri, pri, rl_handler);
    len += snprintf(line + len, sizeof line - len, " %08X", (unsigned)rc);
    rl_n++;
  }
  logf_line("%s", line);
  /* Posted only once all are registered, so every ECB is ready when wtrun starts and priority can
     decide the order. */
  for (int i = 0; i < rl_n; i++) QI_SVC(int (*)(word *, word), S_WTGPOST)(rl_ecb[i], 0);
  int rc = QI_SVC(int (*)(void), S_WTRUN)();
  /* Covers ECBs whose handler did not run. The codes are ignored, since the handler has already
     unregistered the others. */
  for (int i = 0; i < rl_n; i++) QI_SVC(int (*)(word, word *), S_WTUNREG)(1, rl_ecb[i]);
  logf_line("runloop: wtrun %08X", (unsigned)rc);
}

/* Answers 1 even when the operation is unknown or fails; the log carries the outcome. tq and
   runloop cut rest up with strtok, so the caller cannot count on it afterwards. */
int qx_msgq(const char *verb, char *rest) {
  if (!strcmp(verb, "mq")) mq(rest);
  else if (!strcmp(verb, "tq")) tq(rest);
  else if (!strcmp(verb, "tmsg")) tmsg(rest);
  else if (!strcmp(verb, "runloop")) runloop(rest);
  else return 0;
  return 1;
}
