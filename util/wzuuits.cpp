// wzuuits: the 36-character text of a UUID, upper-case hexadecimal without a
// terminator: the three numbers, the two clock-sequence bytes and the node
// bytes in order, in the groups 8-4-4-4-12.
#include "util.h"

extern "C" wrcode wzuuits(const WZUUID *uuid, char *text) {
  wzfmhc(&uuid->time_low, 4, 8, 0, text);
  text[8] = '-';
  wzfmhc(&uuid->time_mid, 2, 4, 0, text + 9);
  text[13] = '-';
  wzfmhc(&uuid->time_hi_version, 2, 4, 0, text + 14);
  text[18] = '-';
  wzfmhc(&uuid->clock_hi_variant, 1, 2, 0, text + 19);
  wzfmhc(&uuid->clock_low, 1, 2, 0, text + 21);
  text[23] = '-';
  wzfmhc(uuid->node, 6, 12, 1, text + 24);
  return W_RCOK;
}
