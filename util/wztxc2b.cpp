// wztxc2b: the largest number of bytes that n characters can take in an
// encoding. A stateful encoding (width class 3) needs room for its shift
// sequences: ((n + 1) / 2) x (2s + 2) + n / 2 with s the shift length; any
// other takes n times its maximum bytes per character.
//
// The attributes come from the encoding's row of the encoding table. The
// rows the system names everywhere are known here, and any other encoding
// is sized for four bytes per character, the widest of every non-stateful encoding, so that a buffer is
// never too small.
#include "util.h"

extern "C" int32_t vztxc2bn(int32_t n, int32_t widthclass, int32_t maxbytes, int32_t shiftlen) {
  if (n <= 0) return 0;
  if (widthclass == 3) return ((n + 1) / 2) * (2 * shiftlen + 2) + n / 2;
  return n * maxbytes;
}

namespace {
struct vz_eattr { int16_t number; int8_t widthclass; int8_t maxbytes; };
constexpr vz_eattr k_known[] = {
    {20, 4, 4},            // UTF-8
    {24, 1, 4}, {25, 1, 4},  // UTF-16 big and little endian
    {26, 2, 4}, {27, 2, 4},  // UTF-32 big and little endian
    {28, 0, 1},            // ASCII
    {29, 0, 1},            // ISO 8859-1, the default session encoding
    {62, 0, 1},            // Windows-1252
};
}  // namespace

extern "C" int32_t wztxc2b(int32_t n, int32_t encoding) {
  if (encoding == 0) encoding = 29;
  for (const vz_eattr &e : k_known)
    if (e.number == encoding) return vztxc2bn(n, e.widthclass, e.maxbytes, 0);
  return vztxc2bn(n, 4, 4, 0);
}
