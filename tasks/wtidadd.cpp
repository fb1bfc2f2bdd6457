// wtidadd: gives a run environment a new reference to an identity; the
// environment releases it with its end, and one it held before now.
#include "wtid.h"

extern "C" wrcode wtidadd(WTREB *reb, zn_identity *id) {
  zn_extension *x;
  const zn_secure_ops *ops;
  if (!wtid_service(&x, &ops)) return WTENOIDS;
  if (!reb || !id) return WTENOIDN;
  zn_identity *ref = nullptr;
  int rc = ops->add_ref(x, id, &ref);
  if (rc == (int)ZN_NOMEM) return W_ENOMEM;
  if (rc != 0 || !ref) return WTENOIDN;
  wtid_drop(&reb->identity);
  reb->identity = qw(ref);
  return W_RCOK;
}
