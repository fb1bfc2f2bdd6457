/* QELWOB, the stand-in object image (module 326): its entry, called with
   (0, 0) at the end of the start-up, exports the module's vector, whose
   slot 25 ends the object subsystem at shut-down. Built with WOB_RC set,
   the entry answers that code instead (the refusals of the start-up); built
   with WOB_CRASH_AT_END, its end enters the crash road. */
#include "image.h"

#ifndef WOB_RC
#define WOB_RC 0
#endif

static int wob_end(void) {
  qi_log("%s", "NOTE: QELWOB: object subsystem ended.");
#ifdef WOB_CRASH_AT_END
  QI_SVC(void (*)(void), 2)();  /* the crash road, from the shut-down order */
#endif
  return 0;
}

static word vector[3 + 26];

static int wob_entry(word a, word b) {
  if (a == 0 && b == 0) {
    vector[3 + 25] = (word)(uintptr_t)wob_end;
    qi_export(326, vector);
  }
  return WOB_RC;
}

static struct qi_mod mod = {0, 0, 0, {'q', 'e', 'l', 'w', 'o', 'b', ' ', ' '}, 0, wob_entry, 1, 0, 0, 0};
static struct qi_mod *mods[] = {&mod, 0};
QI_INFO(info, QI_MAGIC, QI_MODLIST, mods);
QI_MAIN(info)
