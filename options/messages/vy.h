// Internal routines of the print vector and its writers.
#pragma once
#include <stdarg.h>
#include "options.h"
#include "util.h"
#include "memory.h"
#include "tasks.h"
#include "supervisor.h"

// On i386 the variable arguments of a cdecl call lie as consecutive 32-bit
// words on the stack, and a va_list points at the first of them: that is
// the argument list fmt takes.
static_assert(sizeof(va_list) == sizeof(word), "va_list is a pointer into the argument words");
#define VY_ARGS(ap) ((const word *)(const void *)(ap))

// The current task's current run environment, or null before tasks exist.
static inline void *vy_current_reb() {
  if (!v_global_gcb_anchor) return nullptr;
  WTTCB *t = vt_current();
  return t ? t->curreb : nullptr;
}

// Console routing flags. The task manager keeps them in its global block;
// until it carries them the default routing holds.
static inline word vy_console_routing() { return YP_RDEFAULT; }

// fmt with every text insert (%s, %b) cut to at most cut bytes (cut < 0:
// not cut).
int32_t vy_fmtcut(char *out, int32_t room, const char *format, int32_t flen, const word *args,
                  int32_t cut);

// Formats into a line buffer and hands the text to writeout for the log
// queue; returns the text length. A message that does not fit the line has
// its text inserts cut, all alike, to the longest length that fits, so the
// message itself is kept; -1 (nothing written) only when the message text
// alone does not fit.
int32_t vy_logv(const char *format, int32_t flen, const word *args);

// Reads message (component, number) into buf (room bytes) through the
// message library; returns its length, or -1 when it cannot be read.
int32_t vy_msgread(int32_t comp, int32_t num, char *buf, int32_t room, void *reb);

// Message (component, number) formatted to the log, or into a buffer.
int32_t vy_msglog(void *reb, int32_t comp, int32_t num, const word *args);
int32_t vy_msgstr(void *reb, char *out, int32_t room, int32_t comp, int32_t num, const word *args);

// The indexes of the ten saved supervisor writers, in their order.
extern const int vy_saved_slots[10];
// The supervisor's writer of each of those slots.
word vy_writer(int k);

