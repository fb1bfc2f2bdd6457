// The global control block: 100 words, one per process, laid out by vvmain
// in the kernel thread's frame. Its word numbers are an interface with the
// separately shipped images and must not move.
#pragma once
#include "qel.h"

enum gcb_word_index : int {
  GCB_VECTORS = 0,     // vector table: 522 entries, the base of each module's service vector
  GCB_TSSVEC = 1,      // running task's table of one byte per module (522 bytes)
  GCB_ATTN = 3,        // attention pending
  GCB_WTSELF = 4,      // running task block
  GCB_REBPOOL = 5,     // running task's run-environment pool
  GCB_UPCASE = 6,      // session upper-case table (256 bytes)
  GCB_LOWCASE = 7,     // session lower-case table
  GCB_CLASS = 8,       // session character-class table
  GCB_MISSTAB = 9,     // 128 doubles: the missing value of each character
  GCB_KPOOL = 10,      // kernel task's run-environment pool
  GCB_PRINTV = 11,     // print vector
  GCB_SYSPOOL = 12,    // system pool
  GCB_EXTANCH = 13,    // extension anchors, 21 words
  GCB_NREADY = 14,     // number of ready tasks
  GCB_WTDBG = 15,
  GCB_FPGUARD = 16,    // floating-point overflow guard
  GCB_ATTNCODE = 17,
  GCB_HEAP = 19,       // heap pseudo-pool
  GCB_POW10 = 20,      // table of powers of ten (doubles)
  GCB_VCGCB = 21,      // data-library block "VC_GCB"
  GCB_VIGCB = 22,      // image management block
  GCB_VMGCB = 23,      // memory manager block "VM_GCB  "
  GCB_TGCB = 24,       // task manager's global block
  GCB_DISPLAY = 25,    // display block
  GCB_VXGCB = 26,      // external-I/O block
  GCB_VZGCB = 27,      // utilities block "VZ_GCB  "
  GCB_QGCB = 28,       // communications access block "QGCB"
  GCB_YRGCB = 32,      // option registry block
  GCB_TXGCB = 33,      // transcoding block
  GCB_VAGC = 37,       // supervisor block "VAGC"
  GCB_WRGCB = 38,      // return-code block
  GCB_MSGPOOL = 39,    // message-buffer pool
  GCB_TRLETTERS = 40,  // trace letter table
  GCB_CGCB = 41,       // code generator block
  GCB_TRACE = 42,      // trace block
  GCB_HXGCB = 43,      // host-I/O block
  GCB_HCGCB = 44,      // member-engine block
  GCB_PIDB = 50,       // the executable's own image descriptor
  GCB_MODOWNER = 51,   // module owner table, 522 entries
  GCB_MODNAME = 52,    // module name table, 522 x 8 characters
  GCB_DEMAND = 53,     // the demand vector
  GCB_UNUSED54 = 54,
  GCB_THREADMODE = 55, // non-zero when tasks run as threads
  GCB_SUBTASK = 56,    // substitute task
  GCB_NDELETING = 59,  // number of tasks being deleted
  GCB_WTINLINE = 68,
  GCB_SIGSENT = 69,
  GCB_CGSTART = 70,
  GCB_SEMFREE = 72,    // free list of task-semaphore holder records
  GCB_SEMUSED = 73,    // in-use list of holder records
  GCB_KTHOST = 74,
  GCB_UNUSED76 = 76,
  GCB_WTDBG2 = 80,
  GCB_WORKPOOL = 81,   // system work pool
  GCB_ZNHANDLE = 82,   // the kernel library handle
  GCB_SIGHANDLERS = 87,// operating-system signal handler array
  GCB_WORDS = 100,
};

enum : int { QEL_MODULES = 522 };  // module numbers 0 to 521

// Entries of the extension anchors (GCB word 13, 21 words).
enum gcb_extanch_index : int {
  EXTANCH_HTTP = 18,   // non-zero while HTTP publishing runs
};

