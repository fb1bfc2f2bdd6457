// htexperm: the identity service's permission check of a path for an identity.
#include "../wtid.h"

extern "C" int htexperm(const char *path, int32_t len, int access, zn_identity *id, int mode) {
  zn_extension *x;
  const zn_secure_ops *ops;
  if (!wtid_service(&x, &ops)) return (int)WTENOIDS;
  return ops->check(x, id, path, len, access, mode);
}
