// The i386 encoder: emitters that write an instruction's bytes at the
// generation position from its opvals row, its registers, its operand
// descriptor and its immediate.
#include "../vg.h"

// Encodes i386 instructions byte by byte at root->pos, which vg_byte advances. The emitters take
// opcodes from the operation's opvals row and merge in the size and direction bits. Those given a
// descriptor turn it into a machine address through dmachaddr and pass that to the ones that write
// raw addresses. Constants go to the other end of the buffer, growing down from bufend.
void vg_byte(VGROOT *root, uint32_t b) { *root->pos++ = (uint8_t)b; }

void vg_word16(VGROOT *root, uint32_t w) {
  vg_byte(root, w);
  vg_byte(root, w >> 8);
}

void vg_word32(VGROOT *root, uint32_t w) {
  vg_word16(root, w);
  vg_word16(root, w >> 16);
}

static void prefix66(VGROOT *root, word size) {
  if (size & VG_P66) vg_byte(root, 0x66);
}

static int two_byte(int op) { return op == O_SETCC || op == O_MOVSX || op == O_MOVZX; }

static int is_arith(int op) {
  return op == O_ADC || op == O_ADD || op == O_CMP || op == O_SBB || op == O_SUB || op == O_AND ||
         op == O_OR || op == O_XOR;
}

static int is_shift(int op) { return op >= O_RCL && op <= O_SHR; }

// The immediate of an operation of the given size: 1, 2 or 4 bytes.
static void immediate(VGROOT *root, int32_t value, word size) {
  if (!(size & 1))
    vg_byte(root, (uint32_t)value);
  else if (size & VG_P66)
    vg_word16(root, (uint32_t)value);
  else
    vg_word32(root, (uint32_t)value);
}

void emit(VGROOT *root, int op) {
  // CBW and CWD share their opcodes with CWDE and CDQ; in 32-bit code the prefix selects the
  // 16-bit operation.
  if (op == O_CBW || op == O_CWD) vg_byte(root, 0x66);
  vg_byte(root, opvals[op].b[0]);
}

void emitw(VGROOT *root, int op) {
  vg_byte(root, opvals[op].b[0]);
  vg_byte(root, opvals[op].b[1]);
}

void emitr(VGROOT *root, int op, int reg, word size) {
  const uint8_t *b = opvals[op].b;
  prefix66(root, size);
  // These four have a one-byte form with the register number added to the opcode, so neither ModRM
  // nor w bit is written.
  if (op == O_INC || op == O_DEC || op == O_PUSH || op == O_POP) {
    vg_byte(root, b[2] + (uint32_t)reg);
    return;
  }
  vg_byte(root, b[4] | (size & 1));
  vg_byte(root, 0xC0u + b[5] + (uint32_t)reg);
}

void emitrr(VGROOT *root, int op, int rm, int reg, word size) {
  prefix66(root, size);
  if (two_byte(op)) vg_byte(root, 0x0F);
  vg_byte(root, opvals[op].b[4] | (size & 1));
  // Mod 3 makes both operands registers; reg goes into bits 3 to 5 and rm into bits 0 to 2.
  vg_byte(root, 0xC0u + (uint32_t)reg * 8 + (uint32_t)rm);
}

void emiti(VGROOT *root, int op, int32_t value) {
  (void)op;
  // The processor sign-extends the byte of the 6A form, so -128 to 127 takes two bytes instead of
  // five.
  if (value >= -128 && value <= 127) {
    vg_byte(root, 0x6A);
    vg_byte(root, (uint32_t)value);
  } else {
    vg_byte(root, 0x68);
    vg_word32(root, (uint32_t)value);
  }
}

