// The instruction encodings of the back end, one row per internal operation:
// {short or group opcode, second byte or group digit, register or accumulator
// form (two bytes), ModRM form's opcode, its digit in the reg field}.
#include "../vg.h"

namespace {
struct VGOPVT {
  VGOPV r[O_COUNT];
};

constexpr VGOPVT make_opvals() {
  VGOPVT t{};
  auto R = [&t](int op, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5) {
    t.r[op] = {{b0, b1, b2, b3, b4, b5}};
  };
  R(O_AAA, 0x37, 0, 0, 0, 0, 0);
  R(O_AAS, 0x3F, 0, 0, 0, 0, 0);
  R(O_CBW, 0x98, 0, 0, 0, 0, 0);
  R(O_CLC, 0xF8, 0, 0, 0, 0, 0);
  R(O_CLD, 0xFC, 0, 0, 0, 0, 0);
  R(O_CLI, 0xFA, 0, 0, 0, 0, 0);
  R(O_CMC, 0xF5, 0, 0, 0, 0, 0);
  R(O_CWD, 0x99, 0, 0, 0, 0, 0);
  R(O_DAA, 0x27, 0, 0, 0, 0, 0);
  R(O_DAS, 0x2F, 0, 0, 0, 0, 0);
  R(O_HLT, 0xF4, 0, 0, 0, 0, 0);
  R(O_INDX, 0xEC, 0, 0, 0, 0, 0);
  R(O_INIMM, 0xE4, 0, 0, 0, 0, 0);
  R(O_INT3, 0xCC, 0, 0, 0, 0, 0);
  R(O_INTO, 0xCE, 0, 0, 0, 0, 0);
  R(O_IRET, 0xCF, 0, 0, 0, 0, 0);
  R(O_LAHF, 0x9F, 0, 0, 0, 0, 0);
  R(O_LOCK, 0xF0, 0, 0, 0, 0, 0);
  R(O_NOP, 0x90, 0, 0, 0, 0, 0);
  R(O_OUTDX, 0xEE, 0, 0, 0, 0, 0);
  R(O_OUTIMM, 0xE6, 0, 0, 0, 0, 0);
  R(O_POPF, 0x9D, 0, 0, 0, 0, 0);
  R(O_PUSHF, 0x9C, 0, 0, 0, 0, 0);
  R(O_REPNE, 0xF2, 0, 0, 0, 0, 0);
  R(O_REP, 0xF3, 0, 0, 0, 0, 0);
  R(O_RET, 0xC3, 0, 0, 0, 0, 0);
  R(O_RETF, 0xCB, 0, 0, 0, 0, 0);
  R(O_SAHF, 0x9E, 0, 0, 0, 0, 0);
  R(O_STC, 0xF9, 0, 0, 0, 0, 0);
  R(O_STD, 0xFD, 0, 0, 0, 0, 0);
  R(O_STI, 0xFB, 0, 0, 0, 0, 0);
  R(O_WAIT, 0x9B, 0, 0, 0, 0, 0);
  R(O_XLAT, 0xD7, 0, 0, 0, 0, 0);
  R(O_LODSB, 0xAC, 0, 0, 0, 0, 0);
  R(O_CMPSB, 0xA6, 0, 0, 0, 0, 0);
  R(O_MOVSB, 0xA4, 0, 0, 0, 0, 0);
  R(O_SCASB, 0xAE, 0, 0, 0, 0, 0);
  R(O_STOSB, 0xAA, 0, 0, 0, 0, 0);
  R(O_LODSD, 0xAD, 0, 0, 0, 0, 0);
  R(O_CMPSD, 0xA7, 0, 0, 0, 0, 0);
  R(O_MOVSD, 0xA5, 0, 0, 0, 0, 0);
  R(O_SCASD, 0xAF, 0, 0, 0, 0, 0);
  R(O_STOSD, 0xAB, 0, 0, 0, 0, 0);
  R(O_AAD, 0xD5, 0x0A, 0, 0, 0, 0);
  R(O_AAM, 0xD4, 0x0A, 0, 0, 0, 0);
  R(O_JCC, 0x70, 0x80, 0, 0, 0, 0);
  R(O_JECXZ, 0xE3, 0, 0, 0, 0, 0);
  R(O_LOOP, 0xE2, 0, 0, 0, 0, 0);
  R(O_LOOPE, 0xE1, 0, 0, 0, 0, 0);
  R(O_LOOPNE, 0xE0, 0, 0, 0, 0, 0);
  R(O_INT, 0xCD, 0, 0, 0, 0, 0);
  R(O_RETN, 0xC2, 0, 0, 0, 0, 0);
  R(O_RETFN, 0xCA, 0, 0, 0, 0, 0);
  R(O_ES, 0x26, 0, 0, 0, 0, 0);
  R(O_POPES, 0x07, 0, 0, 0, 0, 0);
  R(O_PUSHES, 0x06, 0, 0, 0, 0, 0);
  // Group instructions: the immediate/group opcode and digit, the
  // short register form, the ModRM form and digit.
  R(O_DEC, 0xFE, 0x08, 0x48, 0, 0xFE, 0x08);
  R(O_DIV, 0xF6, 0x30, 0, 0, 0xF6, 0x30);
  R(O_D8GRP, 0xD8, 0, 0, 0, 0xD8, 0);
  R(O_IDIV, 0xF6, 0x38, 0, 0, 0xF6, 0x38);
  R(O_IMUL, 0xF6, 0x28, 0, 0, 0xF6, 0x28);
  R(O_INC, 0xFE, 0x00, 0x40, 0, 0xFE, 0x00);
  R(O_MUL, 0xF6, 0x20, 0, 0, 0xF6, 0x20);
  R(O_NEG, 0xF6, 0x18, 0, 0, 0xF6, 0x18);
  R(O_NOT, 0xF6, 0x10, 0, 0, 0xF6, 0x10);
  R(O_POP, 0x8E, 0x00, 0x58, 0, 0x8E, 0x00);
  R(O_PUSH, 0xFE, 0x30, 0x50, 0, 0xFE, 0x30);
  R(O_ADC, 0x80, 0x10, 0x14, 0, 0x10, 0);
  R(O_ADD, 0x80, 0x00, 0x04, 0, 0x00, 0);
  R(O_CMP, 0x80, 0x38, 0x3C, 0, 0x38, 0);
  R(O_SBB, 0x80, 0x18, 0x1C, 0, 0x18, 0);
  R(O_SUB, 0x80, 0x28, 0x2C, 0, 0x28, 0);
  R(O_AND, 0x80, 0x20, 0x24, 0, 0x20, 0);
  R(O_OR, 0x80, 0x08, 0x0C, 0, 0x08, 0);
  R(O_TEST, 0xF6, 0x00, 0xA8, 0, 0x84, 0);
  R(O_XOR, 0x80, 0x30, 0x34, 0, 0x30, 0);
  // Shifts: by 1 through the D0 group; by a count through C0 (opcode
  // minus 0x10); by CL through D2 in the register form.
  R(O_RCL, 0xD0, 0x10, 0, 0, 0xD2, 0x10);
  R(O_RCR, 0xD0, 0x18, 0, 0, 0xD2, 0x18);
  R(O_ROL, 0xD0, 0x00, 0, 0, 0xD2, 0x00);
  R(O_ROR, 0xD0, 0x08, 0, 0, 0xD2, 0x08);
  R(O_SAR, 0xD0, 0x38, 0, 0, 0xD2, 0x38);
  R(O_SHL, 0xD0, 0x20, 0, 0, 0xD2, 0x20);
  R(O_SHR, 0xD0, 0x28, 0, 0, 0xD2, 0x28);
  R(O_XCHG, 0x86, 0, 0x90, 0, 0x86, 0);
  R(O_MOV, 0xC6, 0x00, 0xB0, 0, 0x88, 0);
  R(O_MOVSEG, 0x8C, 0, 0, 0, 0x8C, 0);
  // JMP and CALL: the relative forms, and FF /4, FF /2 through memory or
  // a register.
  R(O_JMP, 0xEB, 0xE9, 0, 0, 0xFE, 0x20);
  R(O_CALL, 0xE8, 0, 0, 0, 0xFE, 0x10);
  R(O_LEAVE, 0xC9, 0, 0, 0, 0, 0);
  R(O_LEA, 0x8D, 0, 0, 0, 0x8D, 0);
  R(O_CMPSW, 0x66, 0xA7, 0, 0, 0, 0);
  R(O_MOVSW, 0x66, 0xA5, 0, 0, 0, 0);
  R(O_SCASW, 0x66, 0xAF, 0, 0, 0, 0);
  R(O_STOSW, 0x66, 0xAB, 0, 0, 0, 0);
  R(O_SETCC, 0x0F, 0x90, 0, 0, 0x90, 0);
  R(O_MOVSX, 0x0F, 0xBE, 0, 0, 0xBE, 0);
  R(O_MOVZX, 0x0F, 0xB6, 0, 0, 0xB6, 0);
  // x87: the register form's two bytes, the memory form's opcode (the
  // format bits are added to it) and digit.
  R(O_FLD, 0, 0, 0xD9, 0xC0, 0xD9, 0x00);
  R(O_FST, 0, 0, 0xDD, 0xD0, 0xD9, 0x10);
  R(O_FSTP, 0, 0, 0xDD, 0xD8, 0xD9, 0x18);
  R(O_FCOM, 0, 0, 0xD8, 0xD0, 0xD8, 0x10);
  R(O_FCOMP, 0, 0, 0xD8, 0xD8, 0xD8, 0x18);
  R(O_FCOMPP, 0xDE, 0xD9, 0, 0, 0, 0);
  R(O_FTST, 0xD9, 0xE4, 0, 0, 0, 0);
  R(O_FLDZ, 0xD9, 0xEE, 0, 0, 0, 0);
  R(O_FLD1, 0xD9, 0xE8, 0, 0, 0, 0);
  R(O_FADD, 0, 0, 0xD8, 0xC0, 0xD8, 0x00);
  R(O_FSUB, 0, 0, 0xD8, 0xE0, 0xD8, 0x20);
  R(O_FSUBR, 0, 0, 0xD8, 0xE8, 0xD8, 0x28);
  R(O_FMUL, 0, 0, 0xD8, 0xC8, 0xD8, 0x08);
  R(O_FDIV, 0, 0, 0xD8, 0xF0, 0xD8, 0x30);
  R(O_FDIVR, 0, 0, 0xD8, 0xF8, 0xD8, 0x38);
  R(O_FCHS, 0xD9, 0xE0, 0, 0, 0, 0);
  R(O_FNCLEX, 0xDB, 0xE2, 0, 0, 0, 0);
  R(O_FWAIT, 0x9B, 0, 0, 0, 0, 0);
  R(O_FNSTSW, 0xDF, 0xE0, 0, 0, 0, 0);
  R(O_FLDCW, 0, 0, 0, 0, 0xD9, 0x28);
  R(O_FNSTCW, 0, 0, 0, 0, 0xD9, 0x38);
  R(O_CWDE, 0x98, 0, 0, 0, 0, 0);
  R(O_CDQ, 0x99, 0, 0, 0, 0, 0);
  R(O_FNINIT, 0xDB, 0xE3, 0, 0, 0, 0);
  R(O_FNOP, 0xD9, 0xD0, 0, 0, 0, 0);
  return t;
}

constexpr VGOPVT table = make_opvals();
}  // namespace

const VGOPV *const opvals = table.r;
