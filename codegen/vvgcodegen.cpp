// The generation loop: one ICODE record at a time, with one record of
// look-ahead; each record's operands are decoded into descriptors, the
// operation's handler emits its code, and the instruction is ended.
#include "vg.h"
#include "memory.h"

// Turns a stream's ICODE records, read block by block, into machine code in the buffers kept by
// the root. vvgcodegen drives the work: vgnexti supplies a pointer into the current block,
// valid_record vets a copy, init_pinst decodes up to three operands through init_operand, and
// term_pinst releases what they held. Inline parameter records are decoded and parked on the root
// until the next operation ends. Validation has to come first, because the later steps index the
// operation table unchecked. When no records remain, vgnexti returns 0 and leaves the caller's
// pointer as it was.
extern "C" wrcode vgnexti(VGROOT *root, VGICODE **record) {
  if (root->rd_leftblock == 0) {
    if (root->rd_leftfile == 0) return 0;
    void *buf = nullptr;
    wrcode rc = wmwrite(qp<void>(root->rd_file), &buf, 1);
    if (rc) return rc;
    if (!buf) return VG_EBAD;
    word n = root->rd_leftfile < root->rd_perblock ? root->rd_leftfile : root->rd_perblock;
    root->rd_leftblock = n;
    root->rd_leftfile -= n;
    root->rd_cur = qw(buf);
  }
  *record = qp<VGICODE>(root->rd_cur);
  root->rd_cur += sizeof(VGICODE);
  root->rd_leftblock--;
  return 0;
}

// The operand word of a record's operand: the word itself for a literal,
// else word 2 of the declaration record it points to.
static word operand_word(word w, int literal) { return literal ? w : qp<word>(w)[2]; }

// An operand word holds the segment number in its top 5 bits and the byte offset in the low 27:
// 0x18000010 is segment 3, offset 16.
static int segment_of(word op) { return (int)(op >> 27); }

// Bytes an operand of the type occupies in its segment.
static word extent(uint16_t type) {
  switch (type) {
    case WG_CHAR: case WG_CHARV: case WG_DOUBLE: case WG_LABEL: return 8;
    case WG_SHORT: return 2;
    case WG_BYTE: return 1;
    case WG_AREA: return 1;
    default: return 4;
  }
}

// The caller sets operand and type first; the other fields are rebuilt here. A mask test such as
// 0xE00 covers one property for all three operands (0x200 for a, 0x400 for b, 0x800 for r), and
// init_pinst passes only the bits of the operand at hand.
wrcode init_operand(VGROOT *root, VGOPND *d, word mask, word dflt) {
  word op = d->operand;
  uint16_t type = d->type;
  uint16_t at = VG_AINUSE;
  if (mask & 0x3) at |= VG_ANOMISS;
  if (mask & 0x6004) at |= VG_ADEREF;
  if (mask & 0xE00) at |= VG_ALIT;
  if (mask & 0x2A000000) at |= VG_ALITADDR;
  if (mask & 0x19000) at |= VG_AADDR;
  if (mask & 0xE0) at |= VG_AFIXED;
  if (mask & 0x100) at |= VG_AVARY;
  if (mask & 0x40000) at |= VG_ASTAR;
  if ((type == WG_CHAR || type == WG_CHARV) && !(at & (VG_AFIXED | VG_AVARY | VG_ASTAR)))
    at |= (uint16_t)dflt;
  *d = VGOPND{};
  d->operand = op;
  d->type = type;
  d->attr = at;
  d->reg = -1;
  if (at & VG_ALIT) {
    d->kind = VG_KIMM;
    d->address = d->value = op;
    d->attr |= VG_AKNOWN;
    return 0;
  }
  if (at & VG_ALITADDR) {
    d->kind = VG_KABS;
    d->address = d->daddr = op;
    return 0;
  }
  int seg = segment_of(op);
  word off = op & 0x07FFFFFF;
  if (seg == 31) {
    // A register temporary: no operation of this generator loads or stores one.
    err(root, "register temporary operands are not supported");
    return VG_EBAD;
  }
  // Every data operand lies inside its segment. Segment 1 is never laid
  // out (its size is 0), so no operand can name it.
  if (seg >= root->segcount || off + extent(type) > root->segs[seg].size || !root->segs[seg].base) {
    err(root, "operand outside its segment");
    return VG_EBAD;
  }
  VGSEG *s = &root->segs[seg];
  word da = qw(s->base) + off;
  // In segments 0 to 2 the operand's place holds an address, so the data lies one step further on.
  if (seg <= 2) da = *qp<word>(da);
  d->daddr = da;
  if (at & VG_ADEREF) {
    // Here the pointer is followed during generation, so the emitted code gets a fixed address and
    // does not see a later change of the pointer.
    if (seg == 1 || s->kind == 3) {
      d->daddr = *qp<word>(da);
      d->kind = VG_KABS;
      d->address = d->daddr;
      return 0;
    }
    // Nine covers two inline parameters and their operation at three operands each, since the
    // count restarts in term_pinst and not after each record.
    if (root->nsec >= 9) {
      err(root, "too many dereferenced operands in one instruction");
      return VG_EBAD;
    }
    VGOPND *c = &root->sec[root->nsec++];
    *c = VGOPND{};
    c->operand = op;
    c->type = WG_PTR;
    c->attr = (uint16_t)(at & ~VG_ADEREF);
    c->kind = VG_KABS;
    c->address = c->daddr = da;
    c->reg = -1;
    // The pointer is left to be loaded at run time: the secondary descriptor names the cell
    // holding it, and the operand becomes that base with displacement 0.
    d->kind = VG_KBASE;
    d->base = c;
    d->address = 0;
    return 0;
  }
  if ((at & VG_AADDR) || seg == 2) {
    d->type = WG_PTR;
    d->kind = VG_KIMM;
    d->value = d->address = da;
    d->attr |= VG_AKNOWN;
    return 0;
  }
  int consts = s->kind == 1 || s->kind == 3;
  int seg1scalar = seg == 1 && (type == WG_PTR || type == WG_INT || type == WG_LONG || type == WG_BYTE ||
                                type == WG_SHORT);
  // The value is read now and becomes an immediate. A byte is zero-extended and a short
  // sign-extended: 0xFE gives 254, 0xFFFE gives 0xFFFFFFFE.
  if (seg > 2 && (consts || seg1scalar)) {
    word v;
    if (type == WG_BYTE)
      v = *qp<uint8_t>(da);
    else if (type == WG_SHORT)
      v = (word)(int32_t)*qp<int16_t>(da);
    else
      v = *qp<word>(da);
    d->kind = VG_KIMM;
    d->value = d->address = v;
    d->attr |= VG_AKNOWN;
    return 0;
  }
  d->kind = VG_KABS;
  d->address = da;
  return 0;
}