void emitri(VGROOT *root, int op, int reg, int32_t value, word size) {
  const uint8_t *b = opvals[op].b;
  if (op == O_MOV) {
    prefix66(root, size);
    // B0 plus the register moves a byte, and adding 8 gives the B8 row for words and dwords.
    vg_byte(root, 0xB0u + (uint32_t)reg + ((size & 1) ? 8 : 0));
    immediate(root, value, size);
    return;
  }
  // The accumulator form needs no ModRM. The four excluded operations use b[2] as a base for
  // register numbers, not as an accumulator opcode.
  if (reg == VG_EAX && b[2] && !(op == O_INC || op == O_DEC || op == O_PUSH || op == O_POP)) {
    prefix66(root, size);
    vg_byte(root, b[2] | (size & 1));
    immediate(root, value, size);
    return;
  }
  // C0 plus the register is a mod 3 address, for which goai writes neither SIB nor displacement.
  emitei(root, op, 0xC0u + (uint32_t)reg, 0, value, size);
}

void emitei(VGROOT *root, int op, uint32_t machaddr, int32_t disp, int32_t value, word size) {
  const uint8_t *b = opvals[op].b;
  prefix66(root, size);
  uint32_t opcode = b[0] | (size & 1);
  int n = -1;  // bytes of the immediate, -1 for the size's
  if (is_arith(op) && (size & 1) && value >= -128 && value <= 127) {
    // Bit 1 turns group opcode 81 into 83, whose single immediate byte is sign-extended to the
    // operand size.
    opcode |= 2;
    n = 1;
  } else if (is_shift(op)) {
    if (value == 1) {
      n = 0;
    } else {
      // The row holds the shift-by-one opcode, which has no immediate; 10 hex lower is the form
      // with a count byte, as D1 becomes C1.
      opcode -= 0x10;
      n = 1;
    }
  }
  // b[1] is added to the ModRM as the group digit, already in the reg field. The displacement has
  // to precede the immediate.
  goai(root, opcode, machaddr + b[1], disp);
  if (n == 0) return;
  if (n == 1)
    vg_byte(root, (uint32_t)value);
  else
    immediate(root, value, size);
}

void emita(VGROOT *root, int op, int unused, word size) {
  (void)unused;
  prefix66(root, size);
  vg_byte(root, opvals[op].b[4] | (size & 1));
  // Mod 0 with rm 5 calls for a 32-bit address, which is not written here and has to follow.
  vg_byte(root, opvals[op].b[5] + 5u);
}

void emitar(VGROOT *root, int op, int dir, uint32_t address, int reg, word size) {
  prefix66(root, size);
  if (op == O_MOV && reg == VG_EAX) {
    // The short accumulator moves have the direction bit reversed: a dword load gives A1 and a
    // dword store A3.
    vg_byte(root, 0xA0u + ((uint32_t)dir ^ 2) + (size & 1));
  } else {
    if (two_byte(op)) vg_byte(root, 0x0F);
    vg_byte(root, opvals[op].b[4] | (uint32_t)dir | (size & 1));
    vg_byte(root, (uint32_t)reg * 8 + 5);
  }
  vg_word32(root, address);
}

void emite(VGROOT *root, int op, int dir, uint32_t machaddr, int32_t disp, word size) {
  prefix66(root, size);
  if (two_byte(op)) vg_byte(root, 0x0F);
  // For two-operand forms machaddr already carries the register in its reg field; for group forms
  // b[5] supplies the digit there.
  goai(root, opvals[op].b[4] | (uint32_t)dir | (size & 1), machaddr + opvals[op].b[5], disp);
}

// Kinds 0, 1 and 2 are all a descriptor can be when it reaches the encoder;
// a register temporary has no memory form.
static int addressable(VGROOT *root, VGOPND *d) {
  if (d->kind == VG_KABS || d->kind == VG_KBASE) return 1;
  err(root, "operand without an address reached the encoder");
  return 0;
}

