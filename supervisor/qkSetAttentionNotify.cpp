// The routine that the kernel library calls on an attention (interrupt).
#include "supervisor.h"

extern "C" int qkSetAttentionNotify(void (*routine)(void)) {
  zn_handle *h = qk_handle();
  if (!h || !h->ops->attention_notify) return (int)ZN_NOSERVICE;
  return h->ops->attention_notify(h, routine);
}
