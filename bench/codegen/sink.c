/* The routine the kernel calls every 64 moves, in generated code and in the
   compiled C alike: it folds its argument into a checksum. */
#include <stdint.h>

uint32_t bench_sum;

int bench_sink(int v) {
  bench_sum = bench_sum * 31u + (uint32_t)v;
  return (int)(bench_sum & 0xFFFF);
}
