// hxiovec: fills the method slots of an FCB by its device, RECFM word,
// open-mode word and BLKSIZE, once per open and before the device open
// runs. It opens and allocates nothing; a refusal leaves the slots partly
// filled and the opener frees the FCB without calling any of them.
#include "vxint.h"

namespace {
template <class F> F nosup() { return (F)(void *)vxnosup; }

void set_dev(VX_FCB *f, vx_dopen_fn o, vx_dread_fn r, vx_dwrite_fn w, vx_dnote_fn n, vx_dpoint_fn p,
             vx_dflush_fn fl, vx_dclose_fn c) {
  f->dev.open = o, f->dev.read = r, f->dev.write = w, f->dev.note = n, f->dev.point = p;
  f->dev.flush = fl, f->dev.close = c;
}
// wxread, wxwrite, wxnote, wxpoint, wxb2pos, wxr2pos. The note and the
// byte-to-position conversion join when the record services have them.
void *const amvec_rtn[6] = {(void *)wxread, (void *)wxwrite, nullptr, (void *)wxpoint, nullptr,
                            (void *)wxr2pos};
void unbuffered(VX_FCB *f) { f->omode = (f->omode & ~(word)VXO_BUF) | VXO_UNBUF; }
}  // namespace

extern "C" int hxiovec(VX_FCB *fcb) {
  if (!fcb) return (int)WXSBDPTR;
  word rf = fcb->recfm;
  if ((rf & VXR_P) && (rf & (VXR_N | VXR_F))) return (int)WXEBDRFM;
  int32_t dev = fcb->devid;
  if (dev < 1 || dev > 10 || (dev >= 6 && dev <= 9)) return (int)WXEBDDEV;
  memset(&fcb->amvec, 0, sizeof fcb->amvec);
  switch (dev) {
    case VXD_DISK: {
      fcb->hostm.read = vx_host_read, fcb->hostm.write = vx_host_write, fcb->hostm.seek = vx_host_seek;
      fcb->hostm.flush = vx_host_flush, fcb->hostm.close = vx_host_close;
      if ((fcb->omode & VXO_UNBUF) || fcb->blksize == 0) {
        set_dev(fcb, vx_disk_open, vx_disk_read, vx_disk_write, vx_disk_note, vx_disk_point, vx_disk_flush,
                vx_disk_close);
        break;
      }
      vx_dread_fn r;
      vx_dwrite_fn w;
      if ((rf & VXR_V) && (rf & VXR_P)) r = vx_read_prmod, w = vx_write_prmod;
      else if (rf & VXR_V) r = vx_read_var, w = vx_write_var;
      else if (rf & VXR_N) r = vx_read_bin, w = vx_write_bin;
      else r = vx_read_fixed, w = vx_write_fixed;
      set_dev(fcb, vx_disk_open, r, w, (fcb->omode & VXO_NOTE) ? vx_note : nosup<vx_dnote_fn>(), vx_point,
              vx_flush, vx_close);
      // The access-method vector of a buffered disk file.
      fcb->amvec.fcb = fcb;
      for (int i = 0; i < 6; i++) fcb->amvec.rtn[i] = amvec_rtn[i];
      break;
    }
    case VXD_TAPE:
      set_dev(fcb, vx_tape_open, vx_tape_read, vx_tape_write, nosup<vx_dnote_fn>(), nosup<vx_dpoint_fn>(),
              vx_tape_flush, vx_tape_close);
      break;
    case VXD_PIPE:
      set_dev(fcb, vx_pipe_open, vx_pipe_read, vx_pipe_write, vx_pipe_note, vx_pipe_point, vx_pipe_flush,
              vx_pipe_close);
      unbuffered(fcb);
      break;
    case VXD_PRINTER:
      // Printers are written through pipes; a file that still carries this
      // device id answers W_ENOSUP to everything.
      set_dev(fcb, nosup<vx_dopen_fn>(), nosup<vx_dread_fn>(), nosup<vx_dwrite_fn>(), nosup<vx_dnote_fn>(),
              nosup<vx_dpoint_fn>(), nosup<vx_dflush_fn>(), nosup<vx_dclose_fn>());
      break;
    case VXD_TERMINAL:
      if (!(rf & VXR_V)) return (int)WXEBDRFM;
      set_dev(fcb, hx_terminal_open, vx_terminal_read, vx_terminal_write, vx_terminal_note, vx_terminal_point,
              vx_terminal_flush, vx_terminal_close);
      unbuffered(fcb);
      break;
    default:  // DUMMY
      set_dev(fcb, vx_dummy_open, vx_dummy_read, vx_dummy_write, nosup<vx_dnote_fn>(), nosup<vx_dpoint_fn>(),
              vx_dummy_flush, vx_dummy_close);
      break;
  }
  if (rf >= VXR_S370VBS) {
    // IBM variable records: on DISK or PIPE only, unbuffered; note, point
    // and the access-method vector stay as chosen above.
    if (dev != VXD_DISK && dev != VXD_PIPE) return (int)W_ENOSUP;
    unbuffered(fcb);
    fcb->dev.open = vx_s370_open, fcb->dev.read = vx_s370_read, fcb->dev.write = vx_s370_write;
    fcb->dev.flush = vx_s370_flush, fcb->dev.close = vx_s370_close;
  }
  return 0;
}
