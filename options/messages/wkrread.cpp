// wkrread: read a message text by component and number.
//
// No run environment has a language block on this host. The kernel's own
// texts (components whose low 11 bits are 2040 or more) are known as "%s"
// with the kernel text as insert, and the start-up messages (component 14)
// come from the texts built into the executable; any other message cannot
// be read.
#include "vy.h"

extern "C" wrcode wkrread(int32_t comp, int32_t num, char **text, int32_t *len, void *reb) {
  (void)reb;
  if (!text || !len) return WK_ENOFIT;
  if (comp >= 0 && (comp & 0x7FF) >= WK_KERNELCOMP && *text) {
    if (*len < 2) {
      *len = 0;
      return WK_ENOFIT;
    }
    memcpy(*text, "%s", 2);
    *len = 2;
    return 0;
  }
  // No language block for the environment or any parent: only the built-in
  // start-up messages can be read.
  if (comp == WK_BOOTCOMP) return vvkread(comp, num, text, len);
  *len = 0;
  return WK_ENOLIB;
}
