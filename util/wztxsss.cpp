// wztxsss: sets the session encoding: the SESSION, EXTERNAL and session
// encodings, the kernel's four session converters, the ASCII-to-session and
// COMPILER-to-SESSION tables, the transport pair, the TRANTAB value (once
// ENCODING or LOCALE was validated), the Windows partner and the euro
// character. Encoding 0 re-establishes the current one under the
// compatibility flag (wztxssc). Every table starts as the identity, so a
// conversion that fails leaves defined bytes. The case and class tables
// are not rebuilt here: they come through TRANTAB's _ucs, _lcs and _ccl
// entries from a session layer (wztxreg).
#include "vztx.h"
#include "options.h"

namespace {

void convert_codes(int32_t from, int32_t to, uint8_t *t) {
  memcpy(t, identity, 256);
  if (from == to) return;
  const WZTX_EINFO *r = vztx_row(to);
  WZTXHDL h;
  memset(&h, 0, sizeof h);
  h.flags = 2;
  h.subst = r ? r->subst : 0x1A;
  h.length = 256;
  h.from = from;
  h.to = to;
  uint8_t out[256];
  int32_t len = 256;
  wrcode rc = vztxtr(&h, identity, 256, out, &len);
  if ((rc == 0 || rc == WZWSUBST) && len == 256) memcpy(t, out, 256);
}

bool name_is(const char *slotname, const char *s, int32_t L) {
  return L > 0 && (int32_t)strnlen(slotname, 5) == L && memcmp(slotname, s, (size_t)L) == 0;
}

// The first locale record whose slot of a family has s among its names.
const WZTX_LSLOT *find_slot(WZTXGCB *b, int32_t f, const char *s, int32_t L, const WZTX_LOC **rec) {
  for (const WZTX_LOC &r : b->loc2encode) {
    int32_t fams[2] = {f, -1};
    if (f == 1) fams[1] = 3;
    else if (f == 2 || f == 3) fams[1] = 1;
    for (int32_t fam : fams) {
      if (fam < 0 || fam >= WZTX_NFAMILY) continue;
      const WZTX_LSLOT &sl = r.slot[fam];
      for (int k = 0; k < 3; k++)
        if (name_is(sl.names[k], s, L)) {
          *rec = &r;
          return &sl;
        }
    }
  }
  return nullptr;
}

struct VZ_BUILD {
  char t[128];
  int32_t n;
  void add(const char *s, int32_t len) {
    if (len > 100 - n) len = 100 - n;
    if (len > 0) memcpy(t + n, s, (size_t)len), n += len;
  }
  void add(const char *s) { add(s, (int32_t)strlen(s)); }
};

// The TRANTAB value of the session encoding; the partner's short name and
// Windows encoding (when a locale record names the encoding).
void compose(WZTXGCB *b, WTREB *env, int32_t e, char *partner, int32_t *winpartner) {
  const WZTX_EINFO *row = vztx_row(e);
  char s[8], q[8], p[8];
  int32_t L = row ? row->shortname.len : 0;
  if (L > 4) L = 4;
  memset(s, 0, sizeof s);
  if (row) memcpy(s, row->shortname.t, (size_t)L);
  memcpy(q, s, 8);
  memcpy(p, "wlt1", 5);
  int32_t f = b->hostfamily, lq = L;
  if (e == 56) memcpy(p, "wgrk", 5);
  else if (e == 55) memcpy(p, "wara", 5);
  else if (e == 57) memcpy(p, "wbal", 5);
  else if (e == 42 || e == 78) {
    if (f == 3) memcpy(q, "elat", 5), lq = 4;
  } else if (e == WZTX_EANY) {
    memcpy(s, b->compat ? "elat" : "eol1", 5), L = 4;
    memcpy(q, "elat", 5), lq = 4;
  } else {
    const WZTX_LOC *rec = nullptr;
    const WZTX_LSLOT *sl = find_slot(b, f, s, L, &rec);
    if (sl) {
      const WZTX_LSLOT &w = rec->slot[6];
      memset(p, 0, sizeof p);
      memcpy(p, w.names[0], strnlen(w.names[0], 5));
      *winpartner = w.encoding;
    }
  }
  int32_t lp = (int32_t)strnlen(p, 4);
  memcpy(partner, p, 4);
  VZ_BUILD v;
  v.n = 0;
  v.add("(");
  if (f == 6) v.add("lat1lat1, lat1lat1, ");
  else v.add(s, L), v.add(p, lp), v.add(", "), v.add(p, lp), v.add(s, L), v.add(", ");
  v.add(q, lq), v.add("_ucs, "), v.add(q, lq), v.add("_lcs, "), v.add(q, lq), v.add("_ccl");
  if (f >= 1 && f <= 3) {
    if (!b->compat) v.add(", , , "), v.add(q, lq), v.add("_scc");
    else if (b->locale != -1) v.add(", "), v.add(q, lq), v.add("_scn");
  }
  v.add(")");
  if (!yr_gcb()) return;
  char buf[128];
  char *bp = buf;
  int32_t len = (int32_t)sizeof buf - 1;
  word source = 0;
  wrcode rc = wyrcgef("TRANTAB", 7, 0, 0, 0, &bp, &len, &source, env);
  source &= WYR_SMASK;
  if (!(rc & 0x80000000u) && (source == WYR_SDEFAULT || source == WYR_SINTERNAL))
    wyrcset("TRANTAB", 7, 0, 0, WYR_INTERNAL, v.t, v.n, env);
}

}  // namespace

