// Task manager: blocks and services.
//
// Tasks run one at a time under the run token. A task is a task control
// block (WTTCB) whose address is its id; the id 1 names the running task in
// every service. Run environments (WTREB) are named scopes with a pool and
// keyed resource slots. Events (WTECB) are the only waiting primitive; task
// semaphores (WTSEM) serialise tasks over shared blocks.
#pragma once
#include "qel.h"
#include "gcb.h"
#include "zn.h"
#include <pthread.h>

// ---- Return codes of component 6 (tasks) ----
inline constexpr wrcode WTEAHERR = wrcode(0x80003002u);  // misuse reported through the error reporter
inline constexpr wrcode WTEPRDIE = wrcode(0x8000300Cu);  // deleted because the parent was deleted with code 0
inline constexpr wrcode WTEPRERR = wrcode(0x80003029u);  // deleted because the parent was deleted with a code
inline constexpr wrcode WTEGBUSY = wrcode(0x80003013u);  // ECB already has a waiting task
inline constexpr wrcode WTENOTSK = wrcode(0x80003014u);  // no such task (creation, merge)
inline constexpr wrcode WTSBDTSK = wrcode(0x8000301Eu);  // bad task id, or task already finished
inline constexpr wrcode WTSDELET = wrcode(0x8000301Fu);  // delete the task (handler answer)
inline constexpr wrcode WTWISPST = wrcode(0x3007u);  // ECB is posted
inline constexpr wrcode WTSEMDEL = wrcode(0x3010u);  // semaphore status: previous holder was deleted
inline constexpr wrcode WTSEMBSY = wrcode(0x3023u);  // no-wait semaphore request refused
inline constexpr wrcode WTSEMRTY = wrcode(0x3032u);  // internal: semaphore waiter woken without a grant
// Codes of the out-of-resources dialogue with the display task.
inline constexpr wrcode WTWNORSC = wrcode(0x300Au);  // post code of a request: out of resources
inline constexpr wrcode WTSEMXME = wrcode(0x302Eu);  // held exclusively by the task
inline constexpr wrcode WTSEMSME = wrcode(0x302Fu);  // held shared by the task
inline constexpr wrcode WTSEMXOT = wrcode(0x3030u);  // held exclusively by another task
inline constexpr wrcode WTSEMSOT = wrcode(0x3031u);  // held shared by other tasks

// ---- Task states ----
enum : word {
  WT_NOT_INIT = 0, WT_WAITING = 1, WT_READY = 2, WT_RUNNING = 3,
  WT_DELETE = 4, WT_RUNSIG = 5, WT_ZOMBIE = 6, WT_SPLIT = 7,
};

// Class flags, creation flags, deferred, request and end flags of the TCB.
enum : word {
  WTC_ALL = 0x4000, WTC_SYSTEM = 4, WTC_SIGPEND = 0x400,
  WTCR_LEADER = 0x100, WTCR_SYSTEM = 0x200,
  WTD_DELETE = 1, WTD_MERGE = 8,
  WTQ_FLAG = 1, WTQ_AGAIN = 4, WTQ_WORKTASK = 8, WTQ_OTHER = 16,
  WTE_ENDS = 1, WTE_NEVER = 2,
};

// Dispatch masks, TGCB flags.
enum : word {
  WT_MASK_NORMAL = 0x4000, WT_MASK_SUPPRESS = 1028,
  WTG_THREADS = 0x10, WTG_INITED = 0x40, WTG_TSLICE = 0x2000, WTG_EVWORK = 0x4000,
  WTG_HOSTREB = 0x8000000, WTG_CRASHING = 0x800000,  // a crash is in progress (the crash road's)
};

enum : int { WT_NPRI = 10, WT_NSIGS = 21, WT_NLCB = 8, WT_FULLNAME_INLINE = 32 };

// ---- Event control block: 20 bytes owned by the caller ----
struct WTTCB;
struct WRFL;
struct WTECB {
  WTTCB *waiter;  // waiting task (WT_SELF: the running task), null for none
  word code;      // code of the last post
  word posted;    // non-zero once posted
  WRFL *frame;    // linked return-code frame, null for none
  word flags;     // low 4 bits from the descriptor; bits 0, 28, 29, 30, 31 below
};
// The task id 1 in a task word: the running task.
static WTTCB *const WT_SELF = reinterpret_cast<WTTCB *>(uintptr_t(1));
static_assert(sizeof(WTECB) == 20);
enum : word {
  WTF_RUNLOOP = 1u, WTF_ASYNC = 1u << 28, WTF_EVTASK = 1u << 29,
  WTF_LONG = 1u << 30, WTF_FRAME = 1u << 31,
};
struct WTREB;
struct WTTCB;
// ECB descriptor of wtginit: flags, and the run environment of a linked
// frame (null: the running task's current one).
struct WTECBDSC { int32_t flags; WTREB *frameparm; };

// External post record prepared by wtforev for a party outside the tasks.
struct WTXPOST {
  word zero;
  WTECB *ecb;
  int (*post)(WTXPOST *rec, WTECB *ecb, int code);  // vtextpst
};
static_assert(sizeof(WTXPOST) == 12);

// ---- Task semaphore: three words owned by its user ----
enum : word { WTSEM_MAGIC = 69440086u };  // 0x04239256
struct WTSHR;
struct WTTCB;
struct WTSEM {
  word magic;
  word status;    // returned to every grant; WTSEMDEL after a deleted holder
  WTSHR *master;  // master holder record while held or awaited
};
static_assert(sizeof(WTSEM) == 12);

// Holder record: nine words; records are never freed.
struct WTSHR {
  WTSHR *freelink;  // free list (GCB word 72)
  WTSHR *alllink;   // list of all records (GCB word 73)
  WTSHR *master;    // itself for a master, else the master
  WTTCB *holder;    // holder task, null for none
  WTSEM *sem;       // the semaphore
  WTTCB *firstw;    // first waiting task (master only)
  WTTCB *lastw;     // last waiting task
  word compat;      // 2 while all holders are shared
  word count;       // holders (master)
};
static_assert(sizeof(WTSHR) == 36);
enum : word { WTSEM_NOWAIT = 1, WTSEM_SHARED = 2 };

