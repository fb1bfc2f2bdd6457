/* A stand-in image with one module and nothing to export on the main road:
   the string-services images of module 4 (QELWZSD, QELWZSU) and the
   supervisor extension images of modules 9 to 12 (QELVSUB, QELVTRE,
   QELVMTH, QELVBLA), and QELWGP, module 346, which the code generator
   installs at its start. MODNAME is the module's name (8 characters, lower
   case), MODNUM its number. Called with (0, 0), the entry exports a vector
   whose slot 1 (the module's end) is the only routine. */
#include "image.h"

static int mod_end(void) { return 0; }
static word vector[3 + 2];

static int mod_entry(word a, word b) {
  if (a || b) return 0;
  vector[3 + 1] = (word)(uintptr_t)mod_end;
  return qi_export(MODNUM, vector);
}

static struct qi_mod mod = {0, 0, 0, MODNAME, 0, mod_entry, 1, 0, 0, 0};
static struct qi_mod *mods[] = {&mod, 0};
QI_INFO(info, QI_MAGIC, QI_MODLIST, mods);
QI_MAIN(info)
