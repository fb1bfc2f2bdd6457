// The name check of vvvalid and vvvalid_lower.
#include "vvname.h"
#include "util.h"

// Slot 35 of module 4, the string-services image's offset service: the
// number of bytes of the character that begins at byte pos of the text.
enum : int { VV_WZSXOFF = 35, VV_ANCHOR_STRSVC = 3 };
typedef int32_t (*vv_sxoff_fn)(const char *text, int32_t len, int32_t pos);

// The offset service of a double-byte session (string-services type 1 to
// 4), or null.
static vv_sxoff_fn vv_dbcs_offsets() {
  if (!vzdbcs()) return nullptr;
  word *anchors = gcb_ptr<word>(GCB_EXTANCH);
  const uint8_t *blk = anchors ? qp<const uint8_t>(anchors[VV_ANCHOR_STRSVC]) : nullptr;
  if (!blk || blk[0] < 1 || blk[0] > 4) return nullptr;
  word *vt = gcb_ptr<word>(GCB_VECTORS);
  if (!vt || !vt[4]) return nullptr;
  word fn = qp<word>(vt[4])[VV_WZSXOFF];
  return fn ? (vv_sxoff_fn)(uintptr_t)fn : nullptr;
}

static bool vv_allowed(uint8_t c, const char *extra, bool lower) {
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  if (!lower && c >= 'A' && c <= 'Z') return true;
  if (lower && c == '_') return true;
  for (const char *e = extra; e && *e; e++)
    if ((uint8_t)*e == c) return true;
  return false;
}

int vv_name_check(const char *name, int32_t len, const char *extra, bool lower) {
  if (!name) return 0;
  if (len == -1) len = (int32_t)strlen(name);
  if (len <= 0) return 0;
  const uint8_t *s = (const uint8_t *)name;
  if (lower && !((s[0] >= 'a' && s[0] <= 'z') || s[0] == '_')) return 0;
  vv_sxoff_fn off = vv_dbcs_offsets();
  int32_t i = 0;
  while (i < len) {
    if (off && s[i] >= 0x80) {
      int32_t n = off(name, len, i);
      if (n > 1) {
        i += n;
        continue;
      }
    }
    if (!vv_allowed(s[i], extra, lower)) break;
    i++;
  }
  for (; i < len; i++)
    if (s[i] != ' ') return 0;
  return 1;
}
