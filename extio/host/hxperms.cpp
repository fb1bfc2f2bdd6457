// hxperms: the nine permission characters of a file mode, "rwxrwxrwx" with
// "-" for each bit that is clear, from the owner's read bit down to the
// others' execute bit.
#include "extio.h"

extern "C" void hxperms(word mode, char *out) {
  static const char letters[] = "rwxrwxrwx";
  if (!out) return;
  for (int i = 0; i < 9; i++) out[i] = (mode & (0400u >> i)) ? letters[i] : '-';
}
