// vtopt_abort: option ABORT, blank-separated keywords with the "NO" prefix:
// the modes RECOVER, ABEND and TERMINATE (the prefix does not matter), the
// flags TRACEBACK, CORE, SYSLOG, DUMP and DEADLOCK (on, or off with "NO"),
// and DUMPFILE with the next word as the dump file's name ("NO" drops it).
#include <stdio.h>
#include "vt_optwords.h"

namespace {
struct flagkw { const char *name; word bit; };
constexpr flagkw flags[] = {
    {"TRACEBACK", HT_ABORT_TRACEBACK}, {"CORE", HT_ABORT_CORE}, {"SYSLOG", HT_ABORT_SYSLOG},
    {"DUMP", HT_ABORT_DUMP}, {"DEADLOCK", HT_ABORT_DEADLOCK},
};
}  // namespace

extern "C" wrcode vtopt_abort(WYR_CALLBACK *cb) {
  WTTGCB *tg = vt_tgcb();
  if (!cb || !tg || !cb->value) return 0;
  vt_words ws = {qp<const char>(cb->value), qp<const char>(cb->value) + cb->vlen};
  const char *w, *k;
  int32_t len, kl;
  bool no;
  while (ws.next_keyword(&w, &len, &k, &kl, &no)) {
    if (vt_word_is(k, kl, "RECOVER")) { tg->abortmode = HT_ABORT_RECOVER; continue; }
    if (vt_word_is(k, kl, "ABEND")) { tg->abortmode = HT_ABORT_ABEND; continue; }
    if (vt_word_is(k, kl, "TERMINATE")) { tg->abortmode = HT_ABORT_TERMINATE; continue; }
    if (vt_word_is(k, kl, "DUMPFILE")) {
      if (no) { tg->hs.dumpfile[0] = 0; continue; }
      const char *v;
      int32_t vl;
      if (!ws.next(&v, &vl)) break;
      snprintf(tg->hs.dumpfile, sizeof tg->hs.dumpfile, "%.*s", (int)vl, v);
      continue;
    }
    bool known = false;
    for (const flagkw &f : flags)
      if (vt_word_is(k, kl, f.name)) {
        known = true;
        if (no) tg->abortflags &= ~f.bit;
        else tg->abortflags |= f.bit;
      }
    if (!known) return vt_word_invalid(cb, "ABORT", w, len);
  }
  return 0;
}
