// wkrread: reads message (component, number) for a run environment.
//
// The kernel's own texts (components whose low 11 bits are 2040 or more)
// read as "%s", the kernel text being the insert. A run environment without
// a language block (nor a parent with one) knows only the built-in start-up
// messages of component 14. Otherwise the text comes from the component's
// message file: its index entry, then its record in the same or a later
// block (both through the block caches), plain or Huffman-coded, converted
// to the session encoding when its encoding asks for it. All reading of one
// library is serialised by its semaphore, with the running task held.
#include "vy.h"
#include "extio.h"

namespace {

uint32_t be32(const uint8_t *p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

// The task's 510-byte message buffer, taken from the message-buffer pool on
// first use and kept in the task's local-block table.
char *task_buffer() {
  WTTCB *t = vt_current();
  WMPOOL *p = gcb_ptr<WMPOOL>(GCB_MSGPOOL);
  if (!t) return nullptr;
  if (!t->lcb[WK_LCB_MSGBUF] && p) t->lcb[WK_LCB_MSGBUF] = qw(vmalloc_handler(p, WK_MSGBUF, 0));
  return qp<char>(t->lcb[WK_LCB_MSGBUF]);
}

// A block of a file through one of its caches (the index block's node
// serves when the text lies in the same block).
wrcode get_block(WKLANG *lb, WKFILE *f, WKCACHE *c, int32_t block, const uint8_t **data) {
  WKNODE *n = nullptr;
  int32_t k = wkcache(lb, c, block, &n);
  if (k < 0 || !n) return W_ENOMEM;
  if (k == 1) {
    if (wkgblk(f, block, n->bytes) != 0) return WK_EBLOCK;
    n->block = block;
  }
  *data = n->data;
  return 0;
}

void write_failure(int32_t comp, int32_t num) {
  word *v = yp_vector();
  if (v && v[0]) {
    ((yp_log_fn)qp<void>(v[0]))("ERROR:  UNABLE TO ACCESS MESSAGE %d.%d", comp, num);
    return;
  }
  char line[64] = "ERROR:  UNABLE TO ACCESS MESSAGE ";
  int32_t n = (int32_t)strlen(line);
  n += wzcichr(comp, line + n);
  line[n++] = '.';
  n += wzcichr(num, line + n);
  line[n] = 0;
  wurdstr(line);
}

// The failure road: length 0, the "UNABLE TO ACCESS" line, and on a
// shortage of memory message (1, 3) as well.
wrcode failed(wrcode rc, int32_t comp, int32_t num, int32_t *len, bool nomem) {
  *len = 0;
  write_failure(comp, num);
  if ((rc == W_ENOMEM || nomem) && !(comp == 1 && num == 3)) {
    char buf[128];
    char *p = buf;
    int32_t l = (int32_t)sizeof buf - 1;
    word *v = yp_vector();
    if (wkrread(1, 3, &p, &l, nullptr) == 0 && l > 0 && v && v[0]) {
      buf[l] = 0;
      ((yp_log_fn)qp<void>(v[0]))("%s", buf);
    }
  }
  return rc;
}

// Upper-cases a text through the session table, all but its conversions:
// they are the formatter's, where case has a meaning of its own ("%d" is
// decimal, "%D" hexadecimal).
void upcase(char *t, int32_t n) {
  const uint8_t *up = gcb_ptr<const uint8_t>(GCB_UPCASE);
  if (!up) return;
  for (int32_t i = 0; i < n; i++) {
    if (t[i] != '%') {
      t[i] = (char)up[(uint8_t)t[i]];
      continue;
    }
    // Skip the conversion: flags, width and precision, then its letter.
    i++;
    while (i < n && (t[i] == '*' || t[i] == '.' || (t[i] >= '0' && t[i] <= '9'))) i++;
  }
}

// The text of a held library into out (room bytes); its length in *len.
wrcode read_text(WKLANG *lb, int32_t comp, int32_t num, char *out, int32_t room, int32_t *len,
                 WTREB *reb) {
  WKCOMP &c = lb->comps[comp];
  WKFILE *f = &lb->files[c.file];
  if (!f->member && wkopen(f, lb, reb) != 0) return WK_EDEMAND;
  if (num < 1 || num > c.count) return WK_EBADNUM;
  int32_t iblock = c.first + num / 128;
  const uint8_t *idx = nullptr;
  wrcode rc = get_block(lb, f, &f->icache, iblock, &idx);
  if (rc) return rc;
  f->curidx = iblock;
  uint32_t off = be32(idx + 4 * (num % 128));
  if (off == 0xFFFFFFFFu) return WK_ENOTEXT;
  uint64_t at = 4ull * ((uint32_t)c.count + 1) + off;
  int32_t tblock = c.first + (int32_t)(at / WK_BLOCK);
  int32_t in = (int32_t)(at % WK_BLOCK);
  const uint8_t *txt = idx;
  if (tblock != iblock) {
    rc = get_block(lb, f, &f->tcache, tblock, &txt);
    if (rc) return rc;
    f->curtxt = tblock;
  }
  // A record never crosses its block: one that would is damaged.
  if (in > WK_BLOCK - 2) return WK_EBLOCK;
  int16_t L = (int16_t)(txt[in] << 8 | txt[in + 1]);
  int32_t n = L < 0 ? -(int32_t)L : L;
  if (in + 2 + n > WK_BLOCK) return WK_EBLOCK;
  if (n > room) return WK_ENOFIT;
  const uint8_t *src = txt + in + 2;
  char tmp[WK_MSGBUF];
  int32_t tlen = 0;
  bool conv = c.encoding == ZN_ENC_UTF16BE || c.encoding == ZN_ENC_UTF16LE;
  WZTXGCB *tx = gcb_ptr<WZTXGCB>(GCB_TXGCB);
  if (!conv && !(tx && tx->compat)) conv = wk_needs(c.encoding, wk_session());
  if (!conv) {
    // Expansion is bounded by the room of the buffer it goes to.
    if (L > 0) {
      if (vzhuffd(src, n, out, room, &tlen) != 0) return WK_ENOFIT;
    } else {
      memcpy(out, src, (size_t)n);
      tlen = n;
    }
    *len = tlen;
  } else {
    // A text to convert is expanded into a temporary copy first.
    if (L > 0) {
      if (vzhuffd(src, n, tmp, WK_MSGBUF, &tlen) != 0) return WK_ENOFIT;
    } else {
      if (n > WK_MSGBUF) return WK_ENOFIT;
      memcpy(tmp, src, (size_t)n);
      tlen = n;
    }
    int32_t ol = room;
    rc = wk_transcode(lb, tmp, tlen, c.encoding, out, &ol, wk_session());
    if (rc == WK_ESUBST) {
      for (int32_t i = 0; i < ol; i++)
        if (out[i] == 0x1A) out[i] = '?';
    } else if (rc != 0) {
      return rc == W_ENOMEM ? W_ENOMEM : WK_ENOFIT;
    }
    *len = ol;
  }
  lb->reads[c.file]++;
  return 0;
}

}  // namespace

extern "C" wrcode wkrread(int32_t comp, int32_t num, char **text, int32_t *len, void *reb) {
  if (!text || !len) return WK_ENOFIT;
  char *out = *text;
  int32_t room = *len;
  if (!out) {
    out = task_buffer();
    room = WK_MSGBUF;
    if (!out) return failed(W_ENOMEM, comp, num, len, false);
  }
  if (comp >= 0 && (comp & 0x7FF) >= WK_KERNELCOMP) {
    if (room < 2) return failed(WK_ENOFIT, comp, num, len, false);
    memcpy(out, "%s", 2);
    *len = 2;
    *text = out;
    return 0;
  }
  WTREB *r = (WTREB *)vy_current_reb();
  if (reb) r = (WTREB *)reb;
  WKLANG *lb = wk_find(r);
  if (!lb) {
    if (comp != WK_BOOTCOMP) return failed(WK_ENOLIB, comp, num, len, false);
    int32_t l = room;
    wrcode rc = vvkread(comp, num, &out, &l);
    if (rc != 0) return failed(rc, comp, num, len, false);
    *len = l;
    *text = out;
    return 0;
  }
  if (comp < 1 || comp > 1023) return failed(WK_EBADCOMP, comp, num, len, false);
  if (lb->comps[comp].file < 1 || lb->comps[comp].file > 95)
    return failed(WK_ENOFILE, comp, num, len, false);
  WTTCB *t = vt_current();
  if (t) t->hold++;
  bool locked = v_global_gcb_anchor && lb->seminit && vtsgt(&lb->sem, 0) != (int)W_ENOMEM;
  int32_t l = 0;
  wrcode rc = read_text(lb, comp, num, out, room, &l, r);
  if (locked) vtsfr(&lb->sem);
  if (t && --t->hold == 0) wtpoll();
  if (rc != 0) return failed(rc, comp, num, len, false);
  if (lb->upcase) upcase(out, l);
  *len = l;
  *text = out;
  return 0;
}