// ---- Usage record (statistics), part of every TCB and of the TGCB ----
struct WTUSAGE {
  double start;
  word elapsedms;
  word counters[7];
  word mem, memmax;
  word ucpu, scpu;
  word elapsed;
  word dispatches;
  word stacksize, stackused, stackmargin;
  word countersmode;
  word baseline;
  word statmode;
};
static_assert(sizeof(WTUSAGE) == 88);

// Task-condition node {next, previous, task} and list head {first, last}.
// The head lines up with a node's {next, previous}: the list is circular
// with the head as its sentinel.
struct WTCNODE { WTCNODE *next, *prev; WTTCB *task; };
struct WTCOND { WTCNODE *first, *last; };

struct WMPOOL;
struct WTRCLN;
struct IDB;
typedef void (*wt_exit_fn)(word code, word task);
typedef void (*wt_entry_fn)(word arg1, word arg2);
typedef void (*wtr_cleanup_fn)(WTREB *reb, word key);
typedef void (*wtr_exit_fn)(WTREB *reb);

// Host area of a task: the vehicle's own storage (user context or thread).
enum : int { WT_HOSTAREA = 512 };

// ---- Task control block ----
struct WTTCB {
  word self;                 // 0: task id
  char name[8];              // 1-2
  word noyield;              // 3
  WMPOOL *heappool;          // 4
  word sigcount;             // 5: pending task-signal count
  word deferred;             // 6: WTD_*
  void *mrstack;             // 7: mark/release stack
  int32_t hold;              // 8
  word *lcbtab;              // 9: local-block table
  struct WTSIGE *siglist;    // 10: pending task signals, newest first
  word priority;             // 11
  int32_t hold2;             // 12
  WTREB *curreb;             // 13
  word cur_root;             // 14: code generator's current root
  WTREB *prevreb;            // 15
  word runloopcnt;           // 16
  word classflags;           // 17
  WTTCB *rqlink;             // 18: run-queue link
  WTTCB *parent, *child, *sibling;  // 19-21
  WTTCB *ringnext, *ringprev;       // 22-23
  WTREB *firstreb;           // 24
  WTTCB *leader;             // 25
  word state;                // 26
  word seq;                  // 27
  char *stackbase;           // 28: lowest address of the stack
  word stacksize;            // 29
  void *ctx;                 // 30: user context (in the host area)
  word thread;               // 31: pthread_t of the task's thread
  pthread_cond_t *cond;      // 32: condition variable (in the host area)
  WTUSAGE usage;             // 33-54
  WTECB **wlist;             // 55: wait set: the ECB list,
  word wneed, wposted, wlen; // 56-58: needed, posted, list length
  WTECB *startecb, *endecb;  // 59-60
  WTECB ownecb;              // 61-65
  double tdeadline;          // 66-67: timer
  word tarmed;               // 68
  WTTCB *tnext;              // 69: next armed timer
  WTECB *tecb;               // 70
  uint8_t *modtab;           // 71: per-module byte table
  word arg1, arg2;           // 72-73
  wt_entry_fn entry;         // 74
  wt_exit_fn exit1;          // 75
  struct WTHSENT *hstab;     // 76: handler-stack table (21 entries, from the heap pool)
  word resume, resumecode;   // 77-78
  word msghead, msgtail;     // 79-80
  word msganchor;            // 81
  word delcode;              // 82
  char *fullname;            // 83
  word fulllen;              // 84
  IDB *image;                // 85
  word rlrecs;               // 86
  word rlready[10];          // 87-96
  wt_exit_fn exit2;          // 97
  word delstage;             // 98: 0, 1, 2, 4, 5
  WTTCB *dellink;            // 99
  word identity;             // 100
  word endflags;             // 101
  struct WTSIGE *sigdone;    // 102: processed task signals, to give back
  word subst;                // 103: substitute-task word
  WTCNODE cnode;             // 104-106
  word tbrecov;              // 107
  word savedpri;             // 108
  word fillmark;             // 109
  struct WTSIGE *sigsent;    // 110: entries this task sent and waits for
  void *recovery;            // 111: recovery buffer (sigjmp_buf in vvtentr's frame)
  word nestfault;            // 112
  word waitflavour;          // 113: 0, 8192, 16384
  double usagets;            // 114-115
  word reqflags;             // 116
  word cntlcwait;            // 117
  word pollwatch;            // 118
  WTSHR *swrec;              // 119: semaphore wait: the holder record waited on,
  word swmode;               // 120: the mode asked for,
  WTTCB *swnext, *swprev;    // 121-122: the next and previous waiter
  WTTCB *zombielink;         // 123
  WTSEM delsem;              // 124-126
  WTTCB *delwatched;         // 127
  word delcount;             // 128
  word usageblk;             // 129
  word tbreq;                // 130
  word recarmed;             // 131
  int32_t memdeficit;        // 132: memory deficit of failed requests
  void *stackblock;          // 133: the stack block as allocated
  word poollist[4];          // 134-137: pool list {first, bytes held, peak, mark}
  word lcb[WT_NLCB];         // 138-145: local-block table
  word rlwait;               // 146: waiting in its run loop (vtrunwt)
  word hstack[WT_NSIGS - 6]; // 147-161: spare (the handler-stack table is hstab's; the
                             // local-block table runs on into its first words)
  word gcounters[5];         // 162-166: the kernel library's global counters at the step's start
  char namebuf[WT_FULLNAME_INLINE];  // 167-174
  uint8_t modbytes[524];     // 175-305: one byte per module (522 used)
  uint8_t host[WT_HOSTAREA]; // 306-433: user context or condition variable
};
static_assert(offsetof(WTTCB, state) == 26 * 4 && offsetof(WTTCB, usage) == 33 * 4 &&
              offsetof(WTTCB, wlist) == 55 * 4 && offsetof(WTTCB, ownecb) == 61 * 4 &&
              offsetof(WTTCB, modtab) == 71 * 4 && offsetof(WTTCB, delstage) == 98 * 4 &&
              offsetof(WTTCB, reqflags) == 116 * 4 && offsetof(WTTCB, delsem) == 124 * 4 &&
              offsetof(WTTCB, memdeficit) == 132 * 4 && offsetof(WTTCB, poollist) == 134 * 4 &&
              offsetof(WTTCB, lcb) == 138 * 4 && offsetof(WTTCB, modbytes) == 175 * 4 &&
              offsetof(WTTCB, host) == 306 * 4);
