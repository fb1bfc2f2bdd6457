// Loads, stores and tests: operands into registers, results back to memory,
// tests against zero and the missing value, and the conventions that make
// x87 results restartable.
#include "../vg.h"
#include <string.h>

const uint16_t normal_cw = 0x1372, chop_nice_cw = 0x1F72, noinv_cw = 0x1373;
const double min_val = -2147483649.0, max_val = 2147483648.0;

word vg_size(uint16_t type) {
  if (type == WG_BYTE) return VG_S8;
  if (type == WG_SHORT) return VG_S16;
  return VG_S32;
}

// A descriptor of the int immediate v: registers that hold a constant are
// found again through it.
static VGOPND immed(word v) {
  VGOPND d{};
  d.attr = VG_AINUSE | VG_ALIT | VG_AKNOWN;
  d.type = WG_INT;
  d.kind = VG_KIMM;
  d.address = d.value = v;
  d.reg = -1;
  return d;
}

static void xor_self(VGROOT *root, int reg) {
  emitrr(root, O_XOR, reg, reg, VG_S32);
  rclr(root, VG_FLAGS);  // the XOR changes the flags
}

int load(VGROOT *root, int reg, VGOPND *d) {
  rclr(root, reg);
  if (reg == VG_FPTOP) {
    femito(root, O_FLD, VG_F64, d, 0);
    return reg;
  }
  if (d->kind == VG_KIMM && d->value == 0)
    xor_self(root, reg);
  else
    emitor(root, O_MOV, VG_TOREG, d, 0, reg, vg_size(d->type));
  addr(root, reg, d);
  return reg;
}

int ldrl(VGROOT *root, const int32_t *list, VGOPND *d) {
  // A double is always read back from memory: the value kept on the x87
  // stack after its store is the unrounded extended one, and reading it
  // would make results depend on register tracking.
  if (list[0] == VG_FPTOP) return load(root, VG_FPTOP, d);
  int r = fndr(root, list, d);
  if (r >= 0) return r;
  return load(root, selr(root, list), d);
}

int lcns(VGROOT *root, int reg, word value) {
  rclr(root, reg);
  if (value == 0)
    xor_self(root, reg);
  else
    emitri(root, O_MOV, reg, (int32_t)value, VG_S32);
  VGOPND t = immed(value);
  addr(root, reg, &t);
  return reg;
}

int lcnsrl(VGROOT *root, const int32_t *list, word value) {
  VGOPND t = immed(value);
  int r = fndr(root, list, &t);
  if (r >= 0) return r;
  return lcns(root, selr(root, list), value);
}

int ladr(VGROOT *root, int reg, VGOPND *d, int32_t disp) {
  rclr(root, reg);
  word a = d->address + (word)disp;
  if (d->kind == VG_KABS) return lcns(root, reg, a);
  if (d->kind == VG_KBASE && !d->index && a == 0) return load(root, reg, d->base);
  if (d->kind != VG_KBASE) {
    err(root, "address of an operand that has none");
    return reg;
  }
  emite(root, O_LEA, 0, dmachaddr(root, d, (int32_t)a) + (uint32_t)reg * 8, (int32_t)a, VG_S32);
  return reg;
}

void padr(VGROOT *root, VGOPND *d, int32_t disp) {
  if (d->kind == VG_KABS) {
    emiti(root, O_PUSH, (int32_t)(d->address + (word)disp));
    return;
  }
  if (d->kind != VG_KBASE || !d->base) {
    err(root, "address of an operand that has none");
    return;
  }
  int r = fndr(root, rl_int, d->base);
  if (r >= 0) {
    emitr(root, O_PUSH, r, VG_S32);
    ulkr(root, r);
  } else {
    emito(root, O_PUSH, d->base, 0, VG_S32);
  }
}


// The x87 result store: the pending restart load now names this place (so
// that a resumed exception re-runs any base load of the store), the store
// itself is remembered for recovery.
static void store_fpa(VGROOT *root, VGOPND *R, int wait) {
  if (root->pendrestart) {
    if (root->excroutine != (word)(uintptr_t)vvgdefexcept) rlclr(root, rl_all);
    uint32_t at = (uint32_t)(uintptr_t)root->pos;  // an immediate inside code: any alignment
    memcpy(root->pendrestart, &at, 4);
    root->pendrestart = nullptr;
  }
  int32_t disp = (int32_t)R->address;
  uint32_t ma = dmachaddr(root, R, disp);
  root->laststore = root->pos;
  femite(root, O_FSTP, VG_F64, ma, disp);
  if (wait) emit(root, O_FWAIT);
}

