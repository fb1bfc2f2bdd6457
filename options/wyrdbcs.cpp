// wyrdbcs: the session encoding that the DBCS options and the encoding
// imply. An encoding given by a source sets the DBCS options to match it
// (UTF-8: on, "UNKNOWN", "UTF8"; a DBCS encoding: on with its language and
// type; any other: off when they were on); without one, complete DBCS
// options choose the encoding and ENCODING follows. Sets are run-time sets.
#include "wyrnls.h"

namespace {
const char *lang_name(int32_t code) {
  for (const WYR_DBLANG &d : db_lang)
    if (d.code == code) return d.name;
  return "NONE";
}
void dbcs(bool on, void *reb) {
  wyrnset("DBCS", 4, 0, 0, 0, on ? 1.0 : 0.0, reb);
}
}  // namespace

extern "C" int32_t wyrdbcs(void *task, int32_t given, int32_t encoding) {
  void *reb = nullptr;
  if (!given) {
    int32_t lang = 0, type = 0;
    if (!getdbcsopts(task, &lang, &type)) return encoding;
    int32_t e = getcei(lang >> 8, lang & 0xF, type);
    if (e == 0 || e == encoding) return encoding;
    const WZTX_EINFO *r = vztxerow(vztx_einfo(), e);
    if (r) wyrcset("ENCODING", 8, 0, 0, 0, r->longname.t, r->longname.len, reb);
    setZNNLS_DBCSLANG(task);
    return e;
  }
  if (encoding == WZTX_UTF8) {
    dbcs(true, reb);
    wyr_settext("DBCSLANG", "UNKNOWN", 0, reb);
    wyr_settext("DBCSTYPE", "UTF8", 0, reb);
    return encoding;
  }
  int32_t lang = 0, type = 0;
  const WZTX_EINFO *r = vztxerow(vztx_einfo(), encoding);
  int32_t w = r ? r->widthclass : -1;
  if ((w != WZTX_STATEFUL && w != WZTX_MBCS) || getdbcsvalue(encoding, &lang, &type) != 0) {
    double on = 0;
    if (wyrnget("DBCS", 4, 0, 0, 0, &on, reb) == 0 && on != 0) {
      dbcs(false, reb);
      wyr_settext("DBCSLANG", "NONE", 0, reb);
      wyr_settext("DBCSTYPE", "NONE", 0, reb);
      setZNNLS_DBCSLANG(task);
    }
    return encoding;
  }
  dbcs(true, reb);
  wyr_settext("DBCSLANG", lang_name(lang), 0, reb);
  wyr_settext("DBCSTYPE", db_type[type].name, 0, reb);
  return encoding;
}
