// wxclose (wtbl 227): closes an open file. A member FCB is closed with its
// member close and then its directory block, when that block was opened
// for this member alone by wxopen. Otherwise an open print line is ended,
// the file flushed and its device closed; the FCB leaves its environment's
// list and its fileref's open count, and everything the open made is freed,
// the information list with it.
// The flush's failure is answered before the close's.
#include "vxopen.h"
#include "vx_small.h"

void vx_fcb_release(VX_FCB *f);

extern "C" int wxclose(void *handle) {
  VX_FCB *f = vx_fcb(handle);
  if (!f) return (int)WXSBDPTR;
  if (VX_MCB *m = vx_mcb(f)) {
    VX_DCB *d = m->dcb;
    bool own = m->owndir != 0;
    int rc = wxmclos(f);
    // Only a directory that wxopen opened for this member goes too; one the
    // caller opened itself stays open.
    if (own && d) wxdclos(d);
    return rc;
  }
  int frc = 0;
  word kind = f->omode & VXO_KIND;
  if (kind & VXO_WRITES) {
    if (f->printline && (f->recfm & VXR_P)) {
      if (f->dev.write) frc = f->dev.write(f, (const uint8_t *)"", 0, 0);
      f->printline = 0;
    }
    if (f->dev.flush) {
      int r = f->dev.flush(f);
      if (frc == 0) frc = r;
    }
  }
  int crc = f->dev.close ? f->dev.close(f) : 0;
  if (f->fref) f->fref->opens--;
  VX_ANCHOR *a = vx_anchor(f->reb, 0);
  if (a) {
    for (VX_FCB *g = a->fcbs; g; g = g->next)
      if (g == f) {
        vx_unlink(a->fcbs, f);
        break;
      }
  }
  if (f->openbag && !(f->state & VXS_KEEPBAG) && (!f->fref || f->openbag != f->fref->bag))
    vx_free_hostbag(f->openbag);
  f->openbag = nullptr;
  vx_free_infolist((VX_INFOLIST *)f->infolist);
  f->infolist = nullptr;
  vx_fcb_release(f);
  return frc != 0 ? frc : crc;
}
