/* Deliberately broken images, one for each refusal of the image loader:
     BROKEN_MAGIC   the record has the wrong magic number      (qelbmag)
     BROKEN_FLAG    the record lacks the module-list flag 8    (qelbflg)
     BROKEN_ENTRY   the image has no entry "mcn_main"          (qelbent)
     BROKEN_MODULE  no module entry carries the image's name   (qelbmod)
     BROKEN_TYPE    its module is a CAP module (type 1), so a load asking
                    for another type is refused                (qelbtyp) */
#include "image.h"

static int entry(word a, word b) { (void)a, (void)b; return 0; }

#if defined(BROKEN_MODULE)
static struct qi_mod mod = {0, 0, 0, {'o', 't', 'h', 'e', 'r', ' ', ' ', ' '}, 0, entry, 1, 0, 0, 0};
#else
static struct qi_mod mod = {0, 0, 0, MODNAME, 0, entry, 1, 0, 0, 0};
#endif
static struct qi_mod *mods[] = {&mod, 0};

#if defined(BROKEN_MAGIC)
QI_INFO(info, 0xB0BDEBEEu, QI_MODLIST, mods);
#elif defined(BROKEN_FLAG)
QI_INFO(info, QI_MAGIC, 0, mods);
#else
QI_INFO(info, QI_MAGIC, QI_MODLIST, mods);
#endif

#if defined(BROKEN_ENTRY)
word *qi_gcb;
void *qi_pidb;
__attribute__((visibility("default"))) struct qi_info *qel_main(word *gcb, void *pidb) {
  qi_gcb = gcb;
  qi_pidb = pidb;
  return &info;
}
#else
QI_MAIN(info)
#endif
