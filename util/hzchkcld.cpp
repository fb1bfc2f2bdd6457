// hzchkcld: the reaping pass, on the event task once the child-check word
// was set. Gate blocks whose child ended are posted with its exit code and
// marked, so that later passes leave them (and their code) alone; one
// status taken by waitpid serves the gate and every wait record of the same
// child. Then the waits of the wait table, then the extra handler.
#include "hzlocal.h"

namespace {

void post_waits(HZ_STATE *st, int32_t pid, int32_t raw) {
  for (int i = 0; i < HZ_NWAIT; i++) {
    HZ_WAITREC *w = st->waitTable[i];
    if (!w || w->pid != pid) continue;
    st->waitTable[i] = nullptr;
    if (w->status) *w->status = raw;
    wtgpost(&w->ecb, 0);
  }
}

}  // namespace

extern "C" int hzchkcld(void) {
  HZ_STATE *st = hz_state();
  for (HZ_CGATE *b = st->asyncNotifies, *next; b; b = next) {
    next = b->next;
    if (b->ecb.flags & HZ_CG_REAPED) continue;
    int32_t raw = 0;
    if (hzwait(&b->pid, 0, &raw) != 0) continue;
    b->ecb.flags |= HZ_CG_REAPED;
    post_waits(st, b->pid, raw);
    if (b->ecb.flags & HZ_CG_ORPHAN) hzfrcgt(b, nullptr);
    else wtgpost(&b->ecb, (wrcode)hz_exitcode(raw));
  }
  for (int i = 0; i < HZ_NWAIT; i++) {
    HZ_WAITREC *w = st->waitTable[i];
    if (!w) continue;
    int32_t raw = 0;
    if (hzwait(&w->pid, 0, &raw) != 0) continue;
    post_waits(st, w->pid, raw);
  }
  if (st->sigChldHandler) st->sigChldHandler();
  return 0;
}
