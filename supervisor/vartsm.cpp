// vartsm: one question to the user through the display layer's request
// block (print-vector slot 25). The block is filled, its ECB posted with
// WTWNORSC and attention suppressed, so that only system tasks run and the
// display task answers; the answer is read only once the display layer has
// lifted the suppression, so an asker that is itself a system task never
// reads the answer word before it was written.
#include "supervisor.h"
#include "options.h"
#include "tasks.h"

static const char va_norsc_text[] = "OUT OF RESOURCES";

extern "C" uint32_t vartsm(uint32_t request) {
  word *pv = yp_vector();
  VADISPREQ *b = pv ? qp<VADISPREQ>(pv[VA_PV_DISPLAY]) : nullptr;
  if (!b) return 0;
  b->count = 1;
  b->request = request;
  b->text = va_norsc_text;
  b->status = 0;
  WTECB *e = (WTECB *)b->ecb;
  if (e->posted) return 0;  // a request is pending
  wtgpost(e, WTWNORSC);
  wtesupr();
  vtdoit();
  WTTGCB *g = vt_tgcb();
  while (g && g->mask == WT_MASK_SUPPRESS) vtdoit();
  if (b->status == (word)WTSABORT) {
    VAGC *a = va_agc();
    if (a) a->norecover = 1;
  }
  return b->answer;
}
