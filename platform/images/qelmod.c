/* A stand-in image with one module and nothing to export on the main road:
   the string-services images of module 4 (QELWZSD, QELWZSU) and the
   supervisor extension images of modules 9 to 12 (QELVSUB, QELVTRE,
   QELVMTH, QELVBLA). MODNAME is the module's name (8 characters, lower
   case), MODNUM its number. Called with (0, 0), the entry exports a vector
   whose slot 1 is the module's end; module 4 also answers slots 68, 77 and
   86 (below). */
#include "image.h"

static int mod_end(void) { return 0; }

#if MODNUM == 4
/* The string services' slots the transcoding calls: 86 reloads the
   locale-dependent state (there is none here), 77 tells whether two
   encodings are equivalent (never, so the system's own rules decide), 68
   restores a case or class table of a multi-byte session: ASCII letters
   fold, every other byte stays (kinds 2 upper, 3 lower, 4 class). */
static int sx_reload(void) { return 0; }
static int sx_equivalent(int32_t a, int32_t b) { (void)a, (void)b; return 0; }
static int sx_restore(int32_t kind, unsigned char *t) {
  if (kind < 2 || kind > 4 || !t) return 0x8000200A;
  for (int c = 0; c < 256; c++) {
    int up = c >= 'a' && c <= 'z', low = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
    if (kind == 2) t[c] = (unsigned char)(up ? c - 32 : c);
    else if (kind == 3) t[c] = (unsigned char)(low ? c + 32 : c);
    else t[c] = (unsigned char)(low ? 0x01 : up ? 0x02 : digit ? 0x04 : 0);
  }
  return 0;
}
static word vector[3 + 87];
#else
static word vector[3 + 2];
#endif

static int mod_entry(word a, word b) {
  if (a || b) return 0;
  vector[3 + 1] = (word)(uintptr_t)mod_end;
#if MODNUM == 4
  vector[3 + 86] = (word)(uintptr_t)sx_reload;
  vector[3 + 77] = (word)(uintptr_t)sx_equivalent;
  vector[3 + 68] = (word)(uintptr_t)sx_restore;
#endif
  return qi_export(MODNUM, vector);
}

static struct qi_mod mod = {0, 0, 0, MODNAME, 0, mod_entry, 1, 0, 0, 0};
static struct qi_mod *mods[] = {&mod, 0};
QI_INFO(info, QI_MAGIC, QI_MODLIST, mods);
QI_MAIN(info)
