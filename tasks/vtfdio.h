// The process-wide descriptor I/O block behind descriptor waits: the master
// read and write sets, the counts, and the requests (a circular doubly
// linked list with a sentinel, a free list filled at first use with five
// static requests; more come zeroed from the system pool and are recycled,
// never freed).
#pragma once
#include <sys/select.h>
#include "vtlocal.h"

struct VTFDRQ {
  int32_t fd;           // 0
  WTECB *rdecb;         // 1
  WTECB *wrecb;         // 2
  word owner;           // 3: owner task id, 0 for none
  word modes;           // 4: WTFD_READ, WTFD_WRITE
  word persist;         // 5
  word uncounted;       // 6
  VTFDRQ *next, *prev;  // 7-8
};
static_assert(sizeof(VTFDRQ) == 36);

struct VTFDIO {
  word debug;           // each ready read is reported on standard error
  word nread, nwrite;   // registrations by direction
  fd_set rd, wr;        // master sets
  VTFDRQ head;          // sentinel of the request list
  VTFDRQ *free;         // free requests
  VTFDRQ statics[5];
  word made;
};
extern VTFDIO vt_fdio;

// The list made (first use); true when there is at least one request.
bool vt_fdio_any(void);
// One direction of a request dropped: its bit cleared and its count
// lowered; the request given back when no direction is left.
void vt_fdrq_drop(VTFDRQ *r, word dirs);
