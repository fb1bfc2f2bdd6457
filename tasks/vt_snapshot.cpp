// Memory snapshots asked for by WTDEBUG: WMSNAP opens the file reference
// "WMSNAP  " of the current run environment for output (the file the dump
// of a snapshot goes to) and makes a snapshot due, which the event task
// takes; WMSNAPT adds a snapshot after every task end, WMSNAPE a dump at
// every task end. The run environment's resource slot 14 gets a clean-up
// that switches the snapshots off and forgets the file when the environment
// goes. A snapshot is the WMSNAP statement with the words "WMSNAP" and
// "DUMP", run through the statement table.
#include <string.h>
#include "vtlocal.h"
#include "extio.h"

namespace {

void vt_wmsnap_off(WTREB *, word) {
  WTHTSIG &h = vt_tgcb()->hs;
  h.snapflags &= ~(word)(WTS_ON | WTS_DUE | WTS_TASKEND);
  h.snapfile = nullptr;
}

void close_file(WTHTSIG &h) {
  if (void *f = h.snapfile) {
    h.snapfile = nullptr;
    wxclose(f);  // its answer does not matter here
  }
}

}  // namespace

void vt_snapshot(void) {
  for (const YS_STMT &s : vystmt_handlers) {
    if (s.namelen != 6 || memcmp(s.name, "WMSNAP", 6) != 0 || !s.handler) continue;
    char w0[] = "WMSNAP", w1[] = "DUMP";
    char *words[2] = {w0, w1};
    s.handler(2, words, nullptr, 0);
    return;
  }
}

wrcode vt_wmsnap_on(word extra) {
  WTTGCB *tg = vt_tgcb();
  WTHTSIG &h = tg->hs;
  WTTCB *t = vt_current();
  WTREB *reb = t ? t->curreb : nullptr;
  if (!reb) return 0;
  if (!h.snapfile) {
    // For output, as the dump table writes it.
    word desc[7] = {0x92, 1, 0x7F, 0, 1, 0, 0};
    void *f = nullptr;
    if (wxopen(&f, "WMSNAP  ", reb, desc) != 0 || !f) return 0;  // the flags stay as they were
    h.snapfile = f;
  }
  h.snapflags = (h.snapflags | WTS_ON | WTS_DUE | extra) & ~(word)WTS_STEP;
  wtrscln(reb, WTK_WMSNAP, vt_wmsnap_off, nullptr);
  if (tg->flags & WTG_INITED) {
    wtgpost(&tg->evecb, 0);
    vtdoit();
  }
  return 0;
}

void vt_wmsnap_no(word flag) {
  WTHTSIG &h = vt_tgcb()->hs;
  h.snapflags &= ~flag;
  close_file(h);
}

void vt_snap_dump_at_end(void) {
  if (vt_tgcb()->hs.snapflags & WTS_ENDDUMP) vt_snapshot();
}

void vt_snap_due_at_end(void) {
  WTTGCB *tg = vt_tgcb();
  WTHTSIG &h = tg->hs;
  if (!(h.snapflags & (WTS_TASKEND | WTS_STEP))) return;
  h.snapflags = (h.snapflags | WTS_DUE) & ~(word)WTS_STEP;
  wtgpost(&tg->evecb, 0);
}