// The anchors, set once by vvmain before anything else runs on the kernel thread.
QEL_EXTERN_C word *v_global_gcb_anchor;
QEL_EXTERN_C void *v_global_pidb_anchor;

static inline word &gcb_word(int n) { return v_global_gcb_anchor[n]; }
template <class T> static inline T *gcb_ptr(int n) { return qp<T>(v_global_gcb_anchor[n]); }

// VAGC, the supervisor block (GCB word 37), 17 words.
enum vagc_word_index : int {
  VAGC_EYE = 0,        // "VAGC"
  VAGC_MAINIMG = 1,    // words 1-2: the main image's name, blank padded
  VAGC_COREMSG = 3,    // core-option message block
  VAGC_CLOSEMSG = 4,   // closing message text
  VAGC_SYSRC = 5,      // system return code
  VAGC_KTENDECB = 6,   // the kernel task's end event
  VAGC_ARGC = 7,
  VAGC_ARGV = 8,
  VAGC_HOSTFLAGS = 9,  // bit 30 background, bit 31 habort calls the image termination hook
  VAGC_FLAGS = 10,     // bit 31 start-up completed; bits 30-28 the trace facility
  VAGC_RTSTATE = 11,   // run-time trace state, 0x80000000 at start
  VAGC_RTFILE = 12,
  VAGC_RTFIRST = 13,
  VAGC_RTLAST = 14,
  VAGC_RTKINDS = 15,
  VAGC_NORECOVER = 16,
  VAGC_WORDS = 17,
};

// The VAGC as the supervisor's own code reads it, word for word as above.
struct WTECB;
struct WYR_COREMSG;
struct VAGC {
  char eye[4];               // 0 "VAGC"
  char mainimg[8];           // 1-2 the main image's name, blank padded
  WYR_COREMSG *coremsg;      // 3 core-option message block
  const char *closemsg;      // 4 closing message text
  wrcode sysrc;              // 5 system return code
  WTECB *ktendecb;           // 6 the kernel task's end event while vamain waits
  int32_t argc;              // 7
  char **argv;               // 8
  word hostflags;            // 9 VAGC9_* (supervisor.h)
  word flags;                // 10 VAGC10_*; bits 30-28 the trace facility
  word rtstate;              // 11 run-time trace state, VAGC11_QUEUED at start
  void *rtfile;              // 12 the run-time trace file
  qqueue<void> rtlines;      // 13-14 trace lines queued until the file is open
  word rtkinds;              // 15
  word norecover;            // 16
};
static_assert(sizeof(VAGC) == VAGC_WORDS * 4 && offsetof(VAGC, mainimg) == VAGC_MAINIMG * 4 &&
              offsetof(VAGC, coremsg) == VAGC_COREMSG * 4 && offsetof(VAGC, sysrc) == VAGC_SYSRC * 4 &&
              offsetof(VAGC, ktendecb) == VAGC_KTENDECB * 4 && offsetof(VAGC, argv) == VAGC_ARGV * 4 &&
              offsetof(VAGC, hostflags) == VAGC_HOSTFLAGS * 4 && offsetof(VAGC, flags) == VAGC_FLAGS * 4 &&
              offsetof(VAGC, rtstate) == VAGC_RTSTATE * 4 && offsetof(VAGC, rtlines) == VAGC_RTFIRST * 4 &&
              offsetof(VAGC, norecover) == VAGC_NORECOVER * 4);

// The VAGC as laid out, for the start-up that fills it; null before the
// anchor is set.
static inline VAGC *vagc_area() { return v_global_gcb_anchor ? gcb_ptr<VAGC>(GCB_VAGC) : nullptr; }
// The checked view, for every service that may run outside the supervisor's
// own orders: null unless the block carries its eye-catcher.
static inline VAGC *va_agc() { return qel_block<VAGC>(vagc_area(), "VAGC"); }