// The table's obytes tells which operand words exist: above 3 r, above 7 a, above 11 b, so 8 means
// r and a only. A zero word without a literal modifier is an absent operand and keeps attr 0.
wrcode init_pinst(VGROOT *root, VGICODE *rec, VGOPND *a, VGOPND *b, VGOPND *r) {
  const VGIINFO &ii = iinfo[rec->op];
  if (ii.flags & 0x400000) rec->mods |= WGRLIT;
  // Without this a zero b would pass for absent; with it, b is decoded as the literal 0.
  if ((ii.flags & 0x200000) && ii.obytes > 11 && rec->b == 0) rec->mods |= WGBLIT;
  if (ii.flags & 0x40000) rec->mods |= WGALIT;
  // The descriptors are reused from record to record, so an operand skipped below must not still
  // look in use.
  a->attr = b->attr = r->attr = 0;
  uint16_t rtype = (uint16_t)rec->type;
  wrcode rc = 0;
  if (ii.obytes > 11 && ((rec->mods & WGBLIT) || rec->b)) {
    b->operand = operand_word(rec->b, (rec->mods & (WGBLIT | WGDESCENDING)) != 0);
    b->type = (ii.flags & 0x200000) ? (uint16_t)WG_LONG : rtype;
    rc = init_operand(root, b, rec->mods & 0x2000A442, VG_AVARY);
    if (rc) return rc;
  }
  if (ii.obytes > 7 && ((rec->mods & WGALIT) || rec->a)) {
    a->operand = operand_word(rec->a, (rec->mods & (WGALIT | WGALITA)) != 0);
    a->type = (ii.flags & 0x100000) ? (uint16_t)WG_PTR : rtype;
    rc = init_operand(root, a, rec->mods & 0x8001225, VG_AVARY);
    if (rc) return rc;
  }
  if (ii.obytes > 3 && ((rec->mods & WGRLIT) || rec->r)) {
    r->operand = operand_word(rec->r, (rec->mods & (WGRLIT | WGRLITA)) != 0);
    r->type = (ii.flags & 0xFFF) ? (uint16_t)(ii.flags & 0xFFF) : rtype;
    rc = init_operand(root, r, rec->mods & 0x2054980, (ii.flags & 0x1000) ? VG_AFIXED : VG_AVARY);
  }
  return rc;
}

