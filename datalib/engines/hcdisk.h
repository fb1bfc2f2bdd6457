// Internals of the disk engine.
#pragma once
#include <errno.h>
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
// The retry of a failed write on the out-of-resources road: the same bytes
// written again at their own offset. Answers 1 when all were written
// (result = len), else 0 with result -1 and the error number.
struct HC_WRETRY {
  int fd;
  char *data;
  int64_t len;
  int64_t at;
  int64_t result;
  int err;
};
uint32_t hc_write_retry(void *arg);
static inline bool hc_disk_full(int e) { return e == ENOSPC || e == EDQUOT || e == EFBIG; }

// The host access check of an open: asked for by bit 31 of the mode word, and
// waived when the member identity carries one of the flags 0x60800 (work-type
// libraries and those assigned without identity checks). 0, or WCENATHM.
static inline int hc_disk_check_access(const WCPF *member, void *task, const char *path, int32_t len,
                                       word mode) {
  if (!(mode & 0x80000000u)) return 0;
  const WC_MEMBER *id = member ? (const WC_MEMBER *)(const void *)member->identity : nullptr;
  if (id && (id->flags & 0x60800u)) return 0;
  return htchauth(path, len, (int)(mode & 0xBu), qw(task)) != 0 ? (int)WCENATHM : 0;
}
