// vabagopt_search: finds a keyword in one or two option-bag tables sorted by
// name (blank-padded comparison): 0 and the record, 23 with the keyword's
// inserts when neither table has it, 0x80000805 for bad arguments.
#include "vbag.h"

static const YB_RECORD *search(const char *name, int32_t len, const void *tab, int32_t size,
                               int32_t rec) {
  if (!tab || rec <= 0) return nullptr;
  int32_t lo = 0, hi = size / rec - 1;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    const YB_RECORD *r = (const YB_RECORD *)((const char *)tab + (size_t)mid * (size_t)rec);
    int32_t c = wzstcom(name, len, r->name, (int32_t)r->namelen);
    if (c == 0) return r;
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

extern "C" wrcode vabagopt_search(const char *name, int32_t len, const void *taba, int32_t sizea,
                                  int32_t reca, const void *tabb, int32_t sizeb, int32_t recb,
                                  const YB_RECORD **out) {
  if (out) *out = nullptr;
  if (!out || !name || len < 0 || (!taba && !tabb)) return W_ESYSER;
  if ((taba && reca < (int32_t)sizeof(YB_RECORD)) || (tabb && recb < (int32_t)sizeof(YB_RECORD)))
    return W_ESYSER;
  const YB_RECORD *r = search(name, len, taba, sizea, reca);
  if (!r) r = search(name, len, tabb, sizeb, recb);
  if (!r) {
    vbag_inserts(name, len);
    return YB_UNKNOWN;
  }
  *out = r;
  return 0;
}
