/* QELWZX, the stand-in utilities image (module 2). Called with (0, 0) its
   entry exports a vector whose data-representation slots are the services
   of wzxrep.c: 2 wzxdevq (this machine's 24-byte representation), 3, 4, 5
   wzxopen, wzxexec, wzxclos (conversion of a record through a map), 6
   wzxinqt, 10 wzxrdif, 11 wzxncap, 12 wzxv829, 13 wzxv928; every other slot
   answers 0. The utilities start-up installs it for module 2. */
#include "image.h"
#include "wzxrep.h"

enum { WZX_SLOTS = 32 };

static int wzx_zero(void) { return 0; }

static word vector[3 + WZX_SLOTS];

static int wzx_entry(word a, word b) {
  if (a || b) return 0;
  for (int k = 1; k < WZX_SLOTS; k++) vector[3 + k] = (word)(uintptr_t)wzx_zero;
  vector[3 + 2] = (word)(uintptr_t)wzr_devq;
  vector[3 + 3] = (word)(uintptr_t)wzr_open;
  vector[3 + 4] = (word)(uintptr_t)wzr_exec;
  vector[3 + 5] = (word)(uintptr_t)wzr_clos;
  vector[3 + 6] = (word)(uintptr_t)wzr_inqt;
  vector[3 + 10] = (word)(uintptr_t)wzr_rdif;
  vector[3 + 11] = (word)(uintptr_t)wzr_ncap;
  vector[3 + 12] = (word)(uintptr_t)wzr_v829;
  vector[3 + 13] = (word)(uintptr_t)wzr_v928;
  return qi_export(2, vector);
}

static struct qi_mod mod = {0, 0, 0, {'q', 'e', 'l', 'w', 'z', 'x', ' ', ' '}, 0, wzx_entry, 1, 0, 0, 0};
static struct qi_mod *mods[] = {&mod, 0};
QI_INFO(info, QI_MAGIC, QI_MODLIST, mods);
QI_MAIN(info)