static_assert(sizeof(WTTCB) == 434 * 4);
// Local-block table entries: 0 the WORKTASK's current request, 2 the pool
// list, 3 the return-code state (the task's return-code anchor), 4 the
// external-I/O task block.
enum : int { WT_LCB_WORKREQ = 0, WT_LCB_POOLS = 2, WT_LCB_RETCODES = 3, WT_LCB_EXTIO = 4 };

// ---- Run environment block ----
enum : int { WTR_SLOTS0 = 49, WTR_NARRAYS = 4, WTR_FIRSTSIZE = 25 };
enum : word {
  WTR_POOL256 = 0x80, WTR_SHARE = 0x100, WTR_ROOT = 0x200, WTR_ANCHOR = 0x400,
  WTR_INPARENT = 0x1000,
};
// Fixed resource keys of the subsystems.
enum : word {
  WTK_POOLS = 1, WTK_MSGLIB = 2, WTK_FRAMES = 3, WTK_IMAGES = 4, WTK_EXTIO = 6,
  WTK_WMSNAP = 14, WTK_MEMFILES = 35,
};
struct WTREB {
  char name[8];              // 0-1
  WTREB *parent;             // 2
  WTREB *root;               // 3
  WTREB *anchor;             // 4
  WTTCB *owner;              // 5: owner task
  WMPOOL *pool;              // 6
  word *arrays[5];           // 7-11: slot arrays 0 (inline) to 4
  char *fullname;            // 12
  word fulllen;              // 13
  word flags;                // 14
  WTREB *next, *prev;        // 15-16: owner task's REB list
  WTREB *parent2, *child, *sibling;  // 17-19
  word id;                   // 20
  word narrays;              // 21
  word keylimit;             // 22
  word nextkey;              // 23
  word nextsize;             // 24
  WTRCLN *hiclean;           // 25: clean-ups of keys above 48,
  word hicount;              // 26: their count
  WTRCLN *loclean;           // 27: clean-ups of keys 0-48,
  word locount;              // 28: their count
  wtr_exit_fn exitrtn;       // 29
  word identity;             // 30
  word slots0[WTR_SLOTS0];   // 31-79
  word poolchain[4];         // 80-83: pool list, last word 0x40000000
  char fname[12];            // 84-86: full name; longer names run on past the end
};
static_assert(offsetof(WTREB, slots0) == 31 * 4 && offsetof(WTREB, poolchain) == 80 * 4);
static_assert(sizeof(WTREB) == 87 * 4);
struct WTRCLN { WTRCLN *next; word key; wtr_cleanup_fn routine; };  // clean-up record

// The slot of a key: a fixed key in array 0, a dynamic key (array << 16 | index).
static inline word *wtrslot(WTREB *r, word key) {
  word a = key >> 16;
  word *arr = a == 0 ? r->slots0 : r->arrays[a];
  return arr ? &arr[key & 0xFFFF] : nullptr;
}

// ---- Task signals, timers, descriptor waits, split and the work task ----
struct WTSIGE;
struct WTWORKCB;
struct WTTGSIG {
  WTSIGE *sigfree;           // free task-signal entries
  word fprec[7];             // FPSYNC: the record of the synchronised fault,
  int32_t fpcount;           // its count word (3 recorded; -1 lets the next fault through)
  word splitcount;           // tasks split now (guarded by the task-manager mutex)
  WTWORKCB *work;            // the work task's control block, null while none is published
  word childcheck;           // set by the idle task after a full idle wait: reap children
  word deadrounds;           // idle rounds that found a deadlock
  word deadoverride;         // deadlock override word
  WTECB idleecb;             // the idle task's ECB (its wake-up pipe's read end)
  struct WTCBNODE *cblist;   // deferred callbacks the event task runs (vtaddcb)
};

// ---- Host signals: shutdown requests, attention, the emulated Ctrl-C ----
// The words the host signal handlers set and the event task acts on. The
// handlers run inside a signal handler: they only set these words (atomic
// where another thread reads them) and wake the idle or the event task.
struct WTCNTLC {             // emulated Ctrl-C of WTDEBUG CNTLC
  word active;
  int32_t bbreak, ebreak, intv;   // begin delay, end, interval
  int32_t intvcd, delaycd, remcd; // interval, delay and remaining countdowns
  char iresp, eresp, resp, pad;   // response characters, the current one
};
struct WTHTSIG {
  word shutreq;              // shutdown requests not yet acted on (atomic)
  word shutmsg;              // start-up message of the last shutdown signal (56-60, 0)
  word shutprog;             // shutdown in progress
  word shutdone;             // shutdown requests the event task has acted on
  WTECB *svecb;              // server shutdown ECB (htsvini), null for none
  word svposted;             // the event task posted it
  word pagelow;              // page-space-low word
  word tzchanged;            // time-zone-changed word
  word attndeliver;          // attention-delivery word
  word attnhook;             // the attention hook, copied into GCB word 17
  word snapflags;            // memory-snapshot flags (WTS_QELREP: user signal 1 inquiries)
  word tslice;               // WTDEBUG TS: time-slice value
  word timeouts;             // shutdown timer expiries
  word terminate;            // ABORT TERMINATE: the crash road at the recovery point, then exit 1
  WTCNTLC cntlc;
  char dumpfile[256];        // ABORT DUMPFILE
  void *snapfile;            // the WMSNAP file (its handle from wxopen), null while none
};

