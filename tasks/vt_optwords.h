// The words of a keyword option value (WTDEBUG, ABORT): blank-separated,
// each keyword optionally prefixed with "NO"; a value given in quotes is
// read without them.
#pragma once
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include "vtlocal.h"

struct vt_words {
  const char *p, *end;
  vt_words(const char *b, const char *e) : p(b), end(e) {
    while (p < end && *p == ' ') p++;
    while (end > p && end[-1] == ' ') end--;
    if (end - p >= 2 && (*p == '"' || *p == '\'') && end[-1] == *p) p++, end--;
  }
  // The next word, or false at the end.
  bool next(const char **w, int32_t *len) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == ',')) p++;
    if (p >= end) return false;
    const char *s = p;
    while (p < end && *p != ' ' && *p != '\t' && *p != ',') p++;
    *w = s;
    *len = (int32_t)(p - s);
    return true;
  }
  // The next word as a keyword: k and kl without a leading "NO", no set
  // when it had one (a word of just "NO" is a keyword itself).
  bool next_keyword(const char **w, int32_t *len, const char **k, int32_t *kl, bool *no) {
    if (!next(w, len)) return false;
    *no = *len > 2 && strncasecmp(*w, "NO", 2) == 0;
    *k = *no ? *w + 2 : *w;
    *kl = *no ? *len - 2 : *len;
    return true;
  }
};

static inline bool vt_word_is(const char *w, int32_t len, const char *kw) {
  return (int32_t)strlen(kw) == len && strncasecmp(w, kw, (size_t)len) == 0;
}

// A decimal value, with "k" for kilobytes when allowed; false when it does
// not convert (the setting is then left as it was).
static inline bool vt_word_number(const char *w, int32_t len, bool kilo, int32_t *out) {
  int32_t mult = 1;
  if (kilo && len > 1 && (w[len - 1] == 'k' || w[len - 1] == 'K')) {
    mult = 1024;
    len--;
  }
  int32_t used = 0, v = 0;
  if (wzrlchr(w, len, 1, &used, &v) != 0 || used != len) return false;
  *out = v * mult;
  return true;
}

// "ERROR:  INVALID <what> OPTION VALUE: %*s %n" on the current task's REB.
static inline wrcode vt_word_invalid(WYR_CALLBACK *cb, const char *what, const char *w, int32_t len) {
  char fmt[96];
  snprintf(fmt, sizeof fmt, "ERROR:  INVALID %s OPTION VALUE: %%*s %%n", what);
  WTTCB *t = ht_get_thread_tcb();
  void *reb = t ? (void *)t->curreb : (cb ? cb->reb : nullptr);
  if (yp_logh_fn f = yp_slot<yp_logh_fn>(YP_SLOGH)) f(reb, fmt, (int)len, w);
  else if (yp_log_fn g = yp_slot<yp_log_fn>(YP_SLOG)) g(fmt, (int)len, w);
  return wrcode(0x80006003u);
}
