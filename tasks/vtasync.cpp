// The next wait of the running task is an asynchronous one.
#include "vtlocal.h"

extern "C" int vtasync(void) {
  gcb_ptr<WTTCB>(GCB_WTSELF)->waitflavour = 8192;
  return 0;
}

extern "C" WTTCB *vtasyncw(void) {
  WTTCB *t = gcb_ptr<WTTCB>(GCB_WTSELF);
  t->waitflavour = 8192;
  return t;
}