// ---- The task manager's global block (GCB word 24) ----
struct WTTGCB {
  qqueue<WTTCB> rq[WT_NPRI]; // run queues, first in, first out
  word mutex;                // task-manager mutex
  word mutex2;               // second task mutex
  word qmutex;               // shared process mutex of task queues
  WTTCB *maintask;
  WTTCB *running;
  WTTCB *previous;
  WTTCB *kerneltask;
  WTREB *kernelreb;
  WTTCB *eventtask;
  WTTCB *idletask;
  zn_extension *identity;    // identity service ("znsecure"), possibly null
  word conv[2];              // converters for kernel encoding 62 (to 32-bit and back)
  WMPOOL *tcbpool, *rebpool, *stackpool, *rlpool;
  WTSEM sem1, sem2;
  word flags;
  word threadmode;
  word mask;                 // dispatch mask
  word perdisp[2];
  WTTCB *timers;             // armed timers, earliest deadline first
  word cntlcpend;
  WTECB evecb;               // the event task's ECB
  word notify;               // attention-notify word (atomic)
  WTTCB *dellist;            // never-started tasks to delete
  WTTCB *zombies;
  word crashcount;
  word seqno;
  word errlevel, errflags;
  word abortmode, abortflags;
  word workstack;
  word fdextra;
  word cntlcend;
  char cntlcresp[4];
  word ttimer;
  word utiming;
  word minstack;
  word stackmargin;
  word wtdebug;              // WTDEBUG keyword bits
  struct WTXNODE *xqueue;    // external post queue (LIFO of {next, ECB, code})
  zn_pool *xpool;            // "external export pool"
  zn_lock *xlock;            // "external export lock"
  zn_thread *mainthread;     // kernel library's object of the kernel thread
  word tcbkey;               // thread mode: the thread key is made
  word wakepipe[2];          // idle task's wake-up pipe
  word msgcache[4];          // message cache block of internal texts
  WTTCB *mainstore;          // MAIN's TCB storage
  void *workarea;            // MAIN's work area
  WTREB *hoststore;          // REB "HOST" storage
  WTUSAGE usage;             // the process's usage record
  zn_pool *stkblkpool;       // the kernel library's "Stack Block pool"
  WTTCB **tcbreg;            // registry of live task blocks (vt_tcb): open addressing
  word tcbregsize;           // slots of the registry (a power of two, 0 before the first)
  word tcbregused;           // slots in use or left behind by a removal
  struct WTTGSIG sg;         // task signals, descriptor waits, split tasks, work task
  // Event task, shutdown, attention and faults (host signals).
  WTHTSIG hs;
  word extra[12];
};
static_assert(sizeof(WTTGCB) <= 512 * 4, "the TGCB must fit its room in the fixed blocks");

// Abort modes and flags (option ABORT), snapshot flags.
enum : word {
  HT_ABORT_RECOVER = 1, HT_ABORT_ABEND = 2, HT_ABORT_TERMINATE = 3,
  HT_ABORT_CORE = 0x20000, HT_ABORT_SYSLOG = 0x40000, HT_ABORT_DUMP = 0x80000,
  HT_ABORT_TRACEBACK = 0x100000, HT_ABORT_DEADLOCK = 0x200000,
  WTS_QELREP = 0x10000,
  // Memory-snapshot flags: WMSNAP on, a snapshot due, a step ended while
  // WMSNAP is on, WMSNAPT (snapshot at task ends), WMSNAPE (end-of-task dump).
  WTS_ON = 0x1, WTS_DUE = 0x2, WTS_STEP = 0x4, WTS_TASKEND = 0x8, WTS_ENDDUMP = 0x10,
};

// WTDEBUG keyword bits read by the task manager.
enum : word {
  WTDB_STACKFILL = 0x1, WTDB_UNQREBS = 0x2, WTDB_MMAPTCB = 0x4, WTDB_MMAPSTK = 0x8,
  WTDB_ASYNC = 0x10, WTDB_WTPOLL = 0x20,
};

// ---- Task signals, timers, descriptor waits, split and the work task ----
inline constexpr wrcode WTEBDENO = wrcode(0x80003011u);  // bad signal number; descriptor gone bad
inline constexpr wrcode WTSABORT = wrcode(0x80003015u);  // handler answer: crash the system; display status: the user gave up
inline constexpr wrcode WTSBDHDL = wrcode(0x80003019u);  // no handler given
inline constexpr wrcode WTSBDJBF = wrcode(0x8000301Bu);  // resume code 0
inline constexpr wrcode WTWSPERC = wrcode(0x300Eu);      // handler answer: not handled, go on
enum : word {
  WT_RESUME_MARK = 0x4C4E6F65u,  // "eoNL": resume where the fault happened
  WTDB_FPSYNC = 0x40, WTDB_DEADLOCK = 0x80,  // WTDEBUG keywords FPSYNC and DEADLOCK
  WTDB_CNTLCV = 0x100,                       // CNTLCV: the attention trace of emulated responses
  WTG_EVPEND = 0x8000,           // TGCB flag: work is pending for the event task
  WT_NOSENDER = 1,               // sender link of an entry no sender waits for; "next" of a processed one
};
typedef word (*wt_sighdl_fn)(word *record);  // a task-signal handler: its answer

// Deferred callbacks (vtaddcb, vtexeccb): nodes {next, routine, a, b} from
// the system pool, run by the event task.
typedef void (*wt_defcb_fn)(word a, word b);
struct WTCBNODE {
  WTCBNODE *next;
  wt_defcb_fn routine;
  word a, b;
};

// Task-signal entry: 56 bytes, from the TGCB free list.
struct WTSIGE {
  WTSIGE *next;      // 0: next in the receiver's pending list (WT_NOSENDER once processed)
  WTSIGE *sendlink;  // 1: next entry sent by the same waiting sender, WT_NOSENDER for none
  word len;          // 2: 56
  word signo;        // 3
  word *record;      // 4
  WTECB *result;     // 5: result ECB, null for none
  WTTCB *receiver;   // 6: the receiving task (spare words 6-8)
  word spare[2];     // 7-8
  WTECB ecb;         // 9-13: the ECB a waiting sender waits on
};
static_assert(sizeof(WTSIGE) == 56);
// One entry of the handler-stack table: the stack's storage (capacity words),
// its capacity and its count.
struct WTHSENT {
  wt_sighdl_fn *stack;
  uint16_t cap, count;
};
static_assert(sizeof(WTHSENT) == 8);

// Descriptor registration modes.
enum : word {
  WTFD_READ = 1, WTFD_WRITE = 2, WTFD_PERSIST = 0x1000, WTFD_NOOWNER = 0x2000,
  WTFD_UNCOUNTED = 0x8000,
};
enum : word { WT_SETSIZE = 1024, WT_IDLE_PIPE_MODE = 0x9001 };

