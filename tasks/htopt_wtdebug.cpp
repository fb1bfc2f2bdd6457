// htopt_wtdebug: option WTDEBUG, a list of blank-separated keywords, each
// switched off by a "NO" prefix; value keywords take the next word. Read
// here: DEADLOCK, qelrep, TS, FPSYNC, BRGINT, the memory snapshots (WMSNAP,
// WMSNAPT, WMSNAPE), the emulated Ctrl-C (CNTLC,
// BBREAK, EBREAK, INTV, IRESP, ERESP), WORKSTACK, and the start-up flags of
// the task pools and stacks. The other keywords of the option are accepted
// without effect here, as is the default "SYNC". An unknown keyword writes
// the invalid-value message and gives 0x80006003; a value keyword at the very
// end ends the list.
#include "vt_optwords.h"

namespace {
enum kind : int { FLAG, VALUE, NOEFFECT, NOEFFECT_VALUE };
struct kw { const char *name; kind k; word bit; };
// Flags kept in the WTDEBUG word, apart from the pool flags of other words.
constexpr kw table[] = {
    {"STACKFILL", FLAG, WTDB_STACKFILL}, {"UNQREBS", FLAG, WTDB_UNQREBS},
    {"MMAPREB", FLAG, WTDB_UNQREBS},     {"MMAPTCB", FLAG, WTDB_MMAPTCB},
    {"MMAPSTK", FLAG, WTDB_MMAPSTK},     {"ASYNC", FLAG, WTDB_ASYNC},
    {"DEADLOCK", FLAG, WTDB_DEADLOCK},   {"FPSYNC", FLAG, WTDB_FPSYNC},
    {"SYNC", NOEFFECT, 0},               {"MVSDEL", NOEFFECT, 0},
    {"TTIMER", NOEFFECT, 0},
    {"WQS", NOEFFECT, 0},                {"PKTM", NOEFFECT, 0},
    {"INLINE", NOEFFECT, 0},             {"CNTLCV", FLAG, WTDB_CNTLCV},
    {"WTPOLLV", NOEFFECT, 0},            {"ERROR", NOEFFECT_VALUE, 0},
    {"STACKREM", NOEFFECT_VALUE, 0},     {"PORT", NOEFFECT_VALUE, 0},
    {"WTPOLL", NOEFFECT_VALUE, 0},
};

void cntlc_start(WTCNTLC &c) {
  c.active = 1;
  c.delaycd = c.bbreak;
  if (c.bbreak == 0) {
    c.intvcd = c.intv;
    c.remcd = c.ebreak;
  }
}
}  // namespace

extern "C" wrcode htopt_wtdebug(WYR_CALLBACK *cb) {
  WTTGCB *tg = vt_tgcb();
  if (!cb || !tg || !cb->value) return 0;
  WTHTSIG &h = tg->hs;
  vt_words ws = {qp<const char>(cb->value), qp<const char>(cb->value) + cb->vlen};
  const char *w, *k;
  int32_t len, kl;
  bool no;
  while (ws.next_keyword(&w, &len, &k, &kl, &no)) {
    if (vt_word_is(k, kl, "qelrep")) {
      h.snapflags |= WTS_QELREP;  // the "NO" form sets it too
    } else if (vt_word_is(k, kl, "WMSNAP") || vt_word_is(k, kl, "WMSNAPT") ||
               vt_word_is(k, kl, "WMSNAPE")) {
      word extra = vt_word_is(k, kl, "WMSNAPT") ? WTS_TASKEND
                   : vt_word_is(k, kl, "WMSNAPE") ? WTS_ENDDUMP : 0;
      if (no) vt_wmsnap_no(extra ? extra : WTS_ON);
      else vt_wmsnap_on(extra);
    } else if (vt_word_is(k, kl, "BRGINT")) {
      h.attnhook = no ? 0 : qw((void *)htbrgint);
    } else if (vt_word_is(k, kl, "CNTLC")) {
      if (no) {
        h.cntlc.active = 0;
        h.cntlc.delaycd = h.cntlc.intvcd = h.cntlc.remcd = 0;
      } else {
        cntlc_start(h.cntlc);
      }
    } else if (vt_word_is(k, kl, "TS") || vt_word_is(k, kl, "BBREAK") || vt_word_is(k, kl, "EBREAK") ||
               vt_word_is(k, kl, "INTV") || vt_word_is(k, kl, "WORKSTACK") || vt_word_is(k, kl, "IRESP") ||
               vt_word_is(k, kl, "ERESP")) {
      if (no && vt_word_is(k, kl, "WORKSTACK")) {
        tg->workstack = (word)-1;
        continue;
      }
      const char *v;
      int32_t vl;
      if (!ws.next(&v, &vl)) return 0;
      if (vt_word_is(k, kl, "IRESP")) { h.cntlc.iresp = v[0]; continue; }
      if (vt_word_is(k, kl, "ERESP")) { h.cntlc.eresp = v[0]; continue; }
      int32_t n = 0;
      bool kilo = vt_word_is(k, kl, "WORKSTACK");
      if (!vt_word_number(v, vl, kilo, &n)) continue;
      if (vt_word_is(k, kl, "TS")) h.tslice = (word)n;
      else if (vt_word_is(k, kl, "BBREAK")) h.cntlc.bbreak = n;
      else if (vt_word_is(k, kl, "EBREAK")) h.cntlc.ebreak = n;
      else if (vt_word_is(k, kl, "INTV")) h.cntlc.intv = n;
      else tg->workstack = (word)n;
    } else {
      const kw *found = nullptr;
      for (const kw &e : table)
        if (vt_word_is(k, kl, e.name)) found = &e;
      if (!found) return vt_word_invalid(cb, "WTDEBUG", w, len);
      if (found->k == FLAG) {
        if (no) tg->wtdebug &= ~found->bit; else tg->wtdebug |= found->bit;
      } else if (found->k == NOEFFECT_VALUE) {
        const char *v;
        int32_t vl;
        if (!ws.next(&v, &vl)) return 0;
      }
    }
  }
  return 0;
}
