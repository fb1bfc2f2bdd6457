// vztxbound: the largest output that n input bytes can give from one
// encoding to another, as a handle's open leaves it in its length field.
// The classic scaling by width classes is kept where it is large enough;
// where it is not (a stateful or multi-byte source into a multi-byte
// target, a stateful target whose real shift sequences are longer than
// its row says), the bound is the source's characters at its smallest
// times the target's largest character with a shift pair around each, and
// one closing shift.
#include "vztx.h"

namespace {
int32_t minbytes(int32_t w) { return w == WZTX_WUTF16 ? 2 : w == WZTX_WUTF32 ? 4 : 1; }
int64_t scale_f(int64_t x, int64_t m, int64_t k) { return ((x * ((m + 2 * k) * 10 + 10)) / 2 + 5) / 10; }
}  // namespace

extern "C" int32_t vztxbound(int32_t n, int32_t from, int32_t to, int32_t table) {
  if (n <= 0) return n;
  const WZTX_EINFO *fr = vztx_row(from), *tr = vztx_row(to);
  if (!fr || !tr) return n;
  int32_t r = fr->widthclass, c = tr->widthclass;
  int64_t m = tr->attr[0] ? tr->attr[0] : 1, k = tr->attr[1];
  int64_t x = n;
  int64_t part = x;
  (void)table;  // a table pair, like any single-byte pair, gives n
  if (r <= 2 && c <= 2) part = x * minbytes(c) / minbytes(r);
  else if (r <= 2 && c == 3) part = scale_f(x / minbytes(r), m, k);
  else if (r <= 2 && c == 4) part = m * (x / minbytes(r));
  else if (c == 1) part = 2 * x;
  else if (c == 2) part = 4 * x;
  else if (r == 4 && c == 3) part = x + 2 * k;
  int64_t chars = x / minbytes(r);
  int64_t big = c == 0 ? 1 : c == 1 ? 4 : c == 2 ? 4 : m;
  int64_t shift = c == WZTX_STATEFUL ? (k > 3 ? k : 3) : 0;
  int64_t sound = chars * (big + 2 * shift) + shift;
  if (c <= 2 && r <= 2) sound = part;  // the Unicode forms and single bytes scale exactly
  int64_t v = part > sound ? part : sound;
  return v > 0x7FFFFFFF ? 0x7FFFFFFF : (int32_t)v;
}