// Work request of WORKTASK: kinds.
enum : word {
  WTW_DELETE = 1, WTW_STOP = 2, WTW_GLOB = 3, WTW_CALLF = 4, WTW_CALLI = 5, WTW_CALLP = 6,
};
struct WTWORKRQ {
  WTWORKRQ *next;    // 0
  word requester;    // 1
  word kind;         // 2
  WTECB ecb;         // 3-7: the request's own ECB
  WTECB *done;       // 8: the ECB to post when done (normally ecb)
  void *routine;     // 9
  word globflags;    // 10
  word spare1;       // 11
  word args[8];      // 12-19 (glob: pattern, -, error routine, glob block)
  word spare2;       // 20
  double fresult;    // 21-22
  word iresult;      // 23
  void *presult;     // 24
  word delresult;    // 25
};
static_assert(offsetof(WTWORKRQ, args) == 12 * 4 && offsetof(WTWORKRQ, fresult) == 21 * 4);
struct WTWORKCB {
  word task;         // WORKTASK's id
  WTWORKRQ *first;   // first queued request
  word state;        // 2 once the work task has ended
  WTECB ecb;         // the work ECB
};

static inline WTTGCB *vt_tgcb() { return gcb_ptr<WTTGCB>(GCB_TGCB); }
// The id of a task as images see it: the address of its block.
static inline word vt_id(const WTTCB *t) { return qw(t); }
// The current task: GCB word 56 when set (a block whose first word is 1 names
// the running task), else the running task of word 4.
static inline WTTCB *vt_current() {
  WTTCB *s = gcb_ptr<WTTCB>(GCB_SUBTASK);
  if (s && s->self != 1) return s;
  return gcb_ptr<WTTCB>(GCB_WTSELF);
}
static inline bool vt_threadmode() { return gcb_word(GCB_THREADMODE) != 0; }

// The vehicle of the task world, chosen once at start-up: 1 user contexts,
// 0 threads (option SETJMP).
enum : int { WT_MODE_THREADS = 0, WT_MODE_CONTEXTS = 1 };

// ---- Operating-system signals ----
// One entry of the signal table qel_init_handler_array: host signal number
// (0: a signal this host lacks, skipped; -1 ends the table), sigaction flags
// (HT_ALTSTACK: run on the alternate signal stack) and the handler, which
// takes (signal, signal information, interrupted context).
struct HTSIGENT {
  int32_t signo;
  word flags;
  zn_sig_fn handler;
};
static_assert(sizeof(HTSIGENT) == 12);
enum : word { HT_ALTSTACK = 0x8000000u };
static_assert(HT_ALTSTACK == SA_ONSTACK, "the table's alternate-stack flag is the host's");
enum : int { HT_NESTED_EXIT = 7 };  // the nested program fault of a task that ends the process