void emito(VGROOT *root, int op, VGOPND *d, int32_t offset, word size) {
  if (d->kind == VG_KIMM) {
    emiti(root, op, (int32_t)(d->address + (word)offset));
    return;
  }
  if (!addressable(root, d)) return;
  // The sum wraps at 32 bits, so a negative offset works on the unsigned address.
  int32_t disp = (int32_t)(d->address + (word)offset);
  // dmachaddr may emit loads of its own. As an argument it is finished before emite writes the
  // first byte, so those loads land ahead of this instruction and not inside it.
  emite(root, op, 0, dmachaddr(root, d, disp), disp, size);
}

void emitoi(VGROOT *root, int op, VGOPND *d, int32_t offset, int32_t value, word size) {
  if (!addressable(root, d)) return;
  int32_t disp = (int32_t)(d->address + (word)offset);
  emitei(root, op, dmachaddr(root, d, disp), disp, value, size);
}

// Immediates, absolute addresses and based operands each take their own encoding. When reg holds a
// value that is still needed, the caller must have it locked, because loading a base or index can
// choose an unlocked register.
void emitor(VGROOT *root, int op, int dir, VGOPND *d, int32_t offset, int reg, word size) {
  if (d->kind == VG_KIMM) {
    emitri(root, op, reg, (int32_t)(d->value + (word)offset), size);
  } else if (d->kind == VG_KABS) {
    emitar(root, op, dir, d->address + (word)offset, reg, size);
  } else if (addressable(root, d)) {
    int32_t disp = (int32_t)(d->address + (word)offset);
    emite(root, op, dir, dmachaddr(root, d, disp) + (uint32_t)reg * 8, disp, size);
  }
}

void emit_indmovrr(VGROOT *root, int base, int reg, int32_t disp, int dir, word size) {
  prefix66(root, size);
  vg_byte(root, 0x88u | (uint32_t)dir | (size & 1));
  int mod = dmod(disp);
  // No SIB byte is written, so base cannot be register 4, and with a zero displacement register 5
  // would mean an absolute address.
  vg_byte(root, (uint32_t)mod + (uint32_t)reg * 8 + (uint32_t)base);
  if (mod == 0x40)
    vg_byte(root, (uint32_t)disp);
  else if (mod == 0x80)
    vg_word32(root, (uint32_t)disp);
}

void femitr(VGROOT *root, int op, int format, int index) {
  vg_byte(root, opvals[op].b[2] | (uint32_t)format);
  vg_byte(root, opvals[op].b[3] + (uint32_t)index);
}

void femite(VGROOT *root, int op, int format, uint32_t machaddr, int32_t disp) {
  goai(root, opvals[op].b[4] | (uint32_t)format, machaddr + opvals[op].b[5], disp);
}

void femito(VGROOT *root, int op, int format, VGOPND *d, int32_t offset) {
  if (op == O_FLD && d->kind == VG_KIMM) {
    word v = d->address + (word)offset;
    // The x87 has no load of an immediate, but 0 and 1 have instructions of their own. Other
    // immediates are refused by addressable below.
    if (v == 0 || v == 1) {
      emitw(root, v == 0 ? O_FLDZ : O_FLD1);
      return;
    }
  }
  if (!addressable(root, d)) return;
  int32_t disp = (int32_t)(d->address + (word)offset);
  femite(root, op, format, dmachaddr(root, d, disp), disp);
}

void emitsetr(VGROOT *root, int op, word cond, int reg) {
  (void)op;
  vg_byte(root, 0x0F);
  // The mask drops VG_CCMARK and keeps the condition code: 4 gives 94, set if equal. Only a byte
  // register is written.
  vg_byte(root, 0x90u + (cond & 15));
  vg_byte(root, 0xC0u + (uint32_t)reg);
}

uint32_t *vg_const(VGROOT *root, uint32_t value) {
  // Each constant lowers bufend, and with it the room left for code.
  root->bufend -= 4;
  uint32_t *cell = (uint32_t *)(void *)root->bufend;
  *cell = value;
  return cell;
}
