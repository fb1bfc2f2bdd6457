/* QELWGI, module 29 when CODEGEN is off: the code generator's vector whose
   slots 1 to 4 (end, open, bind, close) write "QELWGI: slot K called" and
   answer 0x29000000 + K, so that a caller sees it reached this image. */
#include "image.h"

static int slot(int k) {
  qi_log("QELWGI: slot %d called", k);
  return 0x29000000 + k;
}
static int s1(void) { return slot(1); }
static int s2(void) { return slot(2); }
static int s3(void) { return slot(3); }
static int s4(void) { return slot(4); }

static word vector[3 + 5];

static int wgi_entry(word a, word b) {
  if (a || b) return 0;
  vector[3 + 1] = (word)(uintptr_t)s1;
  vector[3 + 2] = (word)(uintptr_t)s2;
  vector[3 + 3] = (word)(uintptr_t)s3;
  vector[3 + 4] = (word)(uintptr_t)s4;
  return qi_export(29, vector);
}

static struct qi_mod mod = {0, 0, 0, {'q', 'e', 'l', 'w', 'g', 'i', ' ', ' '}, 0, wgi_entry, 1, 0, 0, 0};
static struct qi_mod *mods[] = {&mod, 0};
QI_INFO(info, QI_MAGIC, QI_MODLIST, mods);
QI_MAIN(info)