// ---- Services ----
extern "C" {
// Deferred callbacks; the monitor connections' service.
int vtaddcb(WTCBNODE **list, wt_defcb_fn routine, word a, word b);
int vtexeccb(WTCBNODE **list);
int vt_check_wqs(void);
// Small hooks of this host.
int vt_host_req(void);
int vtfhful(void);
int vvtbrks(void);
void vvtidummy(void);
void ht_setup_childsupport(void);
void htresint_reset_interrupt(void);
int htbreak(word address);
// Host thread layer.
int htgtstk(WTTCB *t, const word *info);
int htfrstk(WTTCB *t);
int ht_final_init(WTTCB *t);
int ht_init_host_tcb(WTTCB *t);
int ht_init_main_task(WTTCB *main);
int htenter(WTTCB *t);
int ht_set_thread_tcb(WTTCB *t);
WTTCB *ht_get_thread_tcb(void);
int ht_create_perthread_tcb(void);
int htmtxcrt(word *handle);
int htmtxdel(word handle);
int htmtxlck(word handle);
int htmtxulk(word handle);
int htprmtxcrt(word *handle);
int htprmtxdel(word handle);
int htprmtxlck(word handle);
int htprmtxulk(word handle);
int vt_condition_init(WTCOND *c);
int vt_condition_wait(WTCOND *c, word prmutex);
int vt_condition_signal(WTCOND *c);
int vt_condition_broadcast(WTCOND *c);
int ht_stack_grows_down(void);
int ht_init_tls(void);
int htinit_host_init(void);
int htwait_to_run(WTTCB *t);
int htdisp_next_task(WTTCB *from, WTTCB *to);
int htdisp_next_thread(WTTCB *from, WTTCB *to);
int htdisp_next_setjmp(WTTCB *from, WTTCB *to);
uint32_t ht_stack_size(uint32_t minstack);
int htwidle(void);

// Dispatcher.
void vvtinsq(WTTCB *t);
void vvtremq(WTTCB *t);
void vvtswtch(void);
int vtdoit(void);
int wtstpri(word task, word priority);
int wtesupr(void);
int wtdsupr(void);
int vtusethr(void);
int vtusemode(int mode);
void vt_release_task_state(void);

// Tasks.
int wtcreat(word *id, const char *name, int namelen, word parent, word flags);
int wtmerge(word task, void *image, word unused, WTECB *start, WTECB *end, word arg1, word arg2,
            WTREB *reb);
void vvtentr(WTTCB *t);
int wtdelet(word task, wrcode code, word flag);
int vtcrtsk(word parent, const char *name, void (*entry)(word, word), word priority, word stack,
            word *id);
int wtinfo(word task, word *record);
word wtchild(word task);
word wtsiblng(word task);
word wtgpar(word task);
word wtnext(word task);
word wtselfo(void);
word wtrcgov(word task);
word vthstid(void);
word vtmain(void);
wt_exit_fn wtetxr(word task, wt_exit_fn routine);
wt_exit_fn wtecxr(word task, wt_exit_fn routine);
int vvtssiu(int module, word task, int mode);
WTTCB *vvtgtcb(int namelen);
void vvtftcb(WTTCB *t);
// The task block of a task id from outside (1 = the running task), or null
// when the id names no live task of the ring: a stale or wild id is looked up
// in the registry of task blocks and never read as a block.
WTTCB *vt_tcb(word id);
void *vtheap(word task);          // a task's heap pool (1 = the running task), null for no task
int wtpoll(void);
int vtwakeuptask(WTTCB *t);

// Events.
int wtginit(WTECB *e, const WTECBDSC *d);
int wtgterm(WTECB *e);
int wtgclr(WTECB *e);
int wtgpost(WTECB *e, wrcode code);
int wtgwait(int *index, int k, int n, WTECB **list);
int wtgtstl(WTECB *e, WRFL **frame);
int vtasync(void);
WTTCB *vtasyncw(void);
int wtforev(WTXPOST *rec, WTECB *e);
int vtextpst(WTXPOST *rec, WTECB *e, int code);
int vt_get_next_external_post(WTECB **e, int *code);
int vt_look_for_external_posts(void);
int vt_wakeup_event_task(void);
void vtAttentionNotify(void);
int vtextpst_export(void);

// Semaphores.
int wtsini(WTSEM *s);
int vtsgt(WTSEM *s, word mode);
int vtsfr(WTSEM *s);
WTSHR *vtsgtfr(void);
int wtstid(WTSEM *s, word task);
word vtsfast_get(WTSEM *s);       // inline fast path: obtain a free semaphore exclusively
void vtsfast_free(WTSEM *s);      // inline fast path: free a once-held semaphore without waiters

// Run environments.
int wtrcrt(word task, WTREB *parent, const char *name, int namelen, word flags, word initial,
           word extent, WTREB **out);
void wtrdel(WTREB *reb);
int wtrscrt(WTREB *reb, word *key, word value, wtr_cleanup_fn routine);
int wtrsset(WTREB *reb, word key, word value);
int wtrsdel(WTREB *reb, word key);
int wtrscln(WTREB *reb, word key, wtr_cleanup_fn routine, wtr_cleanup_fn *previous);
wtr_exit_fn wtrexit(WTREB *reb, wtr_exit_fn routine);
WTREB *wtrchld(WTREB *reb);
WTREB *wtrsib(WTREB *reb);
WTREB *vtrnext(word task, WTREB *reb);
WTREB *vtrcset(word task, WTREB *reb, int *code);

// Start-up and shut-down.
void vtinitbc(void);
int vtinit(void);
int vtterm(void);
int vtihttp(void);
void vvtidle(word, word);
void vvtevnt(word, word);

// Operating-system signals and program faults.
extern const HTSIGENT qel_init_handler_array[];
extern zn_sigentry qel_handler_array[ZN_NSIG];
int htsiginit(void);
int vtsigcleanup(void);
void catchpgm(int signo, siginfo_t *info, void *context);
void catchshut(int signo, siginfo_t *info, void *context);
void htctbrk(int signo, siginfo_t *info, void *context);
void htctmth(int signo, siginfo_t *info, void *context);
void catchtimer(int signo, siginfo_t *info, void *context);
void catchinquery(int signo, siginfo_t *info, void *context);
void catchdanger(int signo, siginfo_t *info, void *context);
const char *vvtbmsg(int num);

// Host signals: shutdown, attention, the event task's rounds, faults.
void htsetshutdown_timeout_ms(uint32_t ms);   // the timer armed for ms milliseconds
void ht_shutdown_timeout(int signo, siginfo_t *info, void *context);
int ht_shutdown_message(int signo);           // start-up message of a shutdown signal, 0 for none
int ht_unknown_pid(void);
void ht_unknown_child(int pid, int status);   // the kernel library's routine for unknown children
int ht_waitforpid(int pid);
int vtsigdef(void);
int vtbreak(void);
int vtAttentionRequest(void);
int vt_emulate_cntlc(void);
int vt_inquire_tasks(void);
int vvtdeadlock_detected(void);
word vvtrqtid(void);
int ht_invoke_debugger(void);
int ht_handle_abort(WTTCB *t, const char *text);
int htbrgint(void);                           // the attention hook of WTDEBUG BRGINT
int htsvini(word *arg);
int htsvrun(word unused, word *posted);
int htsvtrm(void);
int vtinthd(void);
int vtintrt(void);
int vtfpsync(void);
const char *vvthmsg(int num);
// x87 refinement of an invalid operation by the faulting instruction's first
// opcode byte and ModRM byte: 13 division, 12 store, else the kind given.
word ht_fpe_refine(word kind, uint8_t opcode, uint8_t modrm);
// The math library's error record, as its error hook receives it.
enum : int {
  HT_MATH_DOMAIN = 1, HT_MATH_SING = 2, HT_MATH_OVERFLOW = 3, HT_MATH_UNDERFLOW = 4,
  HT_MATH_TLOSS = 5, HT_MATH_PLOSS = 6,
};
struct ht_math_exception {
  int type;
  char *name;
  double arg1, arg2, retval;
};
int matherr(struct ht_math_exception *e);
// The debugger launcher's path: an installation field "Install_Debugger=PATH".
extern char install_debugger[1044];

// Tracebacks.
int vttrcbk(word task, const char *title, int frames, const char *start, word sp, word ip);
// The walk's record of the loaded objects, made again (never from a signal
// handler): called after an image is loaded or unloaded.
void qeltb_refresh(void);
// Records the calling thread's stack bounds for walks of its own frames, so
// that a walk inside the fault handler never asks the thread library (which
// may read files and take locks): called first thing on each thread that
// runs system code.
void qeltb_note_thread(void);

// ---- Task-state listings ----
// Whole lines into a buffer of `room` bytes (the zero included); each returns
// the text's length, vtgtname the index of the last task listed.
const char *vtdstate(word task);
int vtglist(char *buf, int room);
int vtdrunq(char *buf, int room);
int vtgtname(char *buf, int room, word *ids, int most, const char *trailer);
int vtgettb(const char *text, int number, char *buf, int room, const char *start);
void vt_dump_task_state(void);

// Task messaging: start-up, shut-down and the end of a task.
int whinit(void);
void whterm(void);
int whtterm(void *task);

// Option callbacks of the task manager (entries of the option table).
struct WYR_CALLBACK;
wrcode vtopt_abort(WYR_CALLBACK *cb);
wrcode vtopt_minstack(WYR_CALLBACK *cb);
wrcode vtsfmt(WYR_CALLBACK *cb);
wrcode htopt_wtdebug(WYR_CALLBACK *cb);

// Hooks of the supervisor, the memory manager and the messages.
void vtfixir(void);
void vvtuini(void);
void htsetshutdown_timeout(void);
void vtlogerrmsg(const char *format, ...);
void vtptime(void *reb, int32_t starting);
void vtumeminc(word task, word bytes);
void vtumemdec(word task, word bytes);

// Task signals, handler stacks and holds.
int wtsignl(word task, word signo, void *record, WTECB *result);
word vvtdosg(word signo, int hostsig, word *record, WTECB *result);
int wtspush(word task, word signo, wt_sighdl_fn handler);
wt_sighdl_fn wtspop(word task, word signo);
wt_sighdl_fn wtstrap(word task, word signo, wt_sighdl_fn handler);
wt_sighdl_fn wtgtrap(word task, word signo);
int wtresum(word point, word code);
extern const word defhandler[WT_NSIGS];
// Inheritance of the parent's handler stacks at merge; the task's pending
// and sent entries given up at its deletion (waiting senders are posted
// with 0x8000301E).
int vtinhsig_inherit_signals(WTTCB *t, WTTCB *parent);
void vt_signals_release(WTTCB *t);
// Holds: raise and lower the running task's hold count; the lowering to 0
// acts on a deferred deletion, or polls when signals are pending.
void vt_hold(void);
void vt_unhold(void);

// Timers and descriptor waits.
int wttimer(int32_t ms, word mode, WTECB *ecb);
int hthsleep(int32_t ms);
double vt_mono_ms(void);          // milliseconds on the monotonic clock since the first call
extern double vt_mono_skew_ms;    // tests: moves that clock forward
int vt_fd_register(int fd, WTECB *ecb, word mode);
int vtfdreg(int fd, WTECB *ecb, word mode);
int vtfdclr(int fd);
int vt_are_fds_registered(void);
int vt_validate_fds(void);
int vtselect(int fd);
int vtpstdin(void);
int vtchgsl(void);
int wttinfo(word *record);
int wttstat(word task, WTREB *reb, word *record, word flag);
// The traceback inquiry pending (set by the user signal 1 handler).
extern word vt_record_traceback_info;

// Split and join.
int wtsplit(void);
int wtjoin(void);

// The work task.
int ht_work_request(WTWORKRQ *rq);
int ht_work_glob(const char *pattern, int flags, int (*errfn)(const char *, int), void *globblock);
int vvtcwork(void);
void htwork(word, word);
int ht_worktask_error(wrcode code);

// Misuse reporter (its full levels and listings come with the options).
int vterror(wrcode code, const char *module, const char *text, const char *prefix, int minlevel,
            int maxlevel);

}


