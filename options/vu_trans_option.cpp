// vu_trans_option: the display images of the device and their module
// numbers, module 8 first; answers the count of pairs. A toolkit device
// "X11.NAME" gives the image "QEL" + NAME, which must fit the 8 characters
// of an image name: a longer NAME, like a device of no known kind, is
// reported and the default toolkit image is taken.
#include "vuint.h"

namespace {

void name8(char *out, const char *s, size_t n) {
  memset(out, ' ', 8);
  memcpy(out, s, n > 8 ? 8 : n);
}

void log26(const char *format, const char *arg) {
  yp_logh_fn f = yp_slot<yp_logh_fn>(YP_SLOGH);
  if (f) f(nullptr, format, arg);
}

}  // namespace

extern "C" int32_t vu_trans_option(char (*names)[8], int32_t *modules) {
  VUGCB *d = vu_gcb();
  const char *dev = d && d->ndevices > 0 && d->devices ? d->devices[0] : "";
  if (!dev) dev = "";
  if (strcmp(dev, "QELXADNL") == 0) {
    name8(names[0], "XELWUX", 6), modules[0] = 8;
    name8(names[1], "QELXADNL", 8), modules[1] = 7;
    name8(names[2], "QELWUG", 6), modules[2] = 5;
    return 3;
  }
  char tk[9] = "QELMOTIF";
  bool known = strncmp(dev, "X11", 3) == 0;
  if (known) {
    const char *dot = strchr(dev, '.');
    if (dot) {
      size_t n = strlen(dot + 1);
      if (n == 0 || n > (size_t)VU_TOOLKIT_MAX) {
        known = false;
      } else {
        memcpy(tk + 3, dot + 1, n);
        tk[3 + n] = 0;
      }
    }
  }
  if (!known) {
    log26("Unknown device type \"%s.\"", dev);
    log26("%s", "Legal devices are x11 and x11.motif");
    log26("%s", "Using the default value x11.motif.");
    strcpy(tk, "QELMOTIF");
  }
  name8(names[0], tk, strlen(tk)), modules[0] = 8;
  name8(names[1], tk, strlen(tk)), modules[1] = 5;
  return 2;
}
