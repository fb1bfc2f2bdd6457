// wyrlocalevalidate: the validate callback of LOCALE. A locale's English or
// short name is accepted; an alias becomes its locale's English name (a
// copy in the parse's pool; WYWNEWVL). The value is upper-cased and LOCALE
// marked validated. An unknown value from a source other than the start-up
// ones gets the value and the option name as message inserts; WYEBOPVX.
// The string-services image, when loaded, reloads its locale state.
#include "wyrnls.h"
#include "vyrint.h"
#include "supervisor.h"

extern "C" wrcode wyrlocalevalidate(WYR_CALLBACK *cb) {
  char *v = qp<char>(cb->value);
  int32_t len = v ? (int32_t)cb->vlen : 0;
  int32_t n = wyrlocale(v, len);
  wrcode rc = 0;
  if (n >= 0) {
    bool alias = memchr(v, '_', (size_t)len) == nullptr;
    const QK_LOCALE &r = localelist[n];
    if (alias && len != r.englen) {
      char *copy = (char *)vyr_alloc(cb->reb, (uint32_t)r.englen + 1);
      if (copy) {
        memcpy(copy, r.english, (size_t)r.englen);
        copy[r.englen] = 0;
        cb->value = qw(copy);
        cb->vlen = (word)r.englen;
        v = copy;
        len = r.englen;
        rc = WYWNEWVL;
      }
    }
    for (int32_t i = 0; i < len; i++)
      if (v[i] >= 'a' && v[i] <= 'z') v[i] = (char)(v[i] - 32);
    WZTXGCB *b = vztx_gcb();
    if (b) b->optflags |= 2;
  } else {
    word s = cb->source & WYR_SMASK;
    if (s != WYR_SDEFAULT && s != WYR_SCONFIG && s != WYR_SCMDLINE && s != WYR_SENVVAR)
      wrmksub(2, v, len, cb->name, (int32_t)cb->namelen);
    rc = WYEBOPVX;
  }
  if (vztx_loaded(4)) wzsxrlc();
  return rc;
}
