// Assigns a pre-assigned stream: a file reference of the run environment
// with a one-entry path list of its physical name, device PIPE for a FIFO
// descriptor (DISK otherwise), the host bag that carries the descriptor and
// the pre-assigned-stream flag; it goes at the head of the environment's
// list. 0x8000100E for an invalid name, 0x80000803 without memory (nothing
// made stays).
#include "hxlocal.h"

extern "C" int hxpasgn(const char *name, void *reb, void *bag, const char *phys, int physlen) {
  WTREB *r = (WTREB *)reb;
  HX_BAG *b = (HX_BAG *)bag;
  if (!name || !r || !b) return (int)WXEBDLNM;
  if (wxvalid(name) != 0) return (int)WXEBDLNM;
  char upper[8];
  const uint8_t *up = gcb_ptr<uint8_t>(GCB_UPCASE);
  for (int i = 0; i < 8; i++) {
    uint8_t c = (uint8_t)name[i];
    upper[i] = up ? (char)up[c] : (char)((c >= 'a' && c <= 'z') ? c - 32 : c);
  }
  VX_ANCHOR *a = vx_anchor(r, 1);
  if (!a) return (int)W_ENOMEM;
  if (!phys) physlen = 0;
  if (physlen < 0) physlen = (int)strlen(phys);
  VX_PATHLIST *list = nullptr;
  char *stored = nullptr;
  if (vx_single_entry(phys, physlen, &list, &stored, r) != 0) return (int)W_ENOMEM;
  struct stat st;
  int32_t dev = fstat(b->fd, &st) == 0 && S_ISFIFO(st.st_mode) ? VXD_PIPE : VXD_DISK;
  WMPOOL *pool = hx_pool(r);
  VX_FILEREF *f = (VX_FILEREF *)hx_alloc(pool, sizeof(VX_FILEREF));
  if (!f) {
    vx_free_pfi(list);
    vmfree_handler(pool, stored, 0, WM_KEEPL);
    return (int)W_ENOMEM;
  }
  memcpy(f->name, upper, 8);
  f->physname = stored;
  f->physlen = physlen;
  f->devid = f->effdev = dev;
  f->reb = r;
  f->pool = pool;
  f->bag = b;
  f->paths = list;
  f->flags = VXF_STDSTREAM;
  f->prev = nullptr;
  f->next = a->frefs;
  if (a->frefs) a->frefs->prev = f;
  a->frefs = f;
  return 0;
}
