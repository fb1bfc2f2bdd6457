// The control transfers between generated code and its callers (goto into
// a stream, a linked call, a stop with a code). They are entry points that
// answer the unsupported-service code until the control-transfer road of
// generated code is built; images receive them through the codeparm.
#include "vg.h"

extern "C" wrcode hggoto(word *codeparm, word address) {
  (void)codeparm, (void)address;
  return W_ENOSUP;
}

extern "C" wrcode hglink(word *codeparm, word address) {
  (void)codeparm, (void)address;
  return W_ENOSUP;
}

extern "C" wrcode hgstop(word *codeparm, int32_t code) {
  (void)codeparm, (void)code;
  return W_ENOSUP;
}
