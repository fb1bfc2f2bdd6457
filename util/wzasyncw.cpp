// wzasyncw: hzasyncw, once the asynchronous-task block exists.
#include "wzlocal.h"

extern "C" int wzasyncw(int *index, int k, int n, WTECB **list) {
  wz_block();
  return hzasyncw(index, k, n, list);
}