extern "C" wrcode wztxsss(WTREB *env, int32_t e) {
  WZTXGCB *b = vztx_gcb();
  if (!b) return 0;
  if (e == 0) return wztxssc(env, 1);
  if (!env) env = vztxcenv();
  b->compatind = b->compat != 0;
  b->compiler = WZTX_ASCII;
  b->sessionkw = b->external = b->compat ? WZTX_ASCII : e;
  b->session = b->session2 = e;
  zn_handle *zn = vztx_zn();
  for (zn_converter *&c : b->conv) vztx_release_obj(c);
  if (zn && zn->ops && zn->ops->converter_create) {
    b->conv[0] = zn->ops->converter_create(zn, e, WZTX_UTF32LE);
    b->conv[1] = zn->ops->converter_create(zn, WZTX_UTF32LE, e);
    b->conv[2] = zn->ops->converter_create(zn, e, WZTX_UTF8);
    b->conv[3] = zn->ops->converter_create(zn, WZTX_UTF8, e);
  }
  int32_t w = vztx_width(e);
  if (e == WZTX_ASCII || w != WZTX_SBCS) {
    memcpy(b->ascii2session, identity, 256);
    b->identityflag = 1;
  } else {
    convert_codes(WZTX_ASCII, e, b->ascii2session);
    b->identityflag = 0;
  }
  if (!b->compat && e != b->compiler && w == WZTX_SBCS) convert_codes(b->compiler, e, b->compiler2session);
  else memcpy(b->compiler2session, identity, 256);
  b->asciisession = b->compat || b->identityflag;
  if (w == WZTX_SBCS) {
    const WZTX_LOC *r = vztxlrec(b->loc2encode, b->locale);
    int32_t t = r && r->slot[1].encoding ? r->slot[1].encoding : 110;
    convert_codes(e, t, b->totransport);
    convert_codes(t, e, b->fromtransport);
  } else if ((w == WZTX_STATEFUL || w == WZTX_MBCS) && e != WZTX_UTF8) {
    memcpy(b->totransport, kta2e, 256);
    memcpy(b->fromtransport, kte2a, 256);
  } else {
    convert_codes(WZTX_EANY, WZTX_ASCII, b->fromtransport);
    convert_codes(WZTX_ASCII, WZTX_EANY, b->totransport);
  }
  char partner[4] = {'w', 'l', 't', '1'};
  int32_t winpartner = WZTX_WLT1;
  if (w == WZTX_SBCS && e != WZTX_ASCII && (b->optflags & 3)) compose(b, env, e, partner, &winpartner);
  memcpy(b->partner, partner, 4);
  b->winpartner = w == WZTX_SBCS ? winpartner : WZTX_WLT1;
  b->sessionset = 1;
  const WZTX_EINFO *row = vztx_row(e);
  memset(b->sessionname, ' ', 4);
  if (row) memcpy(b->sessionname, row->shortname.t, 4);
  b->session3 = e;
  b->euro = 'E';
  bool found = false;
  if (row && b->hostfamily >= 0 && b->hostfamily < WZTX_NFAMILY) {
    int32_t L = row->shortname.len > 4 ? 4 : row->shortname.len;
    for (const WZTX_LOC &r : b->loc2encode)
      if (name_is(r.slot[b->hostfamily].names[0], row->shortname.t, L)) {
        b->euro = (char)r.slot[b->hostfamily].euro;
        found = true;
        break;
      }
  }
  if (!found && row) {
    if (!memcmp(row->shortname.t, "e420", 4) || !memcmp(row->shortname.t, "eoar", 4)) b->euro = (char)0xFA;
    else if (!memcmp(row->shortname.t, "e924", 4) || !memcmp(row->shortname.t, "eolt", 4)) b->euro = (char)0x9F;
  }
  return 0;
}
