// Pieces the one-shot file services share.
#pragma once
#include "hxlocal.h"
#include "supervisor.h"
#include <sys/stat.h>

// Run-time resource trace kinds of the file services.
enum : int { HX_TR_RENAME = 3, HX_TR_DELETE = 4, HX_TR_REF = 5, HX_TR_COPY = 6 };
// Deletes a file, a link or an empty directory of a path without escapes.
int hx_delete_plain(const char *p);
// The access-style mode (0 exists, 4 read, 2 write, 1 execute) of a service
// mode (1, 4, 8, 16), or -1.
static inline int hx_access_mode(int mode) {
  switch (mode) {
    case 1: return 0;
    case 4: return 4;
    case 8: return 2;
    case 16: return 1;
    default: return -1;
  }
}
// Runs a program with an argument vector (no shell) and waits for it: its
// exit code, or -1 when it did not start or ended by a signal.
int hx_run_program(const char *prog, const char *const *argv);
