// Data libraries and members: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"

// ---- Services of data libraries called by the core subsystems ----
extern "C" {
int vcinitbc(void);
int vcinit(void);
int vcterm(void);
void vctinit(void);
void vctterm(word task);
void vcrterm(void *reb);
int wcvfout(void *req, word *limits);
int wcopen(void **handle, void *req);
int wcreopn(void *handle, int mode);
int wccnob(void *handle, int count, int *out);
int wcread(void *handle, void **buffer, word page, word mode);
int wcrsrv(void *handle, void **buffer, word mode);
int wcclose(void *handle, word flags);
int vcsxrtn(void *routine);
int vcgtwrk(char *buffer, int *length);
wrcode vc_setbufferpools(struct WYR_CALLBACK *cb);
wrcode vc_wcdebug(struct WYR_CALLBACK *cb);
wrcode vc_blksize(struct WYR_CALLBACK *cb);
wrcode vc_failtype(struct WYR_CALLBACK *cb);
wrcode vc_seqengine(struct WYR_CALLBACK *cb);
}
// ---- end of services of data libraries called by the core subsystems ----

// ---- Member blocks the memory files touch (descriptor, open request, handle,
// member block, page buffer block). Only the fields the memory files read or
// write are named; the rest keep their place as reserved words. ----
struct WTREB;
struct WMPOOL;
struct WCPF;
struct WC_MEMBER {
  char libref[8];     // 0  blank padded
  void *owner;        // 8  run environment that owns the libref
  void *library;      // 12 VC_PDI
  word flags;         // 16
  int16_t namelen;    // 20 0: the library chooses a temporary name
  char name[32];      // 22 blank padded
  char type[8];       // 54 member type, blank padded
  char pad[2];        // 62 up to the 64-byte member identity
};
static_assert(sizeof(WC_MEMBER) == 64 && offsetof(WC_MEMBER, namelen) == 20 &&
              offsetof(WC_MEMBER, name) == 22 && offsetof(WC_MEMBER, type) == 54);

struct WC_OPENREQ {
  WC_MEMBER *member;  // 0
  void *passwords;    // 1
  void *options;      // 2
  word pagesize;      // 3  in: page size of a new member; out: the member's
  word pagecount;     // 4
  word mode;          // 5  1 input, 2 output, 8 update
  word resv[2];       // 6-7
  word hdra[2];       // 8-9
  char encrypt[8];    // 10-11
  void *task;         // 12 the run environment or task the member is opened for
  word hdrb[2];       // 13-14
  word datarep[6];    // 15-20 data representation; wzxdevq fills its first word
  word scheme;        // 21
};
static_assert(sizeof(WC_OPENREQ) == 88 && offsetof(WC_OPENREQ, mode) == 20 &&
              offsetof(WC_OPENREQ, task) == 48 && offsetof(WC_OPENREQ, datarep) == 60);

struct WCBC {
  char eye[4];        // 0  "WCBC"
  word resv0;         // 4
  char *data;         // 8  page buffer
  int32_t page;       // 12 page held, 0 free
  int32_t users;      // 16 user count
  word sem[3];        // 20
  word resv1[4];      // 32
  word state;         // 48 0x1 modified, 0x2 I/O in progress
  word resv2;         // 52
  WCBC *agenext;      // 56 next block of the member's list
  WCBC *ageprev;      // 60
  word resv3[14];     // 64-119
};
static_assert(sizeof(WCBC) == 120 && offsetof(WCBC, state) == 48 && offsetof(WCBC, agenext) == 56);
enum : word { WCBC_MODIFIED = 0x1u };

struct WCLF {
  char eye[4];        // 0  "WCLF"
  WCLF *next, *prev;  // 4-8
  WCPF *member;       // 12 the open member
  word mode;          // 16
  void *task;         // 20
  int32_t granted;    // 24 buffers granted (the handle's buffer count)
  int32_t extra;      // 28
  int32_t held;       // 32 buffers the caller holds
  word resv[11];      // 36-79
};
static_assert(sizeof(WCLF) == 80 && offsetof(WCLF, member) == 12 && offsetof(WCLF, held) == 32);

struct WCPF {
  char eye[4];        // 0  "WCPF"
  word resv0[27];     // 4-111
  WCBC *agehead;      // 112 first page buffer block of the member
  word resv1[103];    // 116-527
  int32_t bufcount;   // 528 buffer blocks the member owns
  word resv2;         // 532
};
static_assert(sizeof(WCPF) == 536 && offsetof(WCPF, agehead) == 112 &&
              offsetof(WCPF, bufcount) == 528);
// Page-size limits of wcvfout, in this order.
enum : int { WCV_MIN = 0, WCV_MAX = 1, WCV_OPTMIN = 2, WCV_OPTMAX = 3, WCV_INC = 4, WCV_COUNT = 5 };
// ---- end of member blocks the memory files touch ----
