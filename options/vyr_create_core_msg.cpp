// vyr_create_core_msg: the core option message for the main image (the
// option table descriptor and MAIN's heap pool), after the location options
// that the executable resolved have been added to the pass list.
#include "vyrint.h"
#include "vyrhost.h"

extern "C" void vyr_add_to_core(const char *name, int32_t nlen, const char *value, int32_t vlen) {
  void *reb = vyr_reb(nullptr);
  WYR_DESC *d = vyr_desc();
  if (!d) return;
  WYR_PNODE *n = (WYR_PNODE *)vyr_alloc(reb, sizeof(WYR_PNODE));
  char *nm = n ? vyr_dup(reb, name, (uint32_t)nlen) : nullptr;
  char *v = nm ? vyr_dup(reb, value ? value : "", value ? (uint32_t)vlen : 0) : nullptr;
  if (!v) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  memset(n, 0, sizeof *n);
  n->name = nm;
  n->namelen = (word)nlen;
  n->value = v;
  n->vlen = value ? (word)vlen : 0;
  n->reb = reb;
  n->source = WYR_SCONFIG;
  n->next = d->pass;
  d->pass = n;
}

extern "C" WYR_COREMSG *vyr_create_core_msg(void) {
  static const struct {
    const char *name;
    word id;  // 0: found by name in the host table
  } locs[] = {{"SAMPLOC", 0x3025}, {"HELPLOC", 0x300F}, {"DOCLOC", 0x300B}, {"QELAUTOS", 0x3026},
              {"QELHELP", 0x3027}, {"MAPS", 0x3019},    {"WORK", 0}};
  void *reb = vyr_reb(nullptr);
  for (auto &l : locs) {
    char *v = nullptr;
    int32_t vl = 0;
    wrcode rc = l.id ? wyrcget(nullptr, (int32_t)l.id, 0, 0, WYR_GET_MEMORY, &v, &vl, reb)
                     : wyrcget(l.name, (int32_t)strlen(l.name), 0, 0, WYR_GET_MEMORY, &v, &vl, reb);
    // An ID the supervisor's number map does not know: ask by name.
    if (rc == WYEBOPNM && l.id)
      rc = wyrcget(l.name, (int32_t)strlen(l.name), 0, 0, WYR_GET_MEMORY, &v, &vl, reb);
    if ((int32_t)rc >= 0 && v && vl > 0) vyr_add_to_core(l.name, (int32_t)strlen(l.name), v, vl);
    if (v) wyrfree(reb, v);
  }
  WMPOOL *sp = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  WYR_COREMSG *m = sp ? (WYR_COREMSG *)vmalloc_handler(sp, sizeof(WYR_COREMSG), WM_ZERO) : nullptr;
  if (!m) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  m->desc = vyr_desc();
  m->heap = vtheap(1);
  return m;
}