// ---- Task identities and permission checks ----
inline constexpr wrcode WTENOIDS = wrcode(0x80003035u);  // no identity service
inline constexpr wrcode WTELOGON = wrcode(0x80003037u);  // the log-on was refused (user or credentials)
inline constexpr wrcode WTENOIDN = wrcode(0x8000302Bu);  // no identity (none governs, or the log-on failed)
extern "C" {
wrcode wtidhst(zn_identity **out, const char *user, int32_t userlen, const char *cred1, int32_t cred1len,
               const char *cred2, int32_t cred2len);                     // wtbl 347, 348
wrcode wtidget(WTREB *reb, word unused, zn_identity **out);              // wtbl 345, 346
wrcode wtidtgt(word task, zn_identity **out);                            // wtbl 349, 350
wrcode wtidtst(word task, zn_identity *id);                              // wtbl 351, 352
wrcode wtidadd(WTREB *reb, zn_identity *id);                             // wtbl 343, 344
wrcode wtidfre(zn_identity *id);                                         // wtbl 341, 342
// File access (1 read, 2 write, 4 append, 8 update) for the identity that
// governs a task (its id) or a run environment; 0 allowed.
int htchauth(const char *path, int32_t len, int access, word owner);
int htexperm(const char *path, int32_t len, int access, zn_identity *id, int mode);
}
// ---- end of task identities ----

// ---- Messaging ----
// Task queues, task messages and run loops; the message queues of component
// 10 with their handles, sending, receiving, selection and replies.
inline constexpr wrcode WTSBDHD = wrcode(0x80003018u);   // bad task-queue header
inline constexpr wrcode WTSBDRQ = wrcode(0x8000301Du);   // a LIFO queue gives up its first element only
inline constexpr wrcode WTWEOQ = wrcode(0x3006u);        // the cursor reached the end of the queue
inline constexpr wrcode WTWNOMAT = wrcode(0x3008u);      // no element matches
inline constexpr wrcode WTWNOMSG = wrcode(0x3009u);      // no task message
inline constexpr wrcode WTWNQUED = wrcode(0x300Bu);      // the element is not in this queue
inline constexpr wrcode WTWQEMPT = wrcode(0x300Du);      // the queue is empty
inline constexpr wrcode WHWNORDY = wrcode(0x5001u);      // no message is ready
inline constexpr wrcode WHWNORCV = wrcode(0x5002u);      // no receive handle is open; nothing was sent
inline constexpr wrcode WHEQGONE = wrcode(0x80005003u);  // The queue id is invalid, or the queue was destroyed.
inline constexpr wrcode WHENOQUE = wrcode(0x80005004u);  // No queue has this name, or the queue id is invalid.
inline constexpr wrcode WHEBDHND = wrcode(0x80005005u);  // The handle is invalid or not open for the operation.
inline constexpr wrcode WHWSHORT = wrcode(0x5006u);      // the receive buffer is too short
inline constexpr wrcode WHEEXIST = wrcode(0x80005007u);  // A queue with this name exists.
inline constexpr wrcode WHEQFULL = wrcode(0x80005008u);  // The queue holds its maximum count of messages.
inline constexpr wrcode WHWSOME = wrcode(0x5009u);       // not every handle is ready
inline constexpr wrcode WHEBDLEN = wrcode(0x8000500Au);  // The message length differs from the queue's fixed length.
inline constexpr wrcode WHECLOSE = wrcode(0x8000500Bu);  // The handle was closed.
inline constexpr wrcode WHEEXCL = wrcode(0x8000500Cu);   // The exclusive queue already has a receive handle.
inline constexpr wrcode WHENORPL = wrcode(0x8000500Du);  // No owed reply has this reply id.
inline constexpr wrcode WHENOWT = wrcode(0x8000500Eu);   // A reply is requested, but the sender neither waits nor gives an ECB.
inline constexpr wrcode WHEBDMOD = wrcode(0x8000500Fu);  // The open mode is invalid.

// Task queue header, six words owned by the caller; an element begins with
// {next, previous, owning header}. The empty queue is circular through the
// header.
struct WTQELEM { WTQELEM *next, *prev; struct WTQHDR *owner; };
struct WTQHDR {
  WTQELEM *first, *last;
  WTQHDR *self;
  word user;
  word lifo;
  word mutex;                // the shared process mutex of task queues
};
static_assert(sizeof(WTQHDR) == 24 && sizeof(WTQELEM) == 12);

