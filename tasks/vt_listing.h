// Shared pieces of the task-state listings: a text of bounded room that
// takes whole lines only, and the walk of the task ring from MAIN.
#pragma once
#include "vtlocal.h"
#include <stdarg.h>
#include <stdio.h>

struct vt_text {
  char *buf;
  int room;  // bytes, the terminating zero included
  int len;
  bool full;
};

// Appends one formatted line; a line that would pass the room ends the text
// (nothing of it is written, and nothing after it either).
static inline bool vt_text_add(vt_text *t, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
static inline bool vt_text_add(vt_text *t, const char *fmt, ...) {
  if (t->full || !t->buf || t->room <= 0) return false;
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  if (n < 0) n = 0;
  if (n >= (int)sizeof line) n = (int)sizeof line - 1;
  if (t->len + n + 1 > t->room) {
    t->full = true;
    return false;
  }
  memcpy(t->buf + t->len, line, (size_t)n);
  t->len += n;
  t->buf[t->len] = 0;
  return true;
}

static inline void vt_text_start(vt_text *t, char *buf, int room) {
  t->buf = buf;
  t->room = room;
  t->len = 0;
  t->full = false;
  if (buf && room > 0) buf[0] = 0;
}

// The next task of the ring after t, or null once the walk is back at MAIN.
static inline WTTCB *vt_ring_next(WTTGCB *tg, WTTCB *t) {
  WTTCB *n = t ? t->ringnext : nullptr;
  return n == tg->maintask ? nullptr : n;
}
