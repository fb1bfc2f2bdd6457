// vurrqst_init: the requestor's fields of the display block: the choice
// indent, and the selection prompt and invalid-reply text from the message
// library (17, 110) and (17, 111), or their built-in texts.
#include "vuint.h"

static char *message(int32_t num, const char *builtin) {
  char buf[200];
  char *p = buf;
  int32_t len = (int32_t)sizeof buf - 1;
  if (wkrread(VU_MSGCOMP, num, &p, &len, nullptr) == 0 && p && len > 0 &&
      len < (int32_t)sizeof buf)
    return vu_dup(p, (uint32_t)len);
  return vu_dup(builtin, (uint32_t)strlen(builtin));
}

extern "C" void vurrqst_init(void) {
  VUGCB *d = vu_gcb();
  if (!d) return;
  d->indent = VU_INDENT;
  d->prompt = message(VU_MPROMPT, "Select one?");
  d->invalid = message(VU_MINVALID, "Invalid response, please try again.");
}
