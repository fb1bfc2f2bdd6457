// Supervisor: process start, global control block, kernel-library bridge,
// start-up and shut-down, service vectors and images, return codes: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"
#include "zn.h"

// ---- Process start, the kernel thread and the global control block ----

// ---- end of process start ----

// ---- Atomic operations and kernel-side services ----

// ---- end of atomic operations ----

// ---- Return-code lists ----
// Every task keeps a list of the codes its services recorded (wradle), each
// with the message inserts that were set just before (wrmksub). Entries share
// reference-counted insert blocks; frames ("WRFL") carry a list from one task
// to another, for instance with an event post. A held list (hold flag 1)
// ignores wrmksub and wradle.
struct WTTCB;
struct WMPOOL;
struct WTREB;

// Return codes of the lists.
enum : uint32_t {
  WR_NOENTRY = 0x801u,       // note: no such entry or insert
  WR_EMPTY = 0x4001u,        // note: empty list
  WR_REUSED = 0x4002u,       // note: an entry was reused because the list or frame was full
  WR_NOTFRAME = 0x80004003u, // not a frame
};

// The return-code block (GCB word 38), in the block's own private pool.
struct WR_GCB {
  WMPOOL *statepool;  // 0 task states (fixed elements, 50 at first, 25 more)
  WMPOOL *pool;       // 1 private pool of the block and of every insert block
  void *nls;                 // 2 the kernel library's language object
  void *outconv;             // 3 the session's output converter
  void *registry[2];         // 4-5 the journal registry objects (message, registration)
  void *dumprtn;             // 6 the routine that moves journal lines into the list
};
static_assert(sizeof(WR_GCB) == 7 * 4 && offsetof(WR_GCB, registry) == 16 &&
              offsetof(WR_GCB, dumprtn) == 24);

// The words of an entry that readers get (wrgtlet, wrgtlef): entry words 4 to 11.
struct WR_ENTINFO {
  word inslen;     // 4 length of the insert data in bytes
  word insblk;     // 5 address of the insert block, 0 without inserts
  int32_t index;   // 6 index in the list (the oldest 0, each next one higher)
  word code;       // 7 the return code
  word extra[4];   // 8-11 copied along with the entry
};
static_assert(sizeof(WR_ENTINFO) == 8 * 4);

// One entry, 12 words: in a circular doubly linked list reached through its
// oldest entry; spares are linked through word 0.
struct WR_ENTRY {
  WR_ENTRY *next;       // 0
  WR_ENTRY *prev;       // 1
  word blksize;         // 2 size of the insert block in bytes
  word *count;          // 3 address of the insert block's reference count
  WR_ENTINFO info;      // 4-11
};
static_assert(sizeof(WR_ENTRY) == 48 && offsetof(WR_ENTRY, count) == 12 &&
              offsetof(WR_ENTRY, info) == 16);

// A task's return-code state, hung from its task block.
struct WR_TASK {
  word hold;            // 0 1 while recording is held or a list service works on the list
  word unused;          // 1
  WR_ENTRY *current;    // 2 where wrmksub puts inserts; its index is the last index + 1
  WR_ENTRY *list;       // 3 the list, through its oldest entry
  WR_ENTRY *spares;     // 4 spare entries
};
static_assert(sizeof(WR_TASK) == 20);

// A frame, in the pool of a run environment and chained from its resource slot 3.
struct WRFL {
  char eye[4];          // 0 "WRFL"
  WRFL *next;           // 1 next frame of the same run environment
  WTREB *reb;           // 2 owning run environment
  WMPOOL *pool;  // 3 pool of the frame and its entries
  WR_ENTRY *list;       // 4 the entries, through the oldest
  WR_ENTRY *spares;     // 5 spare entries
  int32_t capacity;     // 6 spares kept when emptied (at least 3)
};
static_assert(sizeof(WRFL) == 28 && offsetof(WRFL, capacity) == 24);

static inline WR_GCB *wr_gcb() { return qp<WR_GCB>(v_global_gcb_anchor[GCB_WRGCB]); }

extern "C" {
// Services (supervisor vector slots in the comments).
wrcode wrmksub(int n, ...);                                   // 144: n pairs (address, length)
void wradle(wrcode code);                                     // 132
int wrholds(int mode);                                        // 140: 0/1 set, 2 query
wrcode wrgtlet(int32_t i, WR_ENTINFO **out);                  // 138
wrcode wrlstlt(int32_t *last);                                // 143
wrcode wrgtsub(const WR_ENTINFO *entry, int32_t k, const void **addr, int32_t *len);  // 139
wrcode wrinlf(WRFL **out, int32_t capacity, WTREB *reb);      // 141
wrcode wrclrlf(WRFL *frame);                                  // 134
wrcode wrfrlf(WRFL *frame);                                   // 136
wrcode wrcpl(wrcode code, WRFL *frame);                       // 135
wrcode wrgtlef(WRFL *frame, int32_t i, WR_ENTINFO **out);     // 137
wrcode wrlstlf(WRFL *frame, int32_t *last);                   // 142
wrcode wrcatlt(WRFL *frame);                                  // 133
wrcode wrrepl(WRFL *frame, wrcode *code);                     // 145
wrcode wrtcpl(word task);                                     // 146: task id, 1 the running task

// Start-up, shut-down and the task and environment ends.
wrcode wrinit(void);
void wrterm(void);
wrcode wrtinit(WTTCB *task);
void wrtterm(WTTCB *task);
void wrrterm(WTREB *reb);
void wrfretl(WTTCB *task);
wrcode wrgette(WTTCB *task, WR_ENTRY **out);
wrcode cpyle(const WR_ENTRY *entry, wrcode code, WRFL *frame);
}

// ---- end of return-code lists ----
