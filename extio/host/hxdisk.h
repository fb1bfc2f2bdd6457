// Internal to the host disk files: what they read of the rest of the host
// layer, through one accessor each, so that the places they read can move
// without touching the routines.
#pragma once
#include "extio.h"
#include "memory.h"
#include "zn.h"

// The file-system extension's interface object, or null when the kernel
// library has none.
zn_extension *hxd_elm(void);
// The file-lock setting: 1 NONE, 2 FAIL, 3 CONTINUE.
int hxd_filelocks(void);
// The asynchronous-I/O bit of WXDEBUG.
bool hxd_asyncio(void);
// The open trace (PRTOPENS) of the external-I/O block.
bool hxd_prtopens(void);
// The head of the host open-file list.
HX_FILE **hxd_openlist(void);
// The pool of path copies and host-owned blocks.
static inline WMPOOL *hxd_pool(void) { return gcb_ptr<WMPOOL>(GCB_SYSPOOL); }
// A standard stream's descriptor for an open in the direction dir (1 input,
// 2 output): from the block's file reference, else from the file reference
// name found in the running task and its parents, which is then stored in
// the block. 0 and *fd, 4114 for a stream marked for the other direction,
// -1 when there is none.
int hxd_stdstream(HX_FILE *block, const char name[8], int dir, int32_t *fd);
// Copies len bytes of src into dst (room len + 1) without their backslash
// escapes (a backslash escapes the next byte; in a double-byte session the
// second byte of a double-byte character is never taken as a backslash),
// NUL-terminated: the new length.
int32_t hxd_unescape(const char *src, int32_t len, char *dst);
// In a double-byte session, whether the byte at pos is the second byte of a
// double-byte character (class 5 of the string-services image); always false
// in a single-byte session.
bool hxd_second_byte(const char *text, int32_t pos);
