// vc_uhb_new: the header of a new member, built into a zeroed image from the
// open request, the engine and member type, the library's option record and
// this machine's representation.
#include "vcint.h"

// Fills one 16-byte header text. A negative len means a zero-terminated source, measured up to 16
// bytes. A shorter text leaves the rest of the field alone, so the caller must have zeroed it; a
// 16-byte text fills the field and gets no terminating zero even when one is asked for.
static void put_text(char *to, const char *from, int32_t len, bool terminate) {
  if (!from) return;
  if (len < 0) len = (int32_t)strnlen(from, 16);
  if (len > 16) len = 16;
  memcpy(to, from, (size_t)len);
  if (terminate && len < 16) to[len] = 0;
}

extern "C" int vc_uhb_new(WC_UHB *h, WC_OPENREQ *req, int engine, int type, const VC_LIBOPTS *opts,
                          const uint8_t *native) {
  if (!h || !req || !req->member) return WCEBDPTR;
  WC_MEMBER *m = req->member;
  // Refused before the header is touched, because the name field holds 32 bytes.
  if (m->namelen > 32) return WCENMLNG;
  memset(h, 0, sizeof *h);
  if (engine >= 0 && engine < VC_NENGINES && type >= 0 && type < VC_NTYPES)
    memcpy(h->guid, hc_guids[engine][type], 16);
  memcpy(h->rep, req->datarep, 24);
  memcpy(h->magic, "QEL FILE", 8);
  memset(h->name, ' ', 32);
  if (m->namelen > 0) memcpy(h->name, m->name, (size_t)m->namelen);
  memset(h->label, ' ', 32);
  memcpy(h->type, m->type, 8);
  double east = 0;
  double now = wzdtgmt(&east);
  // The offset is added to both datetimes and also stored beside them, so a reader can take it off
  // again.
  now += east;
  memcpy(h->created, &now, 8);
  memcpy(h->modified, &now, 8);
  memcpy(h->tzone, &east, 8);
  memcpy(h->tzone2, &east, 8);
  int32_t hs = VC_HDRAREA;
  // A library OFFSET below 4096 is ignored: 1024 still gives VC_HDRAREA.
  if (opts && opts->hdrsize >= 4096) hs = opts->hdrsize;
  memcpy(&h->hdrsize, &hs, 4);
  int32_t ps = (int32_t)req->pagesize;
  if (ps < 1) {
    ps = 8192;
    // Handed back so that the request and the header agree on the page size.
    req->pagesize = (word)ps;
  }
  memcpy(&h->pagesize, &ps, 4);
  int32_t flags = native && memcmp(native, req->datarep, 24) != 0 ? 1 : 0;
  memcpy(&h->flags, &flags, 4);
  VZ_HOSTINFO info;
  memset(&info, 0, sizeof info);
  int rc = wzosinf(&info);
  if (rc) return rc;
  // Bytes 0-3 and 5-8 of relid are joined; byte 4 is left out.
  memcpy(h->release, info.relid, 4);
  memcpy(h->release + 4, info.relid + 5, 4);
  put_text(h->hostname, info.sysname, info.sysnamelen, false);
  put_text(h->hostrel, info.release, info.releaselen, false);
  put_text(h->hosttext, info.empty, -1, true);
  put_text(h->machine, info.machine, -1, true);
  // The key must be in place before the loop, which scrambles every slot with it.
  memcpy(h->pwkey, h->created, 4);
  const WC_PASSWORD *pw = (const WC_PASSWORD *)req->passwords;
  uint8_t *slots[3] = {h->pwread, h->pwwrite, h->pwalter};
  for (int i = 0; i < 3; i++) {
    // A slot without a kind 2 password scrambles four zero bytes, so it holds key XOR mask rather
    // than zero.
    uint8_t v[4] = {};
    if (pw && pw[i].kind == 2) memcpy(v, pw[i].value, 4);
    vc_pw_scramble(slots[i], v, h->pwkey);
  }
  memcpy(h->hdra, req->hdra, 8);
  memcpy(h->cipher, req->encrypt, 8);
  memcpy(h->hdrb, req->hdrb, 8);
  return 0;
}
