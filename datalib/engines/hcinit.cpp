// hcinit: initialisation of the member-engine layer: the open-trace flag
// from PRTOPENS, the FILELOCKS mode set so far, the pool of WORK lock
// records (owned by MAIN), and the kernel library's file-system extension
// "znelm". Without the extension no member file can be opened: the process
// ends with exit code 2. A failed pool creation is returned.
#include "datalib.h"
#include "memory.h"
#include "options.h"
#include "supervisor.h"
#include "zn.h"

extern "C" int hcinit(void) {
  HC_GCB *h = hc_gcb();
  if (!h) return W_ESYSER;
  double prt = 0;
  h->prtopens = wyrnget("PRTOPENS", 8, 0, 0, 0, &prt, nullptr) == 0 && prt != 0 ? 1 : 0;
  h->filelocks = (int32_t)hc_lockmode_engines;
  WTTGCB *t = vt_tgcb();
  int rc = wmtpcf(&h->lockpool, sizeof(HC_WRKLCK), 5, 5, 258, t ? (void *)t->maintask : nullptr);
  if (rc) return rc;
  h->fifthuses = 0;
  h->fifthlibs = nullptr;
  zn_handle *k = qk_handle();
  zn_char32 name[8];
  int n = zn_c32(name, 8, "znelm");
  h->znelm = k && k->ops && k->ops->extension_load ? k->ops->extension_load(k, name, n, nullptr)
                                                   : nullptr;
  if (!h->znelm) vaterm(2);
  return 0;
}
