// wis2idb: the running task's use record of a module, made when the task
// has entered the module and has none yet.
#include "vi.h"

int wis2idb(IDB **out, int module) {
  if (out) *out = nullptr;
  if (module < 0 || module >= QEL_MODULES) return WIENOIDB;
  PIDB *owner = vi_owners()[module];
  if (!owner) return WIENOIDB;
  WTTCB *t = vi_task();
  if (!t) return WIENOIDB;
  for (IDB *u = owner->uses; u; u = u->dnext)
    if (u->owner == qw(t) && u->module == (word)module && u->kind == VI_KLOAD) {
      *out = u;
      return 0;
    }
  if (!vi_entered_by(module, qw(t))) return WIENOIDB;
  IDB *u = vi_new_use(owner, qw(t), (word)module, VI_KLOAD);
  if (!u) return WIENOIDB;
  *out = u;
  return 0;
}
