// wxvalid (wtbl 258): a fileref name is a letter, "_" or "#", then a run of
// letters, digits, "_", "$", "#" and "@", then blanks up to byte 8. Letters
// and digits are those of the session's character-class table.
#include "vxint.h"

namespace {
int char_class(uint8_t b) {
  const uint8_t *t = v_global_gcb_anchor ? gcb_ptr<uint8_t>(GCB_CLASS) : nullptr;
  if (t) return t[b];
  return (b >= 'A' && b <= 'Z') ? 1 : (b >= 'a' && b <= 'z') ? 2 : (b >= '0' && b <= '9') ? 4 : 0;
}
}  // namespace

extern "C" int wxvalid(const char *fileref) {
  if (!fileref) return (int)WXEBDLNM;
  const uint8_t *s = (const uint8_t *)fileref;
  if (!((char_class(s[0]) & 3) || s[0] == '_' || s[0] == '#')) return (int)WXEBDLNM;
  int i = 1;
  while (i < 8 && ((char_class(s[i]) & 7) || s[i] == '_' || s[i] == '$' || s[i] == '#' || s[i] == '@'))
    i++;
  for (; i < 8; i++)
    if (s[i] != ' ') return (int)WXEBDLNM;
  return 0;
}
