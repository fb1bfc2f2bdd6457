/* Outside routines that generated code calls in the tests. Built for a
   4-byte aligned stack, as generated code keeps it. */
#include <stdint.h>
#include <string.h>

char cg_called[256];
int cg_calls;

static void note(const char *s) {
  size_t n = strlen(cg_called);
  if (n + strlen(s) + 2 < sizeof cg_called) {
    if (n) strcat(cg_called, ",");
    strcat(cg_called, s);
  }
}

static void num(long v) {
  char b[24];
  int i = 23;
  b[i] = 0;
  int neg = v < 0;
  unsigned long u = neg ? (unsigned long)-v : (unsigned long)v;
  do b[--i] = (char)('0' + u % 10); while ((u /= 10) && i > 1);
  if (neg) b[--i] = '-';
  note(b + i);
}

int cg_three_ints(int a, int b, int c) {
  cg_calls++;
  num(a), num(b), num(c);
  return a * 100 + b * 10 + c;
}

double cg_double_int(double d, int i) {
  cg_calls++;
  num((long)(d * 10)), num(i);
  return d * i;
}

int cg_two_shorts(int32_t packed) {
  /* two 16-bit pushes arrive as one 32-bit slot: the first pushed is high */
  cg_calls++;
  num((int16_t)(packed & 0xFFFF)), num((int16_t)((uint32_t)packed >> 16));
  return 7;
}

int cg_stdcall_like(int a) {
  cg_calls++;
  num(a);
  return a;
}
