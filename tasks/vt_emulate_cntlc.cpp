// vt_emulate_cntlc: one step of the emulated Ctrl-C of WTDEBUG CNTLC, run at
// yields and task ends while the emulation is active and attention is not
// suppressed. After BBREAK steps attention is raised with the response
// IRESP, then every INTV + 1 steps, until EBREAK steps end the sequence with
// the response ERESP.
#include "vtlocal.h"

static void raise_attention(void) { htctbrk(SIGINT, nullptr, nullptr); }

extern "C" int vt_emulate_cntlc(void) {
  WTTGCB *tg = vt_tgcb();
  WTCNTLC &c = tg->hs.cntlc;
  if (!c.active || tg->mask == WT_MASK_SUPPRESS) return 0;
  gcb_word(GCB_ATTNCODE) = tg->hs.attnhook;
  if (c.delaycd > 0) {
    if (--c.delaycd > 0) return 0;
    c.remcd = c.ebreak - c.bbreak;
  } else {
    if (--c.remcd <= 0) {
      c.intvcd = 0;
      c.resp = c.eresp ? c.eresp : 't';
      c.active = 0;
      raise_attention();
    }
    if (c.intvcd == 0) return 0;
    if (--c.intvcd != 0) return 0;
  }
  c.intvcd = c.intv + 1;
  c.resp = c.iresp ? c.iresp : 'c';
  raise_attention();
  return 0;
}
