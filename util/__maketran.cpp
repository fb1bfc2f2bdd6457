// __maketran: a single-byte table from the UNIC entries of two encodings in
// the session catalog (each entry two 256-byte records, one byte of each
// code's 16-bit Unicode value in each). A code goes to the first code of
// the target with the same value; the codes left over take the smallest
// codes not used yet, in increasing order. 0, or 1 when an entry cannot be
// read.
#include "vztx.h"

namespace {
int32_t read_unic(int32_t e, uint8_t *r1, uint8_t *r2) {
  wztx_catopen_fn op = (wztx_catopen_fn)(uintptr_t)vztx_pvslot(WZTX_PV_CATOPEN);
  wztx_catread_fn rd = (wztx_catread_fn)(uintptr_t)vztx_pvslot(WZTX_PV_CATREAD);
  wztx_catclose_fn cl = (wztx_catclose_fn)(uintptr_t)vztx_pvslot(WZTX_PV_CATCLOSE);
  if (!op || !rd) return 1;
  WZTX_CATREQ req;
  memset(&req, 0, sizeof req);
  req.namelen = 8;
  char name[4];
  int32_t len = 4;
  memset(name, ' ', 4);
  if (!vztx_module(WZTX_MOD) || wztxcnm(e, 1, name, &len) != 0) {
    const WZTX_EINFO *r = vztx_row(e);
    if (!r) return 1;
    memcpy(name, r->shortname.t, (size_t)(r->shortname.len < 4 ? r->shortname.len : 4));
  }
  memcpy(req.name, name, 4);
  memcpy(req.name + 4, "UNIC", 4);
  memcpy(req.type, "TRANTAB ", 8);
  req.one = 1;
  void *entry = nullptr;
  if (op(&req, &entry) != 0) return 1;
  word q1[7] = {qw(r1), 0, 0, 0, 0, 0, 0}, q2[7] = {qw(r2), 0, 0, 0, 0, 0, 0};
  int32_t bad = rd(entry, q1) != 0 || rd(entry, q2) != 0;
  if (cl) cl(entry);
  return bad;
}
}  // namespace

extern "C" int32_t __maketran(int32_t from, int32_t to, uint8_t *table) {
  uint8_t a1[256], a2[256], b1[256], b2[256];
  if (read_unic(from, a1, a2) || read_unic(to, b1, b2)) return 1;
  bool mapped[256] = {}, used[256] = {};
  for (int i = 0; i < 256; i++)
    for (int j = 0; j < 256; j++)
      if (a1[i] == b1[j] && a2[i] == b2[j]) {
        table[i] = (uint8_t)j;
        mapped[i] = used[j] = true;
        break;
      }
  int next = 0;
  for (int i = 0; i < 256; i++) {
    if (mapped[i]) continue;
    while (next < 255 && used[next]) next++;
    table[i] = (uint8_t)next;
    used[next] = true;
  }
  return 0;
}
