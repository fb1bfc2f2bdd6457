// hx_ioprtopens: the open trace of PRTOPENS, through the print vector's
// console writer.
#include "hxdisk.h"
#include "options.h"

// Prints whether an open succeeded and, after a failure, a hint chosen by the error number; it
// returns silently when the anchor, the print vector or its YP_SCONS entry is absent.
extern "C" void hx_ioprtopens(const char *path, int32_t len, int32_t err) {
  word *pv = v_global_gcb_anchor ? gcb_ptr<word>(GCB_PRINTV) : nullptr;
  typedef int32_t (*cons_fn)(const char *format, ...);
  cons_fn cons = pv && pv[YP_SCONS] ? (cons_fn)(uintptr_t)pv[YP_SCONS] : nullptr;
  if (!cons) return;
  if (!path) path = "", len = 0;
  // A negative length means the path is NUL-terminated and is measured here.
  if (len < 0) len = (int32_t)strlen(path);
  if (err == 0) {
    cons("** Opened %*s\n", len, path);
    return;
  }
  cons("** Failed to open %*s\n", len, path);
  switch (err) {
    case 2: cons("   errno=%d, File doesn't exist?\n", err); break;
    case 13: cons("   errno=%d, You don't have permission to open the file.\n", err); break;
    case 19: cons("   errno=%d, The device doesn't exist.\n", err); break;
    case 20: cons("   errno=%d, There is a bad directory in the path.\n", err); break;
    case 22: cons("   errno=%d, Invalid argument in the open() call?\n", err); break;
    // ENFILE (23, the system-wide limit) and EMFILE (24, the process's own limit) share one text.
    case 23:
    case 24: cons("   errno=%d, There are too many open files.\n", err); break;
    case 26: cons("   errno=%d, Another process has exclusive use of the file.\n", err); break;
    // No errno value is negative, so this text shows no number.
    case -1: cons("   Bad open flags.\n"); break;
    default: cons("   errno=%d.  You'll have to look this one up.\n", err); break;
  }
}