// Only parts marked as cells go back through frop; a base may also be a secondary descriptor,
// which term_pinst drops by count.
static void release_parts(VGROOT *root, VGOPND *d) {
  if (!(d->attr & VG_AINUSE)) return;
  if (d->base && d->base->mark == VG_CELLMARK) frop(root, d->base);
  if (d->index && d->index->mark == VG_CELLMARK) frop(root, d->index);
  d->base = d->index = nullptr;
}

void term_pinst(VGROOT *root, VGICODE *rec) {
  word f = iinfo[rec->op].flags;
  if (f & 0x4000)
    rlclr(root, rl_all);
  else if (f & 0x80000)
    rclr(root, VG_FLAGS);
  ulkall(root);
  for (int i = 0; i < 3; i++) release_parts(root, root->cur[i]);
  for (word i = 0; i < root->npiparm && i < 2; i++) {
    release_parts(root, &root->iparm[i].a);
    release_parts(root, &root->iparm[i].b);
    release_parts(root, &root->iparm[i].r);
  }
  // Reset after the releases above, which still need the parameter count and the descriptors.
  root->npiparm = 0;
  root->nsec = 0;
}

// Operations whose handler checks the operands: a known operation number
// and type, and a record that is whole.
static int valid_record(VGROOT *root, const VGICODE *rec) {
  if (rec->op >= (word)VG_NOPS) {
    err(root, "ICODE operation out of range");
    return 0;
  }
  word t = rec->type & 0xFFFF;
  // A type is a single bit: 4 & 3 is 0 and passes, while 6 & 5 is 4 and is refused.
  if (iinfo[rec->op].obytes && t && (t & (t - 1))) {
    err(root, "ICODE record with more than one data type");
    return 0;
  }
  if (t & ~0x7FFu) {
    err(root, "unknown WG data type");
    return 0;
  }
  return 1;
}

wrcode vvgcodegen(VGROOT *root) {
  VGOPND a{}, b{}, r{};
  // These point at locals, so root->cur is meaningful only while this call runs.
  root->cur[0] = &a;
  root->cur[1] = &b;
  root->cur[2] = &r;
  for (VGREGD &g : root->regs) g = VGREGD{};
  int counting = (root->dflags & (CG_PERF | CG_ICNT)) != 0;
  root->pos = root->istart;
  VGSTMT *table = (VGSTMT *)(void *)root->mem;
  root->buf0.firststmt = table;
  root->bufend = root->buf0.end;
  hgcginit(root);
  VGBUFD *buf = &root->buf0;
  VGICODE *cur = nullptr, local;
  wrcode rc = 0;
  if (root->icount) {
    rc = vgnexti(root, &cur);
    if (rc) return rc;
  }
  root->lookahead = cur;
  root->icnum = 1;
  while (root->icnum <= root->icount) {
    buf = vg_check_buffer(root, buf, (root->dflags & CG_DIS) != 0);
    if (!buf) return W_ENOMEM;
    local = *cur;  // the next read may reuse the block's buffer
    // After the last record vgnexti changes nothing, so that record is its own look-ahead.
    VGICODE *la = cur;
    rc = vgnexti(root, &la);
    if (rc) return rc;
    root->lookahead = la;
    if (!valid_record(root, &local)) return VG_EBAD;
    // The area index, 0 to 24, must become its mapped value before init_pinst decodes r.
    if (local.op == OP_SMEAR) {
      if (local.r > 24) {
        err(root, "SMEAR_ of an area index out of range");
        return VG_EBAD;
      }
      local.r = root->segmap[local.r];
    }
    if (local.op == OP_IPARM) {
      if (root->npiparm >= 2) {
        err(root, "more than two inline parameters");
        return VG_EBAD;
      }
      VGIPARM *p = &root->iparm[root->npiparm++];
      p->rec = cur;
      rc = init_pinst(root, &local, &p->a, &p->b, &p->r);
      if (rc) return rc;
    } else {
      rc = init_pinst(root, &local, &a, &b, &r);
      if (rc) return rc;
      // Emitted ahead of the handler's code, so at run time icnumrun holds the number of the
      // record being executed.
      if (counting && !(iinfo[local.op].flags & 0x1000000))
        emitei(root, O_MOV, 5, (int32_t)qw(&root->icnumrun), (int32_t)root->icnum, VG_S32);
      iinfo[local.op].handler(root, &local);
      term_pinst(root, &local);
    }
    // Checked after the fact: vg_check_buffer runs before the record's length is known. Ending
    // exactly at bufend is allowed.
    if (root->pos > root->bufend) {
      err(root, "an instruction overran its code buffer");
      return VG_EBAD;
    }
    cur = la;
    root->istart = root->pos;
    root->icnum++;
  }
  buf->laststmt = table + root->stmtcount - 1;
  return 0;
}
