// Register tracking: which machine registers still hold which operands'
// values across instructions, the lists handlers choose from, the cell
// copies that aliases hold, and the order of commutative operands.
#include "../vg.h"
#include "memory.h"

// Remembers which operands' values each register holds, so that a later use can skip the load.
// Every register has a list of operand copies from the cell pool, a state that is set while it
// holds any, and a lock count. fndr and selr return a locked register that the caller must release
// with ulkr. Stores have to go through delalias, or a register would keep standing for memory that
// has changed. The rest builds address operands and orders commutative ones.
const int32_t rl_all[] = {VG_EAX, VG_ECX, VG_EDX, VG_EBX, VG_ESI, VG_EDI, VG_FLAGS, VG_FPTOP, -1};
// ESI and EDI are left out because they have no byte form on i386. List order matters: both fndr
// and selr take the first register that fits, and -1 ends the list.
const int32_t rl_byte[] = {VG_EAX, VG_ECX, VG_EDX, VG_EBX, -1};
const int32_t rl_short[] = {VG_EAX, VG_ECX, VG_EDX, VG_EBX, VG_ESI, VG_EDI, -1};
const int32_t rl_int[] = {VG_EAX, VG_ECX, VG_EDX, VG_EBX, VG_ESI, VG_EDI, -1};
const int32_t rl_double[] = {VG_FPTOP, -1};
const int32_t rl_cc[] = {VG_FLAGS, VG_EAX, VG_ECX, VG_EDX, VG_EBX, VG_ESI, VG_EDI, -1};

int vg_tracking(VGROOT *root) { return !root->notrack && !root->notrack_sw; }

int eqop(const VGOPND *a, const VGOPND *b) {
  if (a->kind != b->kind || a->address != b->address) return 0;
  if (a->base && (!b->base || !eqop(a->base, b->base))) return 0;
  if (a->index && (!b->index || !eqop(a->index, b->index))) return 0;
  return 1;
}

VGOPND *schr(VGROOT *root, int reg, VGOPND *d) {
  VGREGD *r = &root->regs[reg];
  // A locked register is not offered even if it holds the value, so a null result does not prove
  // the value absent.
  if (r->lock) return nullptr;
  for (VGOPND *al = r->head; al; al = al->nextalias)
    if (al->daddr == d->daddr && eqop(al, d)) {
      // Refreshing the use number keeps the alias through the next delold.
      al->lastuse = root->icnum;
      r->lock++;
      return al;
    }
  return nullptr;
}

int fndr(VGROOT *root, const int32_t *list, VGOPND *d) {
  for (; *list >= 0; list++)
    if (schr(root, *list, d)) return *list;
  return -1;
}

int selr(VGROOT *root, const int32_t *list) {
  int pick = -1;
  // The first pass looks for an empty register, so that tracked values survive; only then does the
  // second give up an occupied one.
  for (const int32_t *l = list; *l >= 0 && pick < 0; l++)
    if (!root->regs[*l].state && !root->regs[*l].lock) pick = *l;
  for (const int32_t *l = list; *l >= 0 && pick < 0; l++)
    if (!root->regs[*l].lock) pick = *l;
  if (pick < 0) {
    // Handlers never lock every register of a list: reaching here is a
    // fault of the generator, not of the stream.
    err(root, "internal error: no unlocked register left to choose");
    return list[0];
  }
  // Nothing is spilled: the old contents are merely forgotten, so a value still needed must be
  // locked or in memory.
  rclr(root, pick);
  root->regs[pick].lock++;
  return pick;
}

void lckr(VGROOT *root, int reg) { root->regs[reg].lock++; }

void ulkr(VGROOT *root, int reg) {
  // A negative register, as fndr returns for not found, is ignored, and the count stops at zero.
  if (reg >= 0 && root->regs[reg].lock) root->regs[reg].lock--;
}

void ulkall(VGROOT *root) {
  for (VGREGD &r : root->regs) r.lock = 0;
}

// Adds an alias without removing others, so one register can stand for both a loaded source and
// the result it was stored to. Call rclr first when the register's value has changed.
void addr(VGROOT *root, int reg, VGOPND *d) {
  if (!vg_tracking(root)) return;
  VGOPND *c = newop(root, d);
  // Without a cell the value is just not tracked, which costs a later load but no correctness.
  if (!c) return;
  VGREGD *r = &root->regs[reg];
  r->state = 1;
  c->nextalias = r->head;
  r->head = c;
}

