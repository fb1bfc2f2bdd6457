/* QELWZX, the stand-in utilities image (module 2). Called with (0, 0) its
   entry exports a vector in which slot 2, wzxdevq (word, argument), stores
   0 in the word (the native data representation the memory files put into
   their open requests) and answers 0; every other slot answers 0. A program
   installs it for module 2 ("install 2 QELWZX") until the utilities
   start-up does. */
#include "image.h"

enum { WZX_SLOTS = 32 };

static int wzx_zero(void) { return 0; }

static int wzxdevq(word *w, int arg) {
  (void)arg;
  if (w) *w = 0;
  return 0;
}

static word vector[3 + WZX_SLOTS];

static int wzx_entry(word a, word b) {
  if (a || b) return 0;
  for (int k = 1; k < WZX_SLOTS; k++) vector[3 + k] = (word)(uintptr_t)wzx_zero;
  vector[3 + 2] = (word)(uintptr_t)wzxdevq;
  return qi_export(2, vector);
}

static struct qi_mod mod = {0, 0, 0, {'q', 'e', 'l', 'w', 'z', 'x', ' ', ' '}, 0, wzx_entry, 1, 0, 0, 0};
static struct qi_mod *mods[] = {&mod, 0};
QI_INFO(info, QI_MAGIC, QI_MODLIST, mods);
QI_MAIN(info)
