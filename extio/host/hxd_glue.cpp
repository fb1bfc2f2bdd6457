// What the host disk files read of the rest of the host layer and of the
// system: the file-system extension, the file-lock setting, the WXDEBUG and
// PRTOPENS bits, the host open-file list and the standard streams.
#include "hxdisk.h"
#include "options.h"
#include "supervisor.h"
#include "util.h"

// Without the host global block (a process that did not start the host
// layer) the extension is looked up once here and the list is kept here.
namespace {
zn_extension *elm_object;
HX_FILE *open_list;
}

zn_extension *hxd_elm(void) {
  if (HX_GCB *g = hx_gcb()) return g->znelm;
  if (elm_object) return elm_object;
  zn_handle *h = v_global_gcb_anchor ? qk_handle() : nullptr;
  if (!h || !h->ops || !h->ops->extension_load) return nullptr;
  zn_char32 name[8];
  int n = zn_c32(name, 8, "znelm");
  elm_object = h->ops->extension_load(h, name, n, nullptr);
  return elm_object;
}

// The block's setting; before the block has one, the FILELOCKS callback's
// choice, and FAIL, the host default, before that ran.
int hxd_filelocks(void) {
  HX_GCB *g = hx_gcb();
  word v = g && g->filelocks >= HX_LOCK_NONE && g->filelocks <= HX_LOCK_CONTINUE ? g->filelocks : hc_lockmode_host;
  return v >= HX_LOCK_NONE && v <= HX_LOCK_CONTINUE ? (int)v : HX_LOCK_FAIL;
}

bool hxd_asyncio(void) {
  HX_GCB *g = hx_gcb();
  return g && (g->ioflags & HX_ASYNCIO);
}

// PRTOPENS is in no option table: its query always answers 0.
bool hxd_prtopens(void) { return false; }

HX_FILE **hxd_openlist(void) {
  HX_GCB *g = hx_gcb();
  return g ? &g->openfiles : &open_list;
}

// The block's file reference (an FCB's field beyond the host part; empty in
// a block of hx_disk_open), else the named one of the running task's run
// environment and its parents, which the block then keeps. Its host bag lends
// the descriptor unless the bag marks the stream for the other direction.
int hxd_stdstream(HX_FILE *block, const char name[8], int dir, int32_t *fd) {
  if (fd) *fd = -1;
  if (!block || !fd) return HX_SOTHER;
  HX_FCBHEAD *head = (HX_FCBHEAD *)block;
  VX_FILEREF *f = (VX_FILEREF *)head->fileref;
  if (!f) {
    void *reb = vx_bag_reb(nullptr);
    f = reb ? vx_find_lname(name, reb, 1) : nullptr;
    if (!f) return HX_SOTHER;
    head->fileref = f;
  }
  HX_BAG *bag = f->bag;
  if (!bag) return HX_SOTHER;
  if (dir == 1 && (bag->flags & HXB_OUTONLY)) return HX_SSTDDIR;
  if (dir == 2 && (bag->flags & HXB_INONLY)) return HX_SSTDDIR;
  *fd = bag->fd;
  return 0;
}

// Slot 10 of module 4, the string-services image's class of one byte: 5 for
// the second byte of a double-byte character.
namespace {
enum : int { HXD_WZSXCHR = 10, HXD_CLASS_SECOND = 5 };
typedef int32_t (*hxd_sxchr_fn)(const char *text, int32_t pos);
hxd_sxchr_fn hxd_dbcs_classes() {
  if (!v_global_gcb_anchor || !vzdbcs()) return nullptr;
  word *vt = gcb_ptr<word>(GCB_VECTORS);
  if (!vt || !vt[4]) return nullptr;
  word fn = qp<word>(vt[4])[HXD_WZSXCHR];
  return fn ? (hxd_sxchr_fn)(uintptr_t)fn : nullptr;
}
}  // namespace

bool hxd_second_byte(const char *text, int32_t pos) {
  hxd_sxchr_fn cls = hxd_dbcs_classes();
  return cls && text && pos >= 0 && cls(text, pos) == HXD_CLASS_SECOND;
}

int32_t hxd_unescape(const char *src, int32_t len, char *dst) {
  hxd_sxchr_fn cls = hxd_dbcs_classes();
  int32_t out = 0;
  for (int32_t i = 0; i < len; i++) {
    if (cls && i > 0 && cls(src, i) == HXD_CLASS_SECOND) {
      dst[out++] = src[i];
      continue;
    }
    if (src[i] == '\\' && i + 1 < len) i++;
    dst[out++] = src[i];
  }
  dst[out] = 0;
  return out;
}
