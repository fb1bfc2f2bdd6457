/* QELWQS, the stand-in socket image (module 443): its entry exports a
   vector whose service slots each write their slot number and argument to
   the log and answer 1000 plus the slot; slot 1 writes that the module
   ended. */
#include "image.h"

#define SLOT(k) \
  static int slot##k(int a) { \
    qi_log("%s %d %s %d", "QELWQS: slot", (k), "called with", a); \
    return 1000 + (k); \
  }
SLOT(2) SLOT(3) SLOT(4) SLOT(22) SLOT(23) SLOT(24) SLOT(25) SLOT(26)

static int wqs_end(void) {
  qi_log("%s", "NOTE: QELWQS: module 443 ended.");
  return 0;
}

static word vector[3 + 27];

static int wqs_entry(word a, word b) {
  if (a || b) return 0;
  qi_log("%s", "NOTE: QELWQS: module 443 started.");
  word *v = vector + 3;
  v[1] = (word)(uintptr_t)wqs_end;
  v[2] = (word)(uintptr_t)slot2;
  v[3] = (word)(uintptr_t)slot3;
  v[4] = (word)(uintptr_t)slot4;
  v[22] = (word)(uintptr_t)slot22;
  v[23] = (word)(uintptr_t)slot23;
  v[24] = (word)(uintptr_t)slot24;
  v[25] = (word)(uintptr_t)slot25;
  v[26] = (word)(uintptr_t)slot26;
  return qi_export(443, vector);
}

static struct qi_mod mod = {0, 0, 0, {'q', 'e', 'l', 'w', 'q', 's', ' ', ' '}, 0, wqs_entry, 1, 0, 0, 0};
static struct qi_mod *mods[] = {&mod, 0};
QI_INFO(info, QI_MAGIC, QI_MODLIST, mods);
QI_MAIN(info)
