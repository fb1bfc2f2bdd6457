// vuinit: set-up of the display. Starts the batch driver monitor when BDM
// asks for it, chooses the display devices and installs their images for
// their module numbers (loaded on first use), keeps the DBCS and input
// method settings that the display image reads, and sets up the requestor.
#include "vuint.h"
#include "supervisor.h"
#include "util.h"

namespace {

// The value of a text option as a system-pool copy (null when it has none).
char *option_copy(const char *name) {
  char *v = nullptr;
  int32_t len = 0;
  if (wyrcget(name, (int32_t)strlen(name), 0, 0, WYR_GET_MEMORY, &v, &len, nullptr) != 0 || !v)
    return nullptr;
  char *c = len > 0 ? vu_dup(v, (uint32_t)len) : nullptr;
  wyrfree(nullptr, v);
  return c;
}

}  // namespace

bool vu_option_on(const char *name, bool dflt) {
  char buf[16];
  char *p = buf;
  int32_t len = (int32_t)sizeof buf - 1;
  if (wyrcget(name, (int32_t)strlen(name), 0, 0, 0, &p, &len, nullptr) != 0 || !p || len <= 0 ||
      len >= (int32_t)sizeof buf)
    return dflt;
  if (p != buf) memcpy(buf, p, (size_t)len);
  buf[len] = 0;
  return strcmp(buf, "ON") == 0 || strcmp(buf, "YES") == 0 || strcmp(buf, "1") == 0;
}

namespace {

void log26(const char *format, const char *arg) {
  yp_logh_fn f = yp_slot<yp_logh_fn>(YP_SLOGH);
  if (f) f(nullptr, format, arg);
}

}  // namespace

extern "C" int vuinit(void) {
  VUGCB *d = vu_gcb();
  if (!d) return W_ESYSER;
  if (vu_option_on("BDM", false)) {
    wrcode rc = vustbdm();
    if (rc != 0) {
      log26("%s", "Unable to get batch driver monitor executing");
      return (int)rc;
    }
  }

  // The devices: the batch display for a batch run with the display
  // manager, else the first value of FSDEVICE.
  static const char batch[] = "QELXADNL";
  char *dev = nullptr;
  char *sysin = option_copy("SYSIN");
  if (vu_option_on("DMSBATCH", false) && sysin) {
    dev = vu_dup(batch, sizeof batch - 1);
  } else {
    dev = option_copy("FSDEVICE");
    if (dev) {
      // The first word of the value is the device.
      char *e = dev;
      while (*e && *e != ' ' && *e != ',') e++;
      *e = 0;
      if (!*dev) dev = nullptr;
    }
  }
  if (sysin) vu_free(sysin, (uint32_t)strlen(sysin) + 1);
  d->device = dev ? dev : vu_dup("x11", 3);
  d->devices = (char **)vu_alloc(sizeof(char *));
  if (!d->devices || !d->device) return W_ENOMEM;
  d->devices[0] = dev ? dev : d->device;
  d->ndevices = 1;
  for (int32_t i = 0; i < d->ndevices; i++)
    wzstrup(d->devices[i], (int32_t)strlen(d->devices[i]));

  char names[4][8];
  int32_t modules[4];
  int32_t n = vu_trans_option(names, modules);
  for (int32_t i = 0; i < n; i++) {
    int rc = wiinstl(modules[i], names[i], 0);
    if (rc != 0) {
      char shown[9];
      memcpy(shown, names[i], 8);
      shown[8] = 0;
      for (int k = 7; k >= 0 && shown[k] == ' '; k--) shown[k] = 0;
      log26("Unable to load %s", shown);
      return rc;
    }
  }

  d->dbcstype = option_copy("DBCSTYPE");
  d->dbcslang = option_copy("DBCSLANG");
  d->fsdbtype = option_copy("FSDBTYPE");
  d->fsimm = option_copy("FSIMM");
  char **words = nullptr;
  int32_t nw = legacy_vvargv("FSIMMOPT", &words);
  VU_WORD **tail = &d->fsimmopt;
  for (int32_t i = 0; i < nw; i++) {
    VU_WORD *w = (VU_WORD *)vu_alloc(sizeof(VU_WORD));
    if (!w) return W_ENOMEM;
    w->word_ = words[i];
    *tail = w;
    tail = &w->next;
  }
  if (words) vu_free(words, (uint32_t)nw * sizeof(char *));
  if (!vu_option_on("DBCS", false)) d->dbcstype = vu_dup("none", 4);
  vurrqst_init();
  return 0;
}
