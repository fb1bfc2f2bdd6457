// The process's time totals in a 7-word record, while usage timing is on:
// word 1 the elapsed milliseconds, word 0 the two time words' sum (or word 1
// when either is unknown); the rest zero. Returns word 0.
#include <string.h>
#include "vtlocal.h"

extern "C" int wttinfo(word *record) {
  if (!record) return 0;
  memset(record, 0, 7 * sizeof(word));
  WTTGCB *tg = vt_tgcb();
  if (!tg->utiming) return 0;
  const WTUSAGE &u = tg->usage;
  word ms = u.elapsedms > 1000 ? 0 : u.elapsedms;
  record[1] = u.elapsed * 1000 + ms;
  record[0] = (u.ucpu == 0xFFFFFFFFu || u.scpu == 0xFFFFFFFFu) ? record[1] : u.ucpu + u.scpu;
  return (int)record[0];
}