static int storable(VGROOT *root, VGOPND *R) {
  if (R->kind == VG_KABS || R->kind == VG_KBASE) return 1;
  err(root, "result operand without an address");
  return 0;
}

static void after_store(VGROOT *root, int reg, VGOPND *R) {
  if (R->attr & VG_ADEREF) {
    rlclr(root, rl_all);
  } else {
    delalias(root, R);
    addr(root, reg, R);
  }
}

void rslt(VGROOT *root, int reg) {
  VGOPND *R = root->cur[2];
  if (reg == -2) {
    delalias(root, R);
    return;
  }
  if (!storable(root, R)) return;
  if (reg == VG_FPTOP)
    store_fpa(root, R, 1);
  else
    emitor(root, O_MOV, VG_TOMEM, R, 0, reg, vg_size(R->type));
  after_store(root, reg, R);
}

void rsltFPA(VGROOT *root, int reg) {
  VGOPND *R = root->cur[2];
  if (!storable(root, R)) return;
  store_fpa(root, R, !(root->oflags & 0x2000));
  after_store(root, reg, R);
}

word testz(VGROOT *root, VGOPND *d, word mode) {
  schr(root, VG_FLAGS, d);  // locks the flags when they hold this test already
  int r;
  word cond;
  if (d->type != WG_DOUBLE) {
    uint16_t at = root->cur[0] ? root->cur[0]->type : (uint16_t)WG_INT;
    const int32_t *list = at == WG_BYTE ? rl_byte : at == WG_SHORT ? rl_short : rl_int;
    r = ldrl(root, list, d);
    emitrr(root, O_TEST, r, r, vg_size(d->type));
    cond = 0x8000005;
  } else {
    r = selr(root, rl_int);
    uint8_t *chain = nullptr;
    if ((mode & 1) && !(d->attr & VG_ANOMISS)) {
      int r2 = selr(root, rl_int);
      emitor(root, O_MOV, VG_TOREG, d, 4, r2, VG_S32);
      emitri(root, O_AND, r2, (int32_t)0xFFFF0000, VG_S32);
      emitri(root, O_CMP, r2, (int32_t)0xFFFF0000, VG_S32);
      brchain(root, O_JCC, 4, &chain);
      ulkr(root, r2);
    }
    emitor(root, O_MOV, VG_TOREG, d, 4, r, VG_S32);
    emitri(root, O_AND, r, 0x7FFFFFFF, VG_S32);
    emitor(root, O_OR, VG_TOREG, d, 0, r, VG_S32);
    if (chain) rslv(root, &chain);
    cond = 5;
  }
  cc(root, d, cond);
  ulkr(root, r);
  if (mode & 4) rclr(root, r);
  return cond;
}

void cc(VGROOT *root, VGOPND *d, word cond) {
  rclr(root, VG_FLAGS);
  if (d->kind == VG_KBASE) return;
  addr(root, VG_FLAGS, d);
  root->regs[VG_FLAGS].cond = cond;
}

void missex(VGROOT *root, VGOPND *d) {
  ldrst(root);
  int r = selr(root, rl_int);
  emitor(root, O_MOV, VG_TOREG, d, 4, r, VG_S32);
  emitri(root, O_AND, r, (int32_t)0xFFFF0000, VG_S32);
  emitri(root, O_CMP, r, (int32_t)0xFFFF0000, VG_S32);
  rclr(root, VG_FLAGS);
  emitbr(root, O_JCC, 4, (uint8_t *)(uintptr_t)root->missexit, 0);
  rclr(root, r);
}

void ldrst(VGROOT *root) {
  if (root->pendrestart) return;
  lckr(root, VG_EDI);
  rclr(root, VG_EDI);
  emitri(root, O_MOV, VG_EDI, 0, VG_S32);
  root->pendrestart = root->pos - 4;
}

void rcvr(VGROOT *root) {
  uint8_t *s = root->laststore;
  if (!s) return;
  s[1] &= (uint8_t)~0x08;  // FSTP becomes FST, FISTP becomes FIST
  if (root->dflags & 0x1) vg_log(root, "      | ********  Recovered FPA at %08lx", (unsigned long)(uintptr_t)s);
}
