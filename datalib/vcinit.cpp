// vcinit: initialisation of data libraries. The data-representation service
// of module 2 gives this machine's representation; the six fixed-cell pools
// are made (owned by MAIN); the member-engine layer starts; the page memory
// limit is taken once from MEMSIZE. The first failure is returned.
#include "vcint.h"

namespace {

struct vc_pooldef {
  WMPOOL *VC_GCB::*field;
  uint32_t size, initial, next;
};
const vc_pooldef vc_pools[] = {
    {&VC_GCB::libpool, sizeof(VC_PDI), 10, 5},      {&VC_GCB::mempool, sizeof(WCPF), 10, 5},
    {&VC_GCB::shrpool, sizeof(VC_SHRBUF), 10, 5},   {&VC_GCB::hdrpool, sizeof(WC_UHB), 10, 5},
    {&VC_GCB::handlepool, sizeof(WCLF), 30, 5},     {&VC_GCB::bcbpool, sizeof(WCBC), 30, 10},
};

// Module 2 is usable: its vector is in place, or the image installed for it
// can be found (its first call through the stub then loads it). 0, or the
// image search's code with the image name as insert.
int vc_module2_ready() {
  word *vt = gcb_ptr<word>(GCB_VECTORS);
  word *demand = gcb_ptr<word>(GCB_DEMAND);
  // A vector base points past its three header words.
  if (!vt || !demand || vt[VI_MWZX] != qw(demand + 3)) return 0;
  const char *names = gcb_ptr<const char>(GCB_MODNAME);
  const char *name = names ? names + 8 * VI_MWZX : nullptr;
  if (!name || name[0] == 0 || name[0] == ' ') return WTEBRIDGE;
  return wifind(name, 0) == 0 ? 0 : (int)WIENFND;
}

}  // namespace

extern "C" int vcinit(void) {
  VC_GCB *g = vc_gcb();
  if (!g) return W_ESYSER;
  // A missing utilities image is this step's failure, with its own code,
  // rather than the end of the task that a call through its stub would be.
  int rc = vc_module2_ready();
  if (rc) return rc;
  wzxdevq(g->native, 0);
  WTTGCB *t = vt_tgcb();
  void *main = t ? (void *)t->maintask : nullptr;
  for (const vc_pooldef &p : vc_pools) {
    rc = wmtpcf(&(g->*p.field), p.size, p.initial, p.next, 0x102, main);
    if (rc) return rc;
  }
  rc = hcinit();
  if (rc) return rc;
  VM_GCB *m = vm_gcb();
  uint32_t memsize = m ? m->memsize : 0xFFFFFFFFu;
  g->pagelimit = memsize < (uint32_t)VC_MAXPAGE ? (int32_t)(memsize >> 2) : VC_MAXPAGE;
  return 0;
}