// Forgets the values but leaves the lock count alone, so a locked register can be cleared and
// refilled.
void rclr(VGROOT *root, int reg) {
  VGREGD *r = &root->regs[reg];
  for (VGOPND *al = r->head, *nx; al; al = nx) {
    nx = al->nextalias;
    frop(root, al);
  }
  r->head = nullptr;
  r->state = 0;
}

void rlclr(VGROOT *root, const int32_t *list) {
  for (; *list >= 0; list++) rclr(root, *list);
}

// Bytes a store of the type changes.
static word span_of(uint16_t type) {
  switch (type) {
    case WG_CHAR: case WG_CHARV: case WG_DOUBLE: return 8;
    case WG_SHORT: return 2;
    case WG_BYTE: return 1;
    default: return 4;
  }
}

// Drops the aliases of every register that keep(alias) refuses.
template <class F> static void drop_aliases(VGROOT *root, F keep) {
  for (VGREGD &r : root->regs) {
    if (!r.state) continue;
    // Walking by link address lets the first alias be removed the same way as any other.
    VGOPND **link = &r.head;
    while (*link) {
      VGOPND *al = *link;
      if (keep(al)) {
        link = &al->nextalias;
      } else {
        *link = al->nextalias;
        frop(root, al);
      }
    }
    // selr takes state 0 as empty, so it must follow the last alias out.
    if (!r.head) r.state = 0;
  }
}

void delalias(VGROOT *root, VGOPND *d) {
  // The extent of an area, or the target of a based store, is not known here, so everything is
  // forgotten.
  if (d->type == WG_AREA || d->kind != VG_KABS) {
    rlclr(root, rl_all);
    return;
  }
  word lo = d->address, hi = d->address + span_of(d->type);
  drop_aliases(root, [&](VGOPND *al) {
    // A based alias might point into the stored bytes, so it goes; immediates do not depend on
    // memory and stay.
    if (al->kind == VG_KBASE) return false;
    if (al->kind != VG_KABS) return true;
    word alo = al->address, ahi = al->address + span_of(al->type);
    // Half-open ranges: a 2-byte store at 102 covers 102 to 104, which drops a 4-byte alias at 100
    // but keeps one at 104.
    return !(alo < hi && lo < ahi);
  });
}

void delold(VGROOT *root, word icnum) {
  drop_aliases(root, [&](VGOPND *al) { return al->lastuse >= icnum; });
}

// Makes a deep copy, so the cell stays valid when the caller's descriptor changes. A null d gives
// a blank cell.
VGOPND *newop(VGROOT *root, const VGOPND *d) {
  VGOPND *c = root->cellpool ? (VGOPND *)vmalloc_handler(root->cellpool, sizeof(VGOPND), 0) : nullptr;
  if (!c) return nullptr;
  if (!d) {
    *c = VGOPND{};
    c->attr = VG_AINUSE;
    c->reg = -1;
  } else {
    *c = *d;
    // The copied pointers still belong to d; they are cleared so that the new cell refers only to
    // copies of its own.
    c->base = c->index = nullptr;
    c->nextalias = nullptr;
    if (d->base && !(c->base = newop(root, d->base))) {
      // Released directly and not by frop, which goes by the mark that is set only at the end.
      vmfree_handler(root->cellpool, c, sizeof(VGOPND), 0);
      return nullptr;
    }
    if (d->index && !(c->index = newop(root, d->index))) {
      if (c->base) frop(root, c->base);
      vmfree_handler(root->cellpool, c, sizeof(VGOPND), 0);
      return nullptr;
    }
  }
  c->mark = VG_CELLMARK;
  c->lastuse = root->icnum;
  return c;
}

void frop(VGROOT *root, VGOPND *d) {
  // Only marked pool cells are freed; null and caller-built descriptors pass through untouched.
  if (!d || d->mark != VG_CELLMARK) return;
  if (d->base) frop(root, d->base);
  if (d->index) frop(root, d->index);
  d->base = d->index = nullptr;
  d->mark = 0;
  vmfree_handler(root->cellpool, d, sizeof(VGOPND), 0);
}

void mkabslong(VGROOT *root, word address, VGOPND *d) {
  (void)root;
  *d = VGOPND{};
  d->attr = VG_AINUSE;
  // As an area, this operand makes delalias clear every register when it is stored to.
  d->type = WG_AREA;
  d->kind = VG_KABS;
  d->address = d->daddr = address;
  d->reg = -1;
}

