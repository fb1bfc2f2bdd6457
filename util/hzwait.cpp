// hzwait: looks at a child process. Mode 0 looks once; mode 2 looks every
// second until the child ends; any other mode waits on a wait record that
// the reaping pass on the event task posts, so that the other tasks run
// meanwhile. A child that was reaped already (by a gate's pass) answers the
// status that pass took; another child the process cannot wait for (ECHILD)
// counts as ended with status 0 unless the kernel library's child service
// gives its status.
#include "hzlocal.h"
#include <errno.h>

namespace {

// 1 ended (*raw), 0 running, -1 a failure other than ECHILD.
int look(int32_t pid, int32_t *raw) {
  int r = hz_look(pid, raw);
  if (r >= 0) return r;
  if (errno != ECHILD) return -1;
  int32_t s = 0;
  *raw = htpidstatus(pid, &s) == pid && pid > 0 ? s : 0;
  return 1;
}

}  // namespace

extern "C" wrcode hzwait(int32_t *pidp, int32_t mode, int32_t *status) {
  int32_t dummy = 0;
  if (!status) status = &dummy;
  int32_t pid = pidp ? *pidp : 0;
  HZ_STATE *st = hz_state();
  if (mode != 0 && !st->sigChldHandler) setChldHandler(nullptr);
  int32_t raw = 0;
  int r = look(pid, &raw);
  if (mode == 0) {
    if (r == 1) *status = raw;
    else if (r == 0) return WZWCHILD;
    else *status = -1;
    return r < 0 ? 1 : 0;
  }
  bool task = hz_may_wait();
  if (mode == 2 || !task) {
    while (r == 0) {
      hthsleep(1000);
      r = look(pid, &raw);
    }
    *status = r == 1 ? raw : 0;
    return 0;
  }
  if (r != 0) {
    *status = r == 1 ? raw : -1;
    return r < 0 ? 1 : 0;
  }
  HZ_WAITREC rec;
  memset(&rec, 0, sizeof rec);
  rec.pid = pid;
  rec.status = status;
  rec.seq = hz_seq();
  int slot = -1;
  for (int i = 0; i < HZ_NWAIT && slot < 0; i++)
    if (!st->waitTable[i]) slot = i;
  if (slot < 0) return 1;
  st->waitTable[slot] = &rec;
  WTECB *list[1] = {&rec.ecb};
  hzasyncw(nullptr, 1, 1, list);
  // The reaper clears the slot when it posts; any other way out clears it here.
  if (st->waitTable[slot] == &rec) st->waitTable[slot] = nullptr;
  return 0;
}
