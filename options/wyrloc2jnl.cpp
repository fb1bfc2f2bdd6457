// wyrloc2jnl: the kernel's locale object of a locale's kernel name, kept in
// the transcoding block and handed to the status journal the kernel library
// keeps (handle word 5), which formats its lines for that locale. A kernel
// that cannot make the object or refuses it changes nothing else.
#include "wyrnls.h"

extern "C" void wyrloc2jnl(int32_t locale) {
  WZTXGCB *b = vztx_gcb();
  zn_handle *zn = vztx_zn();
  const zn_char32 *name = nullptr;
  int32_t len = 0;
  if (!b || !zn || !zn->ops || !zn->ops->locale_create || znzlQELLCIDToZN(locale, &name, &len) != 0) return;
  zn_object *o = zn->ops->locale_create(zn, name, len);
  if (!o) return;
  vztx_release_obj(b->localeobj);
  b->localeobj = o;
  if (zn->ops->journal_locale && zn->context) zn->ops->journal_locale(zn, (zn_journal *)zn->context, o);
}
