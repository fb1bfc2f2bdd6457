// Binding: the data of a stream laid out in segments of its memory block,
// every declaration given its operand word, the data initialised, address
// requests answered; then the frame and the code are generated and the code
// buffers made read-execute.
#include "vg.h"
#include "memory.h"
#include "tasks.h"
#include "util.h"
#include "supervisor.h"

// Turns a stream's declaration lists and ICODE records into a runnable entry. vgbind sizes the
// segments, takes one block for statement table and data, then walks the lists and writes an
// operand word into word 2 of the records it keeps: segment number in the top five bits, byte
// offset in the low 27. Relative declarations and address requests read those words back, so they
// must come after the plain declarations. runtime_address turns an operand word into an address;
// vgsizof gives the element width by which the data areas advance, and 0 for a type it does not
// list.
extern "C" int32_t vgsizof(word type) {
  switch (type) {
    case WG_PTR: case WG_INT: case WG_LONG: return 4;
    case WG_DOUBLE: case WG_LABEL: return 8;
    case WG_BYTE: return 1;
    case WG_SHORT: return 2;
    default: return 0;
  }
}

namespace {

// A list of declaration records: header {-, first node, count}; node {next,
// -, record count, -, records}.
struct walker {
  word *node = nullptr;
  word left = 0;    // records left in the node
  word *rec = nullptr;
  word size;        // words a record
  walker(word list, word recwords) : size(recwords) {
    word *h = qp<word>(list);
    if (h && h[2]) node = qp<word>(h[1]);
    enter();
  }
  // Skips nodes without records; next would otherwise count left down from zero and wrap around.
  void enter() {
    while (node && node[2] == 0) node = qp<word>(node[0]);
    if (node) {
      left = node[2];
      rec = qp<word>(node[4]);
    }
  }
  // Advances before it returns, so the result points into the list itself and the caller can write
  // the operand word into the record.
  word *next() {
    if (!node) return nullptr;
    word *r = rec;
    rec += size;
    if (--left == 0) {
      node = qp<word>(node[0]);
      enter();
    }
    return r;
  }
};

word list_count(word list) {
  word *h = qp<word>(list);
  return h ? h[2] : 0;
}

int ignored(const word *rec) { return (int8_t)(rec[0] & 0xFF) < 0; }

wrcode refuse(VGROOT *root, const char *why) {
  vg_log(root, "%1z%s", why);
  return VG_EBAD;
}

// The run-time address of a declaration's operand word.
word runtime_address(VGROOT *root, word op) {
  // 0x18000010 splits into segment 3 and offset 16.
  int seg = (int)(op >> 27);
  word off = op & 0x07FFFFFF;
  if (seg >= root->segcount || !root->segs[seg].base) return 0;
  word a = qw(root->segs[seg].base) + off;
  // A cell of segment 0 or 1 holds an address, so its content is the answer; from segment 2 up the
  // place itself is.
  return seg <= 1 ? *qp<word>(a) : a;
}

// Moves an initial WGDESC's text into a string's bytes, blank-padded to max.
void fill_string(const WGDESC *init, uint8_t *bytes, int16_t max) {
  vzmp((const char *)init->ptr, init->cur, (char *)bytes, max);
}

}  // namespace

