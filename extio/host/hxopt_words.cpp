// The word scan of the host layer's keyword options (LPTYPE, WXDEBUG): the
// value is a list of words separated by blanks or commas; each must be one
// of the table's words (case-blind), whose routine then changes the host
// global block, and the scan moves on past the word and one separator. The
// first word that is none of them logs the option's error lines with the
// rest of the value and refuses it; what the words before it did stays.
#include "hxlocal.h"

extern "C" wrcode hx_opt_words(WYR_CALLBACK *cb, const HX_OPTWORD *words, int32_t nwords,
                               const char *badvalue, const char *expects) {
  HX_GCB *g = hx_gcb();
  const char *v = cb ? qp<const char>(cb->value) : nullptr;
  int32_t n = v ? (int32_t)cb->vlen : 0;
  int32_t i = 0;
  while (i < n) {
    if (v[i] == ' ' || v[i] == ',') {
      i++;
      continue;
    }
    const HX_OPTWORD *w = nullptr;
    for (int32_t k = 0; k < nwords && !w; k++) {
      int32_t l = words[k].len;
      if (n - i >= l && strncasecmp(v + i, words[k].word, (size_t)l) == 0 &&
          (n - i == l || v[i + l] == ' ' || v[i + l] == ','))
        w = &words[k];
    }
    if (!w) {
      hx_opt_log(cb, badvalue, n - i, v + i);
      if (expects) hx_opt_log(cb, expects, 0, "");
      return WYEBOPVL;
    }
    if (g) w->apply(g);
    i += w->len + 1;
  }
  return 0;
}
