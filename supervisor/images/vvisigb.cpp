// vvisigb: the bridge failure: the calling task gets task signal 16 with a
// record naming the module and the code, and is then deleted with the code.
#include "vi.h"


void vvisigb(const char *name, int module, wrcode code) {
  WTTCB *t = vi_task();
  struct {
    word signo, length, task, code1, code2, module;
    char name[8];
  } rec = {16, 32, qw(t), (word)code, (word)code, (word)module, {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}};
  static_assert(sizeof rec == 32);
  if (name) memcpy(rec.name, name, 8);
  wtsignl(qw(t), 16, &rec, nullptr);
  wtdelet(qw(t), (word)code, 1);
  // A task that cannot be deleted cannot go on either.
  vacrash();
  for (;;) haexit(VA_XCRASH);
}