extern "C" wrcode vgbind(word *codeparm, word *bindparm) {
  VGROOT *root = codeparm ? qp<VGROOT>(codeparm[CP_ROOT]) : nullptr;
  if (!root || !vg_root_is_open(root) || !bindparm) return VG_EBAD;
  if (root->mem || root->run_entry) return refuse(root, "stream is bound already");
  CGCB *cg = gcb_ptr<CGCB>(GCB_CGCB);

  // 1-2: the segments and their sizes.
  word nobj = list_count(bindparm[BP_OBJECTS]), next = list_count(bindparm[BP_EXTERNALS]);
  word nlists = bindparm[BP_NLISTS];
  // Area numbers start at 6, so a count of 6 means no data areas; the descriptor of area i is word
  // i + 1.
  if (nlists < 6 || nlists > 25) return refuse(root, "bindparm: data areas out of range");
  if (bindparm[BP_RECBYTES] < sizeof(VGICODE) || bindparm[BP_RECBYTES] % sizeof(VGICODE))
    return refuse(root, "bindparm: bytes per record not a whole number of ICODE records");
  root->segcount = 3;
  // Ten objects and three extra cells give 13 * 4 + 4 = 56 bytes; the extra cells serve relative
  // declarations on segment-0 bases.
  root->segs[0].size = (nobj + bindparm[BP_SEG0EXTRA]) * 4 + 4;
  root->segs[2].size = next * 4;
  root->segmap[0] = 2;
  root->segmap[2] = 0;
  uint64_t total = (uint64_t)root->segs[0].size + root->segs[2].size;
  for (word i = 6; i < nlists; i++) {
    word *area = qp<word>(bindparm[i + 1]);
    if (!area) return refuse(root, "bindparm: data area without its descriptor");
    // A string area takes two segments, its text and right after it the descriptors; the code
    // below finds the descriptors as strseg + 1.
    int need = area[0] == 4 ? 2 : 1;
    if (root->segcount + need > 20) return refuse(root, "bindparm: more than 20 segments");
    VGSEG *s = &root->segs[root->segcount];
    s->kind = area[0];
    // Adds 80 bytes and rounds up to a multiple of 4: 10 becomes 92.
    s->size = (area[3] + 83) & ~3u;
    s->area = area;
    root->segmap[i] = (word)root->segcount++;
    total += s->size;
    if (area[0] == 4) {
      VGSEG *d = &root->segs[root->segcount++];
      d->kind = 0;
      d->size = area[2] * 8;
      d->area = area;
      total += d->size;
    }
  }
  // 3-5: the memory block: the statement table (an entry more than records,
  // and entry 0), then the data. The code goes in mappings of its own.
  root->rd_perblock = bindparm[BP_RECBYTES] / sizeof(VGICODE);
  root->icount = bindparm[BP_COUNT];
  root->datasize = (word)total;
  // The sums are 64-bit so that oversized counts reach the limit check below instead of wrapping.
  uint64_t table = ((uint64_t)root->icount + 2) * sizeof(VGSTMT);
  uint64_t size = table + total;
  if (size > 0x40000000u || root->icount > 0x1000000u) return refuse(root, "stream too large");
  root->memsize = (word)size;
  root->extra[0] = root->extra[1] = bindparm[BP_EXTRA] + (cg ? cg->extra : 256);
  wrcode rc = hggtmem(root);
  if (rc) return rc;
  memset(root->mem, 0, root->memsize);
  VGSTMT *st = (VGSTMT *)(void *)root->mem;
  st[0].addr = 0;
  st[1].addr = 0xFFFFFFFFu;
  root->stmtcount = 1;
  uint8_t *data = root->mem + table;

  // 6: segment 0, the data-object cells; the first cell is never assigned.
  VGSEG *s0 = &root->segs[0];
  s0->base = data;
  s0->kind = 5;
  s0->fill = 4;
  walker objs(bindparm[BP_OBJECTS], 7);
  for (word *r; (r = objs.next());) {
    if (ignored(r)) continue;
    if (!r[4]) return refuse(root, "data object without its initial value");
    r[2] = s0->fill;
    *qp<word>(qw(s0->base) + s0->fill) = *qp<word>(r[4]);
    s0->fill += 4;
  }
  // 7: segment 2, the external addresses.
  VGSEG *s2 = &root->segs[2];
  s2->base = data + s0->size;
  s2->kind = 5;
  walker exts(bindparm[BP_EXTERNALS], 7);
  for (word *r; (r = exts.next());) {
    if (ignored(r)) continue;
    r[2] = 0x10000000u | s2->fill;
    *qp<word>(qw(s2->base) + s2->fill) = r[4] ? *qp<word>(r[4]) : 0;
    s2->fill += 4;
  }
  // 8-9: the data areas.
  uint8_t *at = data + s0->size + s2->size;
  root->datastart = qw(at);
  // All bases are set before any declaration is handled, because a string area also writes into
  // the segment that follows it.
  for (int n = 3; n < root->segcount; n++) {
    root->segs[n].base = at;
    root->segs[n].fill = 0;
    at += root->segs[n].size;
  }
  VGSEG *strseg = nullptr;
  for (int n = 3; n < root->segcount; n++) {
    VGSEG *s = &root->segs[n];
    if (s->kind == 0) continue;  // the descriptors of the string area before it
    word *area = s->area;
    if (s->kind == 4) {
      memset(s->base, ' ', s->size);
      strseg = s;
    } else {
      strseg = nullptr;
    }
    // Sub-areas: area, double, label, ptr, long, int, short, byte.
    word sub[8];
    sub[0] = 0;
    // Each entry is where a sub-area starts: with area[11] = 16 and area[4] = 24, doubles start at
    // 16 and labels at 40. Later the entry moves on as the next free offset.
    sub[1] = sub[0] + area[11];
    for (int k = 2; k < 8; k++) sub[k] = sub[k - 1] + area[4 + k - 2];
    for (int k = 0; k < 8; k++)
      if (sub[k] > s->size) return refuse(root, "data area: sub-areas larger than the area");
    walker decls(area[1] ? qw(area) : 0, 7);
    // The area's declaration list starts at its descriptor's word 1 (first
    // node) with its count in word 2, like a list header.
    for (word *r; (r = decls.next());) {
      if (ignored(r)) continue;
      word type = r[1] & 0xFFFF, len = r[5], count = r[6] ? r[6] : 1;
      int k;
      switch (type) {
        case WG_AREA: k = 0; break;
        case WG_DOUBLE: k = 1; break;
        case WG_LABEL: k = 2; break;
        case WG_PTR: k = 3; break;
        case WG_LONG: k = 4; break;
        case WG_INT: k = 5; break;
        case WG_SHORT: k = 6; break;
        case WG_BYTE: k = 7; break;
        case WG_CHAR: case WG_CHARV: k = -1; break;
        default: wynever(1, "HOST", "Unsupported WG data type");
      }
      if (k < 0) {
        VGSEG *ds = strseg ? strseg + 1 : nullptr;
        if (!ds || len > 0x7FFF) return refuse(root, "string declared outside a string area");
        // The operand word names the first descriptor, not the text; an array's descriptors follow
        // each other at 8-byte steps.
        r[2] = ((word)(ds - root->segs) << 27) | ds->fill;
        const WGDESC *init = r[4] ? qp<const WGDESC>(*qp<word>(r[4])) : nullptr;
        for (word e = 0; e < count; e++) {
          if (ds->fill + 8 > ds->size || strseg->fill + len > strseg->size)
            return refuse(root, "strings larger than their area");
          WGDESC *d = qp<WGDESC>(qw(ds->base) + ds->fill);
          uint8_t *bytes = strseg->base + strseg->fill;
          d->cur = 0;
          if (init) {
            // Strings take one initial descriptor per element. max is checked as well as cur,
            // because fill_string gets max as the length to fill.
            if (init[e].max > (int32_t)len || init[e].cur > init[e].max)
              return refuse(root, "initial string longer than its declaration");
            fill_string(&init[e], bytes, init[e].max);
            d->cur = init[e].cur;
            // A fixed-length string counts as full: an initial 'abc' in a WG_CHAR of 10 gets
            // length 10, in a WG_CHARV length 3.
            if (type == WG_CHAR) d->cur = (int16_t)len;
          }
          d->ptr = bytes;
          d->max = (int16_t)len;
          strseg->fill += len;
          ds->fill += 8;
        }
        continue;
      }
      // Areas are spaced at multiples of 4 but copied at their own length: 10 bytes take 12 and
      // copy 10.
      word el = type == WG_AREA ? ((len + 3) & ~3u) : (word)vgsizof(type);
      word copy = type == WG_AREA ? len : el;
      uint64_t end = (uint64_t)sub[k] + (uint64_t)el * count;
      if (end > s->size || (k < 7 && end > sub[k + 1] && type != WG_AREA))
        return refuse(root, "declarations larger than their sub-area");
      r[2] = ((word)n << 27) | sub[k];
      if (r[4]) {
        const uint8_t *src = qp<const uint8_t>(*qp<word>(r[4]));
        // Unlike strings, the elements of an array all get the same initial value, since src does
        // not advance.
        for (word e = 0; e < count; e++) memcpy(s->base + sub[k] + e * el, src, copy);
      }
      sub[k] += el * count;
    }
  }
  // 10: the exception routine; a zero keeps the default.
  if (bindparm[BP_EXCRTN]) root->excroutine = bindparm[BP_EXCRTN];
  root->excarg = bindparm[BP_EXCARG];
  // 11: relative declarations.
  walker rels(bindparm[BP_RELATIVE], 8);
  for (word *r; (r = rels.next());) {
    if (ignored(r)) continue;
    word *base = qp<word>(r[7]);
    if (!base) return refuse(root, "relative declaration without its base");
    // The base must have its operand word by now, so a relative declaration based on another
    // relative one has to follow it in the list.
    word bop = base[2];
    int seg = (int)(bop >> 27);
    if (seg >= root->segcount) return refuse(root, "relative declaration on an unknown segment");
    // A segment-0 operand names a cell that holds an address, so adding to the operand would pick
    // another cell. A new cell takes the sum instead: base address 0x1000 with offset 8 gives a
    // cell holding 0x1008.
    if (seg == 0) {
      if (s0->fill + 4 > s0->size) return refuse(root, "no segment-0 cell left for a relative declaration");
      word v = base[4] ? *qp<word>(base[4]) : 0;
      *qp<word>(qw(s0->base) + s0->fill) = v + r[6];
      r[2] = s0->fill;
      s0->fill += 4;
    } else {
      r[2] = bop + r[6];
    }
    if (!r[4]) continue;
    word type = r[1] & 0xFFFF;
    int rseg = (int)(r[2] >> 27);
    if (type == WG_CHAR || type == WG_CHARV) {
      if (rseg < 2) vacrash();
      WGDESC *d = qp<WGDESC>(runtime_address(root, r[2]));
      const WGDESC *init = qp<const WGDESC>(*qp<word>(r[4]));
      if (!d || !init || init->cur > d->max) return refuse(root, "relative string does not fit");
      fill_string(init, d->ptr, d->max);
      d->cur = type == WG_CHAR ? d->max : init->cur;
    } else {
      word a = runtime_address(root, r[2]);
      VGSEG *s = &root->segs[rseg];
      // Segment 0 leads through its cells to addresses the lists supplied, for which no size is
      // known here.
      if (rseg >= 2 && (a < qw(s->base) || a + r[5] > qw(s->base) + s->size))
        return refuse(root, "relative declaration outside its segment");
      if (a) memcpy(qp<void>(a), qp<void>(*qp<word>(r[4])), r[5]);
    }
  }
  // 12: address requests.
  walker reqs(bindparm[BP_ADDRREQ], 3);
  for (word *r; (r = reqs.next());) {
    word *decl = qp<word>(r[0]);
    word *out = qp<word>(r[1]);
    if (decl && out) *out = runtime_address(root, decl[2]);
  }
  // 14-16: the frame, then the code.
  vvgprolog(root);
  void *file = qp<void>(bindparm[BP_FILE]);
  if (root->icount) {
    rc = wmpoint(file, 1);
    if (rc) return rc;
  }
  root->rd_file = qw(file);
  root->rd_leftfile = root->icount;
  root->rd_leftblock = 0;
  rc = vvgcodegen(root);
  if (rc) {
    // vvgprolog has already set run_entry; clearing it makes vgexec refuse the stream.
    root->run_entry = 0;
    return rc;
  }
  // A stream whose last instruction does not leave it ends through its end code.
  emitbr(root, O_JMP, 0, qp<uint8_t>(root->term_entry), 0);
  // 17.
  root->istart = root->cstart;
  codeparm[CP_ENTRY] = root->entry;
  rc = hgrlsmem(root);
  wrcode sealed = vg_seal(root);
  if (sealed) {
    root->run_entry = 0;
    return sealed;
  }
  return rc;
}
