// Step statistics of a task: the clocks of a step, its reading and the
// report written after it (real time, CPU time and, with FULLSTIMER, the
// memory, stack and the operating system's counters). A task measured with
// a usage block (the default: usage timing on) is measured by differences
// from the block taken at the step's start: the process's CPU ticks
// (times) and counters (getrusage) at that moment.
//
// The texts are internal texts of component 17, written with their inserts
// by the message writer of print-vector slot 28 for the run environment.
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/times.h>
#include <unistd.h>
#include "vtlocal.h"

namespace {

// The usage block of a task: the ticks and counters at the step's start.
struct WTUBLK {
  clock_t utick, stick;
  word counters[7];
  word mem;
};

void counters_now(word c[7]) {
  struct rusage r;
  memset(&r, 0, sizeof r);
  getrusage(RUSAGE_SELF, &r);
  c[0] = (word)r.ru_majflt;
  c[1] = (word)r.ru_minflt;
  c[2] = (word)r.ru_nswap;
  c[3] = (word)r.ru_inblock;
  c[4] = (word)r.ru_oublock;
  c[5] = (word)r.ru_nvcsw;
  c[6] = (word)r.ru_nivcsw;
}

WTUBLK *block_of(WTTCB *t, bool make) {
  if (t->usage.baseline) return qp<WTUBLK>(t->usage.baseline);
  if (!make || !vt_tgcb()->ttimer || !t->heappool) return nullptr;
  WTUBLK *b = (WTUBLK *)vmalloc_handler(t->heappool, sizeof(WTUBLK), WM_ZERO);
  t->usage.baseline = qw(b);
  return b;
}

void say(WTREB *reb, int32_t num, word a = 0, word b = 0) {
  if (yp_mlogh_fn f = yp_slot<yp_mlogh_fn>(YP_SMLOGH)) f(reb, 17, num, a, b);
}

}  // namespace

// The seconds of the last time-zone check (0: none yet) and the offset it
// found.
word vtutod_tzcheck;
int32_t vtutod_tzoff;

// The time of day. Every 6 seconds, and whenever the clock went back, the
// time zone is read again (hztz also keeps the new offset in the utilities
// block); a changed offset is told by the event task. The first check only
// learns the offset.
double vtutod(void) {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  word now = (word)tv.tv_sec;
  word last = __atomic_load_n(&vtutod_tzcheck, __ATOMIC_RELAXED);
  if (!last || (int32_t)(now - last) >= 6 || (int32_t)(now - last) < 0) {
    __atomic_store_n(&vtutod_tzcheck, now, __ATOMIC_RELAXED);
    int32_t off = vtutod_tzoff;
    hztz(&off);
    if (last && off != vtutod_tzoff && v_global_gcb_anchor && vt_tgcb()) {
      __atomic_store_n(&vt_tgcb()->hs.tzchanged, 1u, __ATOMIC_SEQ_CST);
      vt_wakeup_event_task();
    }
    vtutod_tzoff = off;
  }
  return (double)tv.tv_sec + (double)tv.tv_usec / 1e6;
}

// Time text: whole seconds split into minutes and hours, then "." and the
// first digits of the milliseconds.
void vvzfmttime(word seconds, word ms, char *buf, size_t room, int digits) {
  seconds += ms / 1000;
  ms %= 1000;
  word h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  int n;
  if (h) n = snprintf(buf, room, "%u:%02u:%02u", h, m, s);
  else if (m) n = snprintf(buf, room, "%u:%02u", m, s);
  else n = snprintf(buf, room, "%u", s);
  if (digits > 0 && n > 0 && (size_t)n < room) {
    char frac[8];
    snprintf(frac, sizeof frac, ".%3.3u", ms);
    frac[1 + (digits > 3 ? 3 : digits)] = 0;
    snprintf(buf + n, room - (size_t)n, "%s", frac);
  }
}

void vtustart(WTTCB *t) {
  WTUSAGE &u = t->usage;
  u.start = vtutod();
  u.elapsed = u.elapsedms = 0;
  u.ucpu = u.scpu = 0;
  memset(u.counters, 0, sizeof u.counters);
  u.dispatches = 0;
  u.mem = u.memmax = 0;
  // The kernel library's counters are kept as they stand now; a step shows
  // their growth. Its high-water mark starts again with the step.
  qkGetGlobalCounters(t->gcounters);
  qkmClearHighWaterMark();
  if (WTUBLK *b = block_of(t, true)) {
    struct tms now;
    times(&now);
    b->utick = now.tms_utime;
    b->stick = now.tms_stime;
    counters_now(b->counters);
    b->mem = vt_tgcb()->usage.mem;
  }
}

void ht_get_times(WTTCB *t) {
  WTUSAGE &u = t->usage;
  double e = vtutod() - u.start;
  if (e < 0) {
    u.elapsed = 0;
    u.elapsedms = 1001;
  } else {
    u.elapsed = (word)e;
    u.elapsedms = (word)((e - (double)u.elapsed) * 1000);
  }
  WTUBLK *b = block_of(t, false);
  if (!b) return;
  struct tms now;
  times(&now);
  long hz = sysconf(_SC_CLK_TCK);
  if (hz <= 0) hz = 100;
  clock_t du = now.tms_utime - b->utick, ds = now.tms_stime - b->stick;
  u.ucpu = (word)(((long long)du * 1000 + hz / 2) / hz);
  u.scpu = (word)(((long long)ds * 1000 + hz / 2) / hz);
  if (u.countersmode) {
    word c[7];
    counters_now(c);
    for (int i = 0; i < 7; i++) u.counters[i] = c[i] - b->counters[i];
  }
}

void vtuprint(WTREB *reb, WTTCB *t, int mode, const char *step) {
  WTUSAGE &u = t->usage;
  ht_get_times(t);
  char text[64];
  say(reb, block_of(t, false) ? 178 : 1, qw(step));
  if (u.elapsedms >= 1001) {
    say(reb, 2, qw("Unknown due to possible time adjustment"));
  } else {
    vvzfmttime(u.elapsed, u.elapsedms, text, sizeof text, 2);
    say(reb, 2, qw(text));
  }
  if (mode == 1) {
    if ((int32_t)u.ucpu >= 0 && (int32_t)u.scpu >= 0) {
      vvzfmttime(0, u.ucpu + u.scpu, text, sizeof text, 2);
      say(reb, 6, qw(text));
    }
  } else {
    if ((int32_t)u.ucpu >= 0) {
      vvzfmttime(0, u.ucpu, text, sizeof text, 2);
      say(reb, 3, qw(text));
    }
    if ((int32_t)u.scpu >= 0) {
      vvzfmttime(0, u.scpu, text, sizeof text, 2);
      say(reb, 4, qw(text));
    }
    word hwm = qkmGetHighWaterMark();
    say(reb, 48, (((int32_t)hwm > 0 ? hwm : 0) + u.memmax) / 1024);
    if (u.stackused) say(reb, 137, (u.stacksize + 1023) / 1024, (u.stackused + 1023) / 1024);
    // Page faults, swaps, context switches, then block operations.
    static const int32_t nums[7] = {113, 114, 115, 116, 117, 143, 144};
    static const int idx[7] = {0, 1, 2, 5, 6, 3, 4};
    for (int i = 0; i < 7; i++) say(reb, nums[i], u.counters[idx[i]]);
    word g[5];
    if (qkGetGlobalCounters(g) == 0)
      for (int i = 0; i < 5; i++) say(reb, 179 + i, g[i] - t->gcounters[i]);
  }
  say(reb, 112);
}
