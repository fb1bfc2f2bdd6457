// hzasyncw: the running task's next wait is an asynchronous one; waits.
#include "hzlocal.h"

extern "C" int hzasyncw(int *index, int k, int n, WTECB **list) {
  vtasyncw();
  return wtgwait(index, k, n, list);
}
