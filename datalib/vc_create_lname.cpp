// vc_create_lname: a generated libref, "WC" and the last six decimal digits
// of the process's counter, which starts at 1 and rises by one per name.
#include <stdio.h>
#include "vcint.h"

namespace {
uint32_t vc_lname_counter = 0;
}

extern "C" void vc_reset_lnames(void) { vc_lname_counter = 0; }

extern "C" void vc_create_lname(char *libref) {
  if (!libref) return;
  char text[16];
  snprintf(text, sizeof text, "WC%06u", (unsigned)(++vc_lname_counter % 1000000u));
  memcpy(libref, text, 8);
}
