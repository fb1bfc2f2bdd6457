// getdbcsvalue: the DBCS language code and type of an encoding: 0, or 1 when
// it is no known DBCS encoding.
#include "wyrnls.h"

namespace {
enum : int32_t { T_IBM = 1, T_FACOM = 2, T_HITAC = 3, T_XHITAC = 4, T_EUC = 10, T_PCMS = 16 };
struct Fixed { int32_t enc, lang, type; };
// Searched before db_type, so these rows win. The first five reverse getcei's variant answers: 166
// gives type 3 and 0x101, whose low four bits are language 1.
constexpr Fixed k_fixed[] = {
    {139, 2, T_IBM}, {130, 0x101, T_IBM}, {165, 0x101, T_FACOM}, {166, 0x101, T_HITAC}, {154, 0x101, T_XHITAC},
    {118, 4, T_PCMS}, {121, 4, T_PCMS}, {123, 4, T_PCMS}, {119, 4, T_EUC}, {159, 4, T_EUC},
    {125, 3, T_PCMS}, {126, 3, T_PCMS}, {127, 3, T_PCMS}, {160, 3, T_PCMS},
    {135, 1, T_PCMS}, {136, 1, T_PCMS}, {137, 1, T_PCMS}, {138, 1, T_PCMS},
    {140, 2, T_PCMS}, {141, 2, T_PCMS}, {143, 2, T_PCMS},
};
}  // namespace

// Writes lang and type only when it answers 0; otherwise both keep the caller's values.
extern "C" int32_t getdbcsvalue(int32_t encoding, int32_t *lang, int32_t *type) {
  for (const Fixed &f : k_fixed)
    if (f.enc == encoding) {
      *lang = f.lang;
      *type = f.type;
      return 0;
    }
  // getcei answers 0 for a bad language or type, so 0 must not match a table slot.
  if (encoding <= 0) return 1;
  // Type 0 is left out, as getdbcsopts refuses it too. The lowest matching type wins, and a match
  // in enc[2] gives language 3.
  for (int32_t t = 1; t < WYR_NDBTYPE; t++)
    for (int32_t l = 0; l < 4; l++)
      if (db_type[t].enc[l] == encoding) {
        *lang = l + 1;
        *type = t;
        return 0;
      }
  return 1;
}
