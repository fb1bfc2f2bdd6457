// vx_handle_hostbags: the merged open settings of an open or an
// information query from the caller's parameter block, the open bag and the
// fileref's bag, in a fixed order of steps. Where one value is taken the
// open bag goes before the fileref bag. The chosen encoding is written back
// into parameter word 6. Nothing allocated outlives the call.
#include "vxint.h"
#include "util.h"

namespace {

bool either(const HX_BAG *a, const HX_BAG *b, word HX_BAG::*field, word bits) {
  return (a && (a->*field & bits)) || (b && (b->*field & bits));
}

// Step 4: the record format from the sources in order (absent ones are
// passed over). A D without 0x10 or 0x200 gives way to the next source that
// names a format; a D with one of them ORs in the whole word of the next
// source naming N, F or V.
bool settle_format(const word *src, const bool *have, int n, word *out) {
  for (int i = 0; i < n; i++) {
    if (!have[i] || !(src[i] & VXR_FORMAT)) continue;
    word r = src[i];
    if ((r & VXR_D) && !(r & (VXR_P | VXR_200))) {
      for (int j = i + 1; j < n; j++)
        if (have[j] && (src[j] & VXR_FORMAT)) {
          *out = src[j];
          return true;
        }
      *out = r;
      return true;
    }
    if (r & VXR_D) {
      for (int j = i + 1; j < n; j++)
        if (have[j] && (src[j] & VXR_NFV)) {
          r |= src[j];
          break;
        }
    }
    *out = r;
    return true;
  }
  return false;
}

// Step 17: the bytes a sample of terminator characters takes in the file's
// encoding.
int sample_reserve(const char *sample, int32_t n, int32_t from, int32_t enc, int32_t *reserve) {
  WMPOOL *wp = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_WORKPOOL) : nullptr;
  if (!wp) wp = vx_global_pool();
  int32_t room = wztxc2b(n, enc);
  if (room < n) room = n * 4;
  uint8_t *buf = wp ? (uint8_t *)vmalloc_handler(wp, (uint32_t)room, 0) : nullptr;
  if (!buf) return (int)W_ENOMEM;
  int32_t outlen = room, needed = 0;
  wrcode rc = wztxcod(sample, n, from, buf, &outlen, enc, &needed);
  vmfree_handler(wp, buf, (uint32_t)room, 0);
  *reserve = rc == 0 ? outlen : n;
  return 0;
}

// The bytes of n characters in an encoding (0: one byte each), without
// overflowing 32 bits for the largest LRECL: beyond what the encoding
// table's sizing can count in 32 bits, the widest character bounds it.
int64_t lrecl_bytes(int64_t n, int32_t enc) {
  if (enc == 0 || n <= 0) return n;
  if (n <= 0x1FFFFFFF) return wztxc2b((int32_t)n, enc);
  return n * (int64_t)wztxc2b(1, enc);
}

}  // namespace

