// Internals of the disk engine.
#pragma once
#include "../vcint.h"

// A read or write of all n bytes, repeated on EINTR and after a short
// transfer; the bytes moved, or -1 with errno.
int64_t hc_io_all(int fd, void *buf, int64_t n, bool writing);

// ---- Page transfers ----
#include "tasks.h"
// Byte offset of page p of a member file: the header area (the header's own
// header-size field), then p - 1 pages.
int64_t hc_page_offset(const WCPF *m, int32_t page);
// Moves n bytes at the descriptor's position in pieces of at most 16 MB;
// EINTR repeats a call, a short transfer goes on with the rest, a read that
// meets the end of the file stops. Answers 0 or the error number; *done
// holds the bytes moved.
int hc_page_io(int fd, char *buf, int64_t n, bool writing, int64_t *done);
// Page I/O leaves the kernel thread while the synchronous-I/O switch is off
// and at least three tasks are ready.
static inline bool hc_split_io() {
  VC_GCB *g = vc_gcb();
  return g && g->synch == 0 && v_global_gcb_anchor && gcb_word(GCB_NREADY) >= 3;
}
