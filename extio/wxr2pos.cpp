// wxr2pos: the position token of record n (counted from 1) of a file of
// fixed records: its byte offset, (n - 1) x record length.
#include "extio.h"

extern "C" int wxr2pos(void *handle, word record, word *token) {
  VX_MCB *m = vx_mcb(handle);
  if (!m || !token) return (int)WXSBDPTR;
  if (record == 0) return (int)WXEBDRNO;
  uint64_t at = (uint64_t)(record - 1) * (uint32_t)m->lrecl;
  if (at > 0xFFFFFFFFu) return (int)WXEBDRNO;
  *token = (word)at;
  return 0;
}