// Task message: from the receiver's heap pool, three words and the data.
struct WTTMSG { WTTMSG *next; word sender; word len; uint8_t data[]; };

// Run-loop record: seven words from the TGCB's run-loop pool.
struct WTRLREC;
typedef void (*wt_runloop_fn)(word arg, WTECB *ecb);
struct WTRLREC {
  WTRLREC *rlink;            // ready-list link; WT_RLNOTQ when not queued
  WTRLREC *next;             // next record of the task
  wt_runloop_fn handler;
  word arg;
  WTECB *ecb;
  word priority;             // 0 to 4
  WTTCB *task;
};
static_assert(sizeof(WTRLREC) == 28);
static WTRLREC *const WT_RLNOTQ = reinterpret_cast<WTRLREC *>(uintptr_t(1));
enum : word { WT_RUNMAXPRI = 4 };

// Message descriptor, owned by the caller.
enum : word { WHD_KEEP = 1, WHD_URGENT = 2, WHD_REPLY = 4, WHD_BYREF = 8 };
struct WHDESC { word tag; void *data; word len; word flags; word reply; };
static_assert(sizeof(WHDESC) == 20);

// Message block; a list header {first, last, positions} lines up with its
// first three words, so that a position rests on either.
struct WHHANDLE;
struct WHMSG {
  WHMSG *next, *prev;
  word npos;                 // positions resting on it
  WHDESC d;                  // the sender's descriptor (data: the private copy)
  word inuse;
  word owed;                 // replies still owed
  WTECB *ecb;                // the ECB to post when finished
  word sendhnd;              // the sending handle, when the sender waits or gave an ECB
  WHHANDLE *holder;          // the receive handle that reserved it
  WTTCB *ecbtask;            // the task whose ECB it is (detached when that task ends)
};
struct WHLIST { WHMSG *first, *last; word npos; };
static_assert(offsetof(WHMSG, npos) == offsetof(WHLIST, npos));

// Slot list: values, highest used index, free-slot hint, capacity.
struct WHSLIST { word *v; int32_t high; int32_t hint; int32_t cap; };

struct WHREG;
struct WHQUEUE {
  WHLIST urgent, normal;
  WHREG *rfirst, *rlast;     // receive-wait FIFO
  WHREG *slct;               // select registrations, newest first
  word name;                 // compared as a value
  word id;
  WHSLIST handles;           // capacity 20
  word owner;
  word fixlen, maxcnt, count, nsend, nrecv;
  word flags;                // bit 0 exclusive
};
struct WHREPLY { WHREPLY *next; WHLIST *list; word id; WHMSG *msg; };
struct WHHANDLE {
  WHQUEUE *queue;
  word value;
  word owner;
  word mode;                 // bit 0 receive, bit 1 send
  WHMSG *upos, *npos;        // positions (a list header or a message)
  WHREPLY *replies;
};
// Task wait record: states 1 waiting, 2 posted with registrations left,
// 3 finished, 4 detached.
enum : word { WHW_WAITING = 1, WHW_POSTED = 2, WHW_DONE = 3, WHW_DETACHED = 4 };
struct WHTWAIT {
  WTECB *ecb;
  word *harray;
  word n;
  WHDESC *desc;
  word outstanding;
  word needed;
  word state;
  word flags;
  word select;               // a select record
};
struct WHREG { word handle; WTTCB *task; WHTWAIT *rec; WHREG *next; };
enum : int { WH_TWAITS = 10, WH_TASKLIST = 10, WH_QHANDLES = 20, WH_QUEUES = 100, WH_SLOTS = 1024 };
struct WHTASK {
  WHTWAIT *waits[WH_TWAITS];
  WHSLIST handles, queues;   // capacity 10 each
};
// The messaging block: extension anchor entry 2 of GCB word 13.
enum : int { EXTANCH_MSGQ = 2 };
struct WHGCB {
  WMPOOL *pool;
  WHSLIST queues;            // capacity 100
  word qcounter, qmask;
  WHQUEUE **qtab;
  word hcounter, hmask;
  WHHANDLE **htab;
  word replyctr;
};
enum : word { WHO_RECV = 1, WHO_SEND = 2, WHO_START = 4, WHF_WAIT = 1, WHF_TRUNC = 2, WHF_ALL = 4 };

extern "C" {
int wtqcret(WTQHDR *h, const word *user, word lifo);                        // wtbl 178
int wtqadd(WTQHDR *h, WTQELEM *e);                                          // 176
int wtqany(WTQHDR *h);                                                      // 177
int wtqfwd(WTQHDR *h, WTQELEM **cursor);                                    // 179
int wtqrem(WTQHDR *h, WTQELEM **cursor);                                    // 180
int wtqsrch(WTQHDR *h, WTQELEM **cursor, word flags, word offset, const void *key, word len);  // 181
int wtsend(word task, const void *data, word len);                          // 194
int wtrecv(word *sender, void **data, word *len);                           // 184
int wtrecvr(void);                                                          // 185
int wtreg(word task, WTECB *ecb, word arg, word priority, wt_runloop_fn handler);  // 186
int wtunreg(word task, WTECB *ecb);                                         // 207
int wtrun(void);                                                            // 193
void vtruninq(WTRLREC *rec);   // from wtgpost, under the task-manager mutex
int vtrunwt(void);
int wteevnt(void);                                                          // 339, 340
int vt_async_waits(void);
int vt_forev_waits(void);
void vt_runloop_release(WTTCB *t);   // a deleted task's run-loop records given back

int whclose(word handle);                                                   // 54
int whcreat(word name, word *id, word fixlen, word maxcnt, word task, word flags);  // 55
int whdstry(word id);                                                       // 56
int whfind(word name, word *id);                                            // 57
int whhook(void);                                                           // 58
int whopen(word id, word *handle, word mode, word task);                    // 59
int whpeek(void);                                                           // 60
int whqinfo(word id, word *info);                                           // 61
int whrecv(word handle, WHDESC *d, word flags, WTECB *ecb);                 // 62
int whsend(word handle, WHDESC *d, word flags, WTECB *ecb);                 // 63
int whslct(word n, word *handles, word flags, WTECB *ecb);                  // 64
int whsync(word handle, word reply, wrcode code);                           // 65
int whuhook(void);                                                          // 66
int whfree(word handle, void *buffer, word len);                            // 67
}
