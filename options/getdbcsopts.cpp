// getdbcsopts: 1 when the DBCS options are complete (DBCS on, DBCSLANG a
// language 1 to 4, DBCSTYPE a type 1 to 23), with the language code and the
// type number; else 0.
#include "wyrnls.h"

extern "C" int32_t getdbcsopts(void *task, int32_t *lang, int32_t *type) {
  double on = 0;
  if (wyrnget("DBCS", 4, 0, 0, 0, &on, nullptr) != 0 || on == 0) return 0;
  char l[64], t[64];
  int32_t ll = wyr_text("DBCSLANG", l, sizeof l, nullptr, nullptr);
  int32_t tl = wyr_text("DBCSTYPE", t, sizeof t, nullptr, nullptr);
  int32_t code = -1, num = -1;
  for (const WYR_DBLANG &d : db_lang)
    if (wyr_same(l, ll, d.name) || (d.alias[0] && wyr_same(l, ll, d.alias))) {
      code = d.code;
      break;
    }
  for (int32_t i = 0; i < WYR_NDBTYPE; i++)
    if (wyr_same(t, tl, db_type[i].name) || (db_type[i].alias[0] && wyr_same(t, tl, db_type[i].alias))) {
      num = i;
      break;
    }
  if (code < 0 || num < 0 || (code & 0xF) < 1 || (code & 0xF) > 4 || num < 1 || num > 23) return 0;
  *lang = code;
  *type = num;
  return 1;
}