// Folds whatever is constant into the address. With base 1000, index 3 and scale 4 the result is
// absolute 1012. A null return means the pool gave no cell; on success base and index are pool
// copies that need frop.
VGOPND *mkbaseind(VGROOT *root, uint16_t type, VGOPND *base, VGOPND *index, word scale, VGOPND *out) {
  *out = VGOPND{};
  out->attr = VG_AINUSE;
  out->type = type;
  out->kind = VG_KBASE;
  out->reg = -1;
  if (base->kind != VG_KIMM) {
    if (!(out->base = newop(root, base))) return nullptr;
    if (index->kind != VG_KIMM) {
      out->scale = scale;
      if (!(out->index = newop(root, index))) {
        frop(root, out->base);
        out->base = nullptr;
        return nullptr;
      }
    } else {
      out->address += scale * index->value;
    }
    return out;
  }
  out->address = base->value;
  if (index->kind != VG_KIMM) {
    VGOPND *c = newop(root, index);
    if (!c) return nullptr;
    // An unscaled index over a constant base can serve as the base itself, which saves the SIB
    // byte.
    if (scale == 1) {
      out->base = c;
    } else {
      out->scale = scale;
      out->index = c;
    }
  } else {
    out->address = scale * index->value + base->value;
    out->kind = VG_KABS;
  }
  out->daddr = out->kind == VG_KABS ? out->address : 0;
  return out;
}

// Exchanges the contents and not the pointers, so anyone already holding cur[0] now sees the other
// operand.
void swap(VGROOT *root) {
  VGOPND t = *root->cur[0];
  *root->cur[0] = *root->cur[1];
  *root->cur[1] = t;
}

static int in_reg(VGROOT *root, VGOPND *d) {
  int r = fndr(root, rl_all, d);
  // fndr locked the register, but this is only a question, so the lock is given back.
  if (r >= 0) ulkr(root, r);
  return r >= 0;
}

static int known(const VGOPND *d) { return (d->attr & 0x200) != 0; }
static int nomiss(const VGOPND *d) { return (d->attr & VG_ANOMISS) != 0; }

// The WGDESC maximum of a fixed string that is not dereferenced.
static int fixed_len(const VGOPND *d, int16_t *len) {
  if (!(d->attr & VG_AFIXED) || (d->attr & VG_ADEREF) || d->kind != VG_KABS || !d->daddr) return 0;
  *len = *(const int16_t *)(uintptr_t)d->daddr;
  return 1;
}

// Decides whether to exchange the operands, and returns 1 when it did. The sets are tried in turn,
// and within one any reason to keep beats any reason to swap. With f1 4 and f2 1, neither operand
// known and only b in a register, f1 decides nothing and f2 swaps.
int prefer(VGROOT *root, word f1, word f2, word f3) {
  VGOPND *a = root->cur[0], *b = root->cur[1];
  word all = f1 | f2 | f3;
  int ra = 0, rb = 0;
  if (all & 0x3) {
    ra = in_reg(root, a);
    rb = in_reg(root, b);
  }
  int16_t la = 0, lb = 0;
  int lens = fixed_len(a, &la) && fixed_len(b, &lb);
  static const word order[] = {0x4, 0x8, 0x40, 0x80, 0x1, 0x2, 0x10, 0x20};
  // keep[i] and swap[i]: the tests of bit order[i].
  auto keep = [&](word bit) -> bool {
    switch (bit) {
      case 0x4: return known(a) && !known(b);
      case 0x8: return known(b) && !known(a);
      case 0x40: return nomiss(b) && !nomiss(a);
      case 0x80: return nomiss(a) && !nomiss(b);
      case 0x1: return ra && !rb;
      case 0x2: return rb && !ra;
      case 0x10: return lens && la <= lb;
      // Equal lengths count as a reason to keep, since the swap tests are strict.
      case 0x20: return lens && lb <= la;
    }
    return false;
  };
  auto swp = [&](word bit) -> bool {
    switch (bit) {
      case 0x4: return known(b) && !known(a);
      case 0x8: return known(a) && !known(b);
      case 0x40: return nomiss(a) && !nomiss(b);
      case 0x80: return nomiss(b) && !nomiss(a);
      case 0x1: return rb && !ra;
      case 0x2: return ra && !rb;
      case 0x10: return lens && la > lb;
      case 0x20: return lens && lb > la;
    }
    return false;
  };
  const word sets[] = {f1, f2, f3};
  for (word f : sets) {
    for (word bit : order)
      if ((f & bit) && keep(bit)) return 0;
    for (word bit : order)
      if ((f & bit) && swp(bit)) {
        swap(root);
        return 1;
      }
  }
  return 0;
}
