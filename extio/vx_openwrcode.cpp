// vx_openwrcode: the return code of a failed host open or file operation,
// with the path as inserts where the message names the file (its length as
// a 4-byte integer, then the path; a full device names the path alone).
#include "vx_eng.h"

namespace {
struct Row {
  int err;
  uint32_t rc;
  int inserts;  // 0 none, 1 length and path, 2 the path alone
};
const Row rows[] = {
    {-1, 0x8000100Fu, 0}, {2, 0x80001006u, 1},   {6, 0x80000808u, 0},   {11, 0x80001019u, 1},
    {12, 0x80000803u, 0}, {13, 0x8000101Du, 1},  {17, 0x8000102Eu, 1},  {19, 0x8000100Bu, 0},
    {20, 0x80001030u, 1}, {21, 0x80001011u, 0},  {22, 0x8000100Du, 0},  {24, 0x8000101Cu, 0},
    {26, 0x80001019u, 1}, {28, 0x80000804u, 2},  {4100, 0x80001011u, 0}, {4103, 0x8000100Cu, 0},
    {4104, 0x80001013u, 0}, {4112, 0x80001021u, 0}, {4113, 0x80001023u, 0}, {4114, 0x8000100Fu, 0},
    {4116, 0x80001037u, 1},
};
}  // namespace

extern "C" int vx_openwrcode(int err, const char *path, int32_t len) {
  if (err == 0) return 0;
  if (!path) path = "", len = 0;
  for (const Row &r : rows) {
    if (r.err != err) continue;
    if (r.inserts == 1) wrmksub(2, &len, 4u, path, (uint32_t)len);
    else if (r.inserts == 2) wrmksub(1, path, (uint32_t)len);
    return (int)r.rc;
  }
  return (int)WXEIOERR;
}
