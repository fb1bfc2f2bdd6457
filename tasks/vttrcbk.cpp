// Tracebacks: the frames of a task, one labelled line a frame, to the log
// (vttrcbk) or into a caller's buffer (vttrcbkb). The walk is the host
// walker's (tasks/host/qeltb.cpp); while it runs, the walking task's
// traceback recovery word points at a jump buffer, and a program fault of
// the task comes back there (ht_handle_segv): the walk ends with "No
// Traceback Available" instead of a crash.
#include <setjmp.h>
#include <stdio.h>
#include <string.h>
#include "vt_listing.h"
#include "host/htlocal.h"

namespace {

void log_text(const char *text) {
  if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SLOG)) f("%s", text);
}

// Where the walk's lines go: the log, or a buffer with a separator.
struct Sink {
  char *buf;
  size_t room, used;
  const char *sep;
  void put(const char *text, const char *after) {
    if (!buf) {
      log_text(text);
      return;
    }
    int n = snprintf(buf + used, room - used, "%s%s", text, after ? after : "");
    if (n < 0) return;
    used = used + (size_t)n < room ? used + (size_t)n : room - 1;
  }
};

// A frame's label as the log takes it: its names are the host's (file and
// symbol names, in the host encoding), the log's texts are in the session
// encoding. The first 128 bytes are converted; a label that cannot be
// converted is written as it is.
void transcode_label(char *label, size_t room) {
  WZTXGCB *tx = vztx_gcb();
  if (!tx || !tx->hostenc || !tx->session || tx->hostenc == tx->session) return;
  size_t n = strlen(label);
  if (n > 128) n = 128;
  char out[256];
  int32_t outlen = (int32_t)sizeof out - 1;
  wrcode rc = wztxcod(label, (int32_t)n, tx->hostenc, out, &outlen, tx->session, nullptr);
  if ((rc != 0 && rc != WZWSUBST) || outlen < 0 || (size_t)outlen >= room) return;
  memcpy(label, out, (size_t)outlen);
  label[outlen] = 0;
}

// The walk. Locals that change after the jump buffer is set are volatile.
int walk(WTTCB *t, const char *title, int most, const char *start, word sp, word ip, word fp,
         Sink &out) {
  // The task whose faults the fault road gives to this walk; on a thread
  // that runs no task the walk goes without a way back (its bounds still
  // hold).
  WTTCB *w = ht_fault_task();
  word unused = 0;
  word *volatile recov = w ? &w->tbrecov : &unused;
  sigjmp_buf back;
  const word saved = *recov;
  if (sigsetjmp(back, 1)) {
    *recov = saved;
    out.put("No Traceback Available", out.sep);
    return 0;
  }
  *recov = qw(&back);
  if (title) {
    out.put(title, out.buf ? "\n\n" : nullptr);
    if (!out.buf) log_text("");
  }
  QELTBFRAME f;
  bool more = vttrc_task(&f, t, sp, ip, fp);
  volatile int left = most;
  if (start) {
    size_t sl = strlen(start);
    bool found = false;
    while (more && left > 0 && vttrc_next(&f)) {
      left = left - 1;
      if (f.function && strncmp(f.function, start, sl) == 0) {
        found = true;
        break;
      }
    }
    if (!found) {
      *recov = saved;
      out.put("No Traceback Available", out.sep);
      return 0;
    }
  }
  char label[256];
  while (more && left > 0 && vttrc_next(&f)) {
    left = left - 1;
    if (!out.buf && !f.function) continue;  // the log lists named frames only
    qeltb_label(label, sizeof label, &f);
    transcode_label(label, sizeof label);
    out.put(label, out.sep);
  }
  *recov = saved;
  return 0;
}

}  // namespace

int qeltb_label(char *buf, size_t room, const QELTBFRAME *f) {
  if (!room) return 0;
  buf[0] = 0;
  if (!f) return snprintf(buf, room, "0x?(?)");
  size_t n = 0;
  const char *names[3] = {f->module, f->file, f->third};
  for (const char *s : names)
    if (s && n < room) n += (size_t)snprintf(buf + n, room - n, "%s:", s);
  if (n >= room) return (int)room - 1;
  if (f->function) {
    n += (size_t)snprintf(buf + n, room - n, "%s", f->function);
    if (f->offset && n < room) n += (size_t)snprintf(buf + n, room - n, "+0x%x", f->offset);
  } else {
    n += (size_t)snprintf(buf + n, room - n, "0x%08x(?)", f->addr);
  }
  return n < room ? (int)n : (int)room - 1;
}

int vttrcbk_ctx(word task, const char *title, int frames, const char *start, word sp, word ip,
                word fp) {
  if (!task) return 0;
  WTTCB *t = vt_tcb(task);
  if (!t) return 0;
  Sink out = {nullptr, 0, 0, nullptr};
  return walk(t, title, frames, start, sp, ip, fp, out);
}

// The caller's frame is where a walk of the calling task begins.
extern "C" __attribute__((noinline)) int vttrcbk(word task, const char *title, int frames,
                                                 const char *start, word sp, word ip) {
  return vttrcbk_ctx(task, title, frames, start, sp, ip, sp ? 0 : qw(__builtin_frame_address(0)));
}

__attribute__((noinline)) int vttrcbkb(word task, const char *title, int frames, const char *start,
                                       word sp, word ip, char *buffer, size_t room,
                                       const char *separator, word fp) {
  if (!buffer || !room) return 0;
  buffer[0] = 0;
  if (!task) return 0;
  WTTCB *t = vt_tcb(task);
  if (!t) return 0;
  Sink out = {buffer, room, 0, separator ? separator : "\n"};
  return walk(t, title, frames, start, sp, ip, sp ? fp : qw(__builtin_frame_address(0)), out);
}

// Every task of the ring, MAIN first, at most 50 frames each.
int vt_trace(void) {
  WTTGCB *tg = vt_tgcb();
  char title[64];
  for (WTTCB *t = tg->maintask; t; t = vt_ring_next(tg, t)) {
    snprintf(title, sizeof title, "\nTraceback Name[%8.8s] Tid[%8.8x]\n", t->name, t->self);
    vttrcbk(t->self, title, 50, nullptr, 0, 0);
  }
  return 0;
}

int vt_trace_back(word task, char *buffer, size_t room, const char *separator, const char *start) {
  if (!task) return 1;
  WTTCB *t = vt_tcb(task);
  if (!t) return 1;
  char title[64];
  snprintf(title, sizeof title, "\nTraceback Name[%8.8s] Tid[%8.8x]\n", t->name, t->self);
  vttrcbkb(task, title, 50, start, 0, 0, buffer, room, separator);
  return 0;
}