extern "C" int vx_handle_hostbags(const HX_BAG *ob, const HX_BAG *fb, VX_OPARM *parm, int32_t devid,
                                  VX_MERGED *out) {
  if (!out) return (int)WXSBDPTR;
  VX_MERGED m{};
  // 1. Caller word, state, open mode.
  m.caller = parm ? parm->caller : 0;
  word mode = 0;
  if (parm) {
    mode = parm->omode;
    if (mode == 0) return (int)WXEBDMOD;
  }
  // 2. MOD turns output or update into append.
  if ((mode & (VXO_OUTPUT | VXO_UPDATE)) && !(mode & VXO_KEEPKIND) && either(ob, fb, &HX_BAG::disp, HXD_MOD))
    mode = (mode & ~(word)VXO_KIND) | VXO_APPEND;
  // 3. Bag bits.
  if (either(ob, fb, &HX_BAG::flags, HXB_BINARY)) mode = (mode & ~(word)VXO_TEXT) | VXO_NOTE;
  if (either(ob, fb, &HX_BAG::flags, HXB_UNBUF)) mode = (mode & ~(word)VXO_BUF) | VXO_UNBUF;
  if (either(ob, fb, &HX_BAG::flags, HXB_CONV1)) mode = (mode & ~(word)VXO_CONV2) | VXO_CONV1;
  if (either(ob, fb, &HX_BAG::flags, HXB_CONV2)) mode = (mode & ~(word)VXO_CONV1) | VXO_CONV2;
  if (either(ob, fb, &HX_BAG::flags, HXB_SHARE)) mode |= VXO_SHARE;
  if (ob && (ob->flags & HXB_OPENBITS)) mode |= ob->flags & HXB_OPENBITS;
  else if (fb) mode |= fb->flags & HXB_OPENBITS;
  // 4. RECFM.
  const word src[3] = {parm ? parm->recfm : 0, ob ? ob->recfm : 0, fb ? fb->recfm : 0};
  const bool have[3] = {parm != nullptr, ob != nullptr, fb != nullptr};
  word rf = 0;
  if (!settle_format(src, have, 3, &rf)) {
    if (parm) return (int)WXEBDRFM;
    rf = VXR_D;
  }
  // 5. None of 0xFD0: the first source with no bit outside 0xFD0 is ORed in.
  if (!(rf & 0xFD0))
    for (int i = 0; i < 3; i++)
      if (have[i] && !(src[i] & ~(word)0xFD0)) {
        rf |= src[i];
        break;
      }
  // 6. Exactly one of 0x400 and 0x800.
  if ((rf & VXR_400) && (rf & VXR_800)) return (int)WXEBDRFM;
  if (!(rf & (VXR_400 | VXR_800))) rf |= VXR_800;
  // 7. P needs D and is cleared by 0x200; P or D alone gets V.
  if ((rf & VXR_P) && !(rf & VXR_D)) return (int)WXEBDRFM;
  if (rf & VXR_200) rf &= ~(word)VXR_P;
  if ((rf & (VXR_P | VXR_D)) && !(rf & VXR_NFV)) rf |= VXR_V;
  // 8. Exactly one of N, F, V; a binary stream needs note/point.
  word nfv = rf & VXR_NFV;
  if (nfv != VXR_N && nfv != VXR_F && nfv != VXR_V) return (int)WXEBDRFM;
  if ((rf & VXR_BIN) && !(mode & VXO_NOTE)) return (int)WXEBDRFM;
  // 9. LRECL: the first firm value, else the first soft one.
  const int32_t lr[3] = {parm ? parm->lrecl : 0, ob ? ob->lrecl : 0, fb ? fb->lrecl : 0};
  int64_t lrecl = 0;
  for (int i = 0; i < 3 && !lrecl; i++)
    if (lr[i] > 0) lrecl = lr[i];
  for (int i = 0; i < 3 && !lrecl; i++)
    if (lr[i] < 0) lrecl = lr[i];
  if (!lrecl) lrecl = (rf & VXR_S370) ? 0 : 256;
  if (lrecl > 0x3FFFFFFF) lrecl = 0x3FFFFFFF;
  if (lrecl < -0x3FFFFFFF) lrecl = -0x3FFFFFFF;
  m.lrecl = (int32_t)lrecl;
  // 10. Encoding.
  bool encvalid = parm && (mode & VXO_ENCVALID);
  int32_t enc = 0;
  if (encvalid && parm->encoding) enc = parm->encoding;
  else if (ob && ob->encoding) enc = ob->encoding;
  else if (fb && fb->encoding) enc = fb->encoding;
  else if (encvalid) enc = parm->fallenc;
  if (enc == 0 && (mode & VXO_KIND) == VXO_INPUT && v_global_gcb_anchor && vx_gcb()) enc = vx_gcb()->defenc;
  m.encoding = enc;
  if (parm) parm->encoding = enc;
  // 11. NOBOM.
  if (either(ob, fb, &HX_BAG::disp, HXD_NOBOM)) mode |= VXO_NOBOM;
  // 12. Exactly one access kind.
  if (parm) {
    word k = mode & VXO_KIND;
    if (k != VXO_INPUT && k != VXO_OUTPUT && k != VXO_APPEND && k != VXO_UPDATE && k != VXO_OUTPUT2)
      return (int)WXEBDMOD;
  }
  // 13. Share; the group default.
  if ((mode & VXO_INPUT) || (mode & (VXO_GRP200 | VXO_GRP400))) mode |= VXO_SHARE;
  if (!(mode & VXO_GROUP)) mode |= VXO_GRP1000;
  // 14. Buffering.
  if (!(mode & (VXO_BUF | VXO_UNBUF))) mode |= (mode & VXO_UPDATE) ? VXO_UNBUF : VXO_BUF;
  else if ((mode & VXO_BUF) && (mode & VXO_UNBUF)) mode &= ~(word)VXO_BUF;
  if ((mode & VXO_BUF) && (mode & VXO_UPDATE)) mode = (mode & ~(word)VXO_BUF) | VXO_UNBUF;
  // 15. Conversion pair.
  WZTXGCB *tx = v_global_gcb_anchor ? vztx_gcb() : nullptr;
  if (!(mode & (VXO_CONV1 | VXO_CONV2))) {
    bool differs = (rf & VXR_800) && tx && enc != 0 && wztxsam(enc, tx->session) == 0;
    mode |= differs ? VXO_CONV1 : VXO_CONV2;
  } else if ((mode & VXO_CONV1) && (mode & VXO_CONV2)) {
    return (int)WXEBDMOD;
  }
  // 16. Terminator.
  int32_t term = 0;
  if (ob && ob->termstr) term = (int32_t)ob->termstr;
  else if (fb && fb->termstr) term = (int32_t)fb->termstr;
  else if (v_global_gcb_anchor && vx_gcb()) {
    if (devid == VXD_DISK) term = vx_gcb()->defterm & 0x1F;
    else if (devid == VXD_TERMINAL && (vx_gcb()->flags & VXG_TERMINAL)) term = 1;
  }
  if (term == 0) term = VXT_LF;
  m.termcode = term;
  // 17. Terminator reserve in bytes of the file's encoding.
  bool print = (rf & VXR_P) != 0;
  int32_t from = tx && tx->compiler ? tx->compiler : WZTX_ASCII;
  bool same = enc == 0 || !tx || wztxsam(enc, from) != 0;
  if (term == VXT_LF || term == VXT_CRLF) {
    if (same) m.termres = print ? 8 : 2;
    else {
      int rc = sample_reserve("\r\n\r\n\r\n", print ? 6 : 2, from, enc, &m.termres);
      if (rc) return rc;
    }
  } else if (term == VXT_CR) {
    if (same) m.termres = print ? 8 : 1;
    else {
      int rc = sample_reserve("\r\r\r", print ? 3 : 1, from, enc, &m.termres);
      if (rc) return rc;
    }
  } else if (term == VXT_ASA1 || term == VXT_ASA2) {
    m.termres = 1;
  }
  // 18. BLKSIZE.
  if (ob && ob->blksize) m.blksize = ob->blksize;
  else if (fb && fb->blksize) m.blksize = fb->blksize;
  else m.blksize = (rf & VXR_S370) ? 0 : 8192;
  // 19. A byte-order mark to write.
  bool dbcs = v_global_gcb_anchor && vzdbcs();
  if ((enc >= 24 && enc <= 27) || (enc == 20 && !dbcs) || (enc == 19 && dbcs)) m.state |= VXS_BOM;
  m.omode = mode;
  m.recfm = rf;
  *out = m;
  // 20. Sizes within 31 bits, counted in bytes as the buffers are made:
  // the LRECL in bytes of the file's encoding, the block, the terminator
  // reserve and the byte-order mark.
  int64_t total = lrecl_bytes(lrecl < 0 ? -lrecl : lrecl, enc) + ((mode & VXO_BUF) ? (int64_t)m.blksize : 0) +
                  m.termres;
  if (m.state & VXS_BOM) {
    uint8_t bom[4];
    int32_t bomlen = 0;
    if (vx_bom_for(enc, dbcs, bom, &bomlen) == 0) total += bomlen;
  }
  if (total >= ((int64_t)1 << 31)) return (int)WXEBDDLN;
  return 0;
}
