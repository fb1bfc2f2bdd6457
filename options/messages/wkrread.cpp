// wkrread: read a message text by component and number.
//
// Until the message library is part of the system no run environment has a
// language block: only the kernel's own texts (components whose low 11 bits
// are 2040 or more) are known, as "%s" with the kernel text as insert; any
// other message cannot be read.
#include "vy.h"

extern "C" wrcode wkrread(int32_t comp, int32_t num, char **text, int32_t *len, void *reb) {
  if (!text || !len) return (wrcode)0x80009816u;
  if (comp >= 0 && (comp & 0x7FF) >= 2040 && *text) {
    if (*len < 2) {
      *len = 0;
      return (wrcode)0x80009816u;
    }
    memcpy(*text, "%s", 2);
    *len = 2;
    return 0;
  }
  *len = 0;
  return (wrcode)0x80009815u;
}
