// vx_convert_cc2os: the string that a record written with a carriage code
// begins with (a code above 6 counts as 0), from the file's own outbound
// strings. The first record of a print file (RECFM P, no print line open)
// starts at the top of the file: a leading line end or carriage return is
// taken off, and a new page is written only when PAGEBREAKINITIAL asks for
// it; appending to a non-empty print file turns a new page into the page
// break alone. State flag 8 is cleared in every case.
#include "vxint.h"
#include "options.h"
#include <stdlib.h>
#include <strings.h>

namespace {
// PAGEBREAKINITIAL in the file's environment, read as a number. An option
// that the option layer cannot give as a number here (the boolean options
// of the core table, which answer 0x80006002) is read as its text: ON, or
// a number other than 0, turns it on.
bool pagebreak_initial(void *reb) {
  double on = 0;
  wrcode rc = wyrnget("PAGEBREAKINITIAL", 16, 0, 0, 0, &on, reb);
  if (rc == 0) return on != 0;
  char text[16];
  char *p = text;
  int32_t len = (int32_t)sizeof text - 1;
  if (wyrcget("PAGEBREAKINITIAL", 16, 0, 0, 0, &p, &len, reb) != 0 || !p || len <= 0) return false;
  if (len > (int32_t)sizeof text - 1) len = (int32_t)sizeof text - 1;
  if (p != text) memcpy(text, p, (size_t)len);
  text[len] = 0;
  if (strcasecmp(text, "ON") == 0 || strcasecmp(text, "YES") == 0) return true;
  char *end = nullptr;
  double v = strtod(text, &end);
  return end != text && v != 0;
}

bool starts_with(const VX_CCSTR &s, const VX_CCSTR &p) {
  return p.len > 0 && s.len >= p.len && memcmp(s.text, p.text, (size_t)p.len) == 0;
}
}  // namespace

extern "C" int vx_convert_cc2os(VX_FCB *fcb, int32_t code, const uint8_t **text, int32_t *len) {
  if (!fcb || !text || !len) return (int)WXSBDPTR;
  if (code < 0 || code > 6) code = 0;
  VX_CCSTR s = fcb->outbound[code];
  if ((fcb->recfm & VXR_P) && !fcb->printline) {
    const VX_CCSTR &np = fcb->outbound[VX_CC_NEWPAGE];
    if (starts_with(s, np)) {
      if ((fcb->omode & VXO_KIND) == VXO_APPEND && (fcb->state & VXS_PRTAPPEND)) {
        s = fcb->outbound[VX_CC_PAGEBREAK];
      } else {
        if (!pagebreak_initial(fcb->reb)) s.text += np.len, s.len -= np.len;
      }
    } else if (starts_with(s, fcb->outbound[0])) {
      s.text += fcb->outbound[0].len, s.len -= fcb->outbound[0].len;
    } else if (starts_with(s, fcb->outbound[VX_CC_CR])) {
      s.text += fcb->outbound[VX_CC_CR].len, s.len -= fcb->outbound[VX_CC_CR].len;
    }
  }
  fcb->state &= ~VXS_PRTAPPEND;
  *text = s.text;
  *len = s.len;
  return 0;
}
