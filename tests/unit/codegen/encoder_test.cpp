// The i386 encoder: every form the back end emits, byte for byte, and each
// cross-checked with the system's disassembler, so that a wrong opcode,
// ModRM or SIB byte cannot pass just by matching a hand-written vector.
#include "../../../codegen/vg.h"
#include <gtest/gtest.h>
#include "hexbytes.h"
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each test builds its own, so no bytes or state carry over from one case to the next. Code grows
// up from pos while constants are taken from bufend downwards, both inside the one array.
struct Fixture {
  VGROOT root{};
  // The 16-byte alignment makes an offset into code and its address agree modulo 4; the alignment
  // test depends on that when it starts at offsets 0 to 3.
  alignas(16) uint8_t code[4096]{};
  Fixture() {
    root.pos = root.istart = code;
    root.bufend = code + sizeof code;
    root.notrack = 1;
  }
  // Runs from the array's start to pos, so it suits only tests that leave pos where the
  // constructor put it. A test that moves pos first must keep its own start, or the skipped zero
  // bytes come along. Constants placed at the buffer's end are not included.
  std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(code, (const uint8_t *)root.pos); }
};

// The mnemonic and operands of each instruction, as the disassembler prints
// them in AT&T syntax, joined by "; ".
std::string disassemble(const std::vector<uint8_t> &b) {
  // A writable array, because mkstemp replaces the six X's in place; afterwards path names the
  // real file for objdump and for unlink.
  char path[] = "/tmp/qel-enc-XXXXXX";
  int fd = mkstemp(path);
  // The failure text is returned like a disassembly. It equals no expected reading, so the
  // caller's comparison fails and prints the reason.
  if (fd < 0) return "mkstemp failed";
  if (write(fd, b.data(), b.size()) != (ssize_t)b.size()) return "write failed";
  close(fd);
  // The file is bare code without headers, so -D is needed to disassemble it as data and -m to
  // name the processor.
  std::string cmd = std::string("objdump -D -b binary -m i386 ") + path + " 2>&1";
  FILE *p = popen(cmd.c_str(), "r");
  std::string out, line;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) {
    line = buf;
    // Instruction lines: "   0:\t83 c1 05             \tadd    $0x5,%ecx"
    size_t t1 = line.find(":\t");
    // Headings have no colon followed by a tab, and neither does a shell message that objdump was
    // not found. If nothing can be parsed the result is empty, which no expected text matches.
    if (t1 == std::string::npos || line.find("file format") != std::string::npos) continue;
    size_t t2 = line.find('\t', t1 + 2);
    // objdump shows seven bytes to a line and continues a longer instruction on a line with an
    // address and bytes but no second tab. The ten bytes of "movl $0x55,0x1000" give such a line
    // for their last three, and it must not count as an instruction.
    if (t2 == std::string::npos) continue;
    std::string ins = line.substr(t2 + 1);
    while (!ins.empty() && (ins.back() == '\n' || ins.back() == ' ')) ins.pop_back();
    // Mnemonics are padded to a column. One space of a pair is erased until no pair is left, so
    // "add    $0x5,%ecx" becomes "add $0x5,%ecx" and the expected texts need no padding.
    size_t sp;
    while ((sp = ins.find("  ")) != std::string::npos) ins.erase(sp, 1);
    if (!out.empty()) out += "; ";
    out += ins;
  }
  // When popen failed, p is null, the read loop never ran and there is nothing to close.
  if (p) pclose(p);
  unlink(path);
  return out;
}

// An operand at a fixed address. The rest is zeroed, but reg must be set to -1, since 0 is the
// hardware number of EAX.
VGOPND abs_op(word address, uint16_t type = WG_INT) {
  VGOPND d{};
  d.attr = VG_AINUSE;
  d.type = type;
  d.kind = VG_KABS;
  d.address = d.daddr = address;
  d.reg = -1;
  return d;
}

// One row of the table: emit writes into a fresh root, bytes is the exact output in the format of
// hex(), and text is what disassemble() must return. A text containing "see bytes" switches the
// second check off.
struct Case {
  const char *name;
  std::function<void(VGROOT *)> emit;
  const char *bytes;
  const char *text;  // the disassembler's reading
};

// Machine addresses: ModRM in the low byte, SIB above it.
constexpr uint32_t M_ECX = 0x01, M_EBX_D8 = 0x43, M_ABS = 0x05;
// The SIB byte 8D is 10 001 101: scale 4, index ECX, and base 101, which under mod 00 means no
// base but a disp32. The ModRM byte 04 has rm 100, which announces the SIB byte.
constexpr uint32_t M_SIB_NOBASE_ECX4 = (0x8D << 8) | 0x04;  // [ecx*4 + disp32]
// 73 is 01 110 011, so scale 2, index ESI, base EBX; mod 01 in 44 asks for a disp8. The register
// field is left 0 for the caller to add: VG_EDX * 8 turns 44 into 54, as the bytes 8B 54 73 08
// show.
constexpr uint32_t M_SIB_EBX_ESI2 = (0x73 << 8) | 0x44;     // [ebx + esi*2 + disp8]

// Neighbouring rows pin the choice between forms. ADD of 5 takes the sign-extended byte form for
// ECX but the accumulator form for EAX, although that is longer. For MOVZX and MOVSX the size
// describes the source: VG_S8 gives the byte opcode, while VG_S32 gives the word opcode 0F BF.
const Case cases[] = {
    {"add ecx,5", [](VGROOT *r) { emitri(r, O_ADD, VG_ECX, 5, VG_S32); }, "83 C1 05", "add $0x5,%ecx"},
    {"add ecx,300", [](VGROOT *r) { emitri(r, O_ADD, VG_ECX, 300, VG_S32); }, "81 C1 2C 01 00 00",
     "add $0x12c,%ecx"},
    {"add eax,5 accumulator", [](VGROOT *r) { emitri(r, O_ADD, VG_EAX, 5, VG_S32); }, "05 05 00 00 00",
     "add $0x5,%eax"},
    {"sub edx,-1", [](VGROOT *r) { emitri(r, O_SUB, VG_EDX, -1, VG_S32); }, "83 EA FF", "sub $0xffffffff,%edx"},
    {"and eax,0xFFFF0000", [](VGROOT *r) { emitri(r, O_AND, VG_EAX, (int32_t)0xFFFF0000, VG_S32); },
     "25 00 00 FF FF", "and $0xffff0000,%eax"},
    {"cmp esi,0xFFFF0000", [](VGROOT *r) { emitri(r, O_CMP, VG_ESI, (int32_t)0xFFFF0000, VG_S32); },
     "81 FE 00 00 FF FF", "cmp $0xffff0000,%esi"},
    {"test eax,imm", [](VGROOT *r) { emitri(r, O_TEST, VG_EAX, 0x100, VG_S32); }, "A9 00 01 00 00",
     "test $0x100,%eax"},
    {"shl eax,1", [](VGROOT *r) { emitri(r, O_SHL, VG_EAX, 1, VG_S32); }, "D1 E0", "shl %eax"},
    {"shl eax,3", [](VGROOT *r) { emitri(r, O_SHL, VG_EAX, 3, VG_S32); }, "C1 E0 03", "shl $0x3,%eax"},
    {"sar edx,31", [](VGROOT *r) { emitri(r, O_SAR, VG_EDX, 31, VG_S32); }, "C1 FA 1F", "sar $0x1f,%edx"},
    {"ror ecx,16 short", [](VGROOT *r) { emitri(r, O_ROR, VG_ECX, 16, VG_S16); }, "66 C1 C9 10",
     "ror $0x10,%cx"},
    {"shr ebx,cl", [](VGROOT *r) { emitr(r, O_SHR, VG_EBX, VG_S32); }, "D3 EB", "shr %cl,%ebx"},
    {"mov ecx,imm", [](VGROOT *r) { emitri(r, O_MOV, VG_ECX, 0x12345678, VG_S32); }, "B9 78 56 34 12",
     "mov $0x12345678,%ecx"},
    {"mov al,imm8", [](VGROOT *r) { emitri(r, O_MOV, VG_EAX, 7, VG_S8); }, "B0 07", "mov $0x7,%al"},
    {"mov dx,imm16", [](VGROOT *r) { emitri(r, O_MOV, VG_EDX, 0x1234, VG_S16); }, "66 BA 34 12",
     "mov $0x1234,%dx"},
    {"mov eax,[abs] moffs", [](VGROOT *r) { emitar(r, O_MOV, VG_TOREG, 0x1000, VG_EAX, VG_S32); },
     "A1 00 10 00 00", "mov 0x1000,%eax"},
    {"mov [abs],eax moffs", [](VGROOT *r) { emitar(r, O_MOV, VG_TOMEM, 0x1000, VG_EAX, VG_S32); },
     "A3 00 10 00 00", "mov %eax,0x1000"},
    {"mov al,[abs] moffs", [](VGROOT *r) { emitar(r, O_MOV, VG_TOREG, 0x1000, VG_EAX, VG_S8); },
     "A0 00 10 00 00", "mov 0x1000,%al"},
    {"mov [abs],esp", [](VGROOT *r) { emitar(r, O_MOV, VG_TOMEM, 0x2000, VG_ESP, VG_S32); },
     "89 25 00 20 00 00", "mov %esp,0x2000"},
    {"mov cx,[abs]", [](VGROOT *r) { emitar(r, O_MOV, VG_TOREG, 0x2000, VG_ECX, VG_S16); },
     "66 8B 0D 00 20 00 00", "mov 0x2000,%cx"},
    {"movzx ecx,byte [abs]", [](VGROOT *r) { emitar(r, O_MOVZX, VG_TOREG, 0x3000, VG_ECX, VG_S8); },
     "0F B6 0D 00 30 00 00", "movzbl 0x3000,%ecx"},
    {"movsx edx,word [abs]", [](VGROOT *r) { emitar(r, O_MOVSX, VG_TOREG, 0x3000, VG_EDX, VG_S32); },
     "0F BF 15 00 30 00 00", "movswl 0x3000,%edx"},
    {"movzx eax,al", [](VGROOT *r) { emitrr(r, O_MOVZX, VG_EAX, VG_EAX, VG_S8); }, "0F B6 C0",
     "movzbl %al,%eax"},
    {"movsx ecx,cx", [](VGROOT *r) { emitrr(r, O_MOVSX, VG_ECX, VG_ECX, VG_S32); }, "0F BF C9",
     "movswl %cx,%ecx"},
    {"mov eax,[ecx*4+0x1000]", [](VGROOT *r) { emite(r, O_MOV, VG_TOREG, M_SIB_NOBASE_ECX4, 0x1000, VG_S32); },
     "8B 04 8D 00 10 00 00", "mov 0x1000(,%ecx,4),%eax"},
    {"mov edx,[ebx+esi*2+8]",
     [](VGROOT *r) { emite(r, O_MOV, VG_TOREG, M_SIB_EBX_ESI2 + VG_EDX * 8, 8, VG_S32); },
     "8B 54 73 08", "mov 0x8(%ebx,%esi,2),%edx"},
    {"mov [ecx],edi", [](VGROOT *r) { emite(r, O_MOV, VG_TOMEM, M_ECX + VG_EDI * 8, 0, VG_S32); }, "89 39",
     "mov %edi,(%ecx)"},
    {"mov [ebx+8],al", [](VGROOT *r) { emite(r, O_MOV, VG_TOMEM, M_EBX_D8, 8, VG_S8); }, "88 43 08",
     "mov %al,0x8(%ebx)"},
    {"mov [ebx+0x200],edx", [](VGROOT *r) { emit_indmovrr(r, VG_EBX, VG_EDX, 0x200, VG_TOMEM, VG_S32); },
     "89 93 00 02 00 00", "mov %edx,0x200(%ebx)"},
    {"mov esi,[eax-4]", [](VGROOT *r) { emit_indmovrr(r, VG_EAX, VG_ESI, -4, VG_TOREG, VG_S32); },
     "8B 70 FC", "mov -0x4(%eax),%esi"},
    {"lea eax,[ecx+ecx*2+0x40]", [](VGROOT *r) { emite(r, O_LEA, 0, (0x49 << 8) | 0x44, 0x40, VG_S32); },
     "8D 44 49 40", "lea 0x40(%ecx,%ecx,2),%eax"},
    {"add [abs],imm8", [](VGROOT *r) { emitei(r, O_ADD, M_ABS, 0x1000, 3, VG_S32); },
     "83 05 00 10 00 00 03", "addl $0x3,0x1000"},
    {"mov dword [abs],imm", [](VGROOT *r) { emitei(r, O_MOV, M_ABS, 0x1000, 0x55, VG_S32); },
     "C7 05 00 10 00 00 55 00 00 00", "movl $0x55,0x1000"},
    {"mov word [abs],imm", [](VGROOT *r) { emitei(r, O_MOV, M_ABS, 0x1000, 0x55, VG_S16); },
     "66 C7 05 00 10 00 00 55 00", "movw $0x55,0x1000"},
    {"cmp byte [ecx],imm", [](VGROOT *r) { emitei(r, O_CMP, M_ECX, 0, 0x20, VG_S8); }, "80 39 20",
     "cmpb $0x20,(%ecx)"},
    {"test dword [abs],imm", [](VGROOT *r) { emitei(r, O_TEST, M_ABS, 0x1000, 1, VG_S32); },
     "F7 05 00 10 00 00 01 00 00 00", "testl $0x1,0x1000"},
    {"shl dword [abs],1", [](VGROOT *r) { emitei(r, O_SHL, M_ABS, 0x1000, 1, VG_S32); },
     "D1 25 00 10 00 00", "shll 0x1000"},
    {"inc/dec/push/pop short forms",
     [](VGROOT *r) {
       // These forms carry the register in the opcode itself: INC is 40 plus the number, so ECX
       // gives 41, and DEC is 48 plus the number, so EDI gives 4F.
       emitr(r, O_INC, VG_ECX, VG_S32);
       emitr(r, O_DEC, VG_EDI, VG_S32);
       emitr(r, O_PUSH, VG_EBX, VG_S32);
       emitr(r, O_POP, VG_ESI, VG_S32);
     },
     "41 4F 53 5E", "inc %ecx; dec %edi; push %ebx; pop %esi"},
    {"neg/not/idiv/imul one operand",
     [](VGROOT *r) {
       // All four share opcode F7, and the ModRM register field tells them apart: D8 is 11 011
       // 000, where 3 selects NEG and 0 is EAX.
       emitr(r, O_NEG, VG_EAX, VG_S32);
       emitr(r, O_NOT, VG_EDX, VG_S32);
       emitr(r, O_IDIV, VG_ECX, VG_S32);
       emitr(r, O_IMUL, VG_EBX, VG_S32);
     },
     "F7 D8 F7 D2 F7 F9 F7 EB", "neg %eax; not %edx; idiv %ecx; imul %ebx"},
    {"register pairs",
     [](VGROOT *r) {
       // The first register is the destination. Opcode 01 stores the register field into rm, so
       // D1, 11 010 001, has EDX as source and ECX as destination.
       emitrr(r, O_ADD, VG_ECX, VG_EDX, VG_S32);
       emitrr(r, O_XOR, VG_EAX, VG_EAX, VG_S32);
       emitrr(r, O_TEST, VG_EBX, VG_EBX, VG_S32);
       emitrr(r, O_MOV, VG_ESI, VG_EAX, VG_S32);
       emitrr(r, O_CMP, VG_EAX, VG_ECX, VG_S16);
       emitrr(r, O_ADC, VG_EDX, VG_EBX, VG_S32);
     },
     "01 D1 31 C0 85 DB 89 C6 66 39 C8 11 DA",
     "add %edx,%ecx; xor %eax,%eax; test %ebx,%ebx; mov %eax,%esi; cmp %cx,%ax; adc %ebx,%edx"},
    {"or ecx,[abs]", [](VGROOT *r) { emitar(r, O_OR, VG_TOREG, 0x1004, VG_ECX, VG_S32); },
     "0B 0D 04 10 00 00", "or 0x1004,%ecx"},
    {"push imm8 and imm32",
     [](VGROOT *r) {
       emiti(r, O_PUSH, 5);
       // -128 is the lowest value that fits the sign-extended byte form 6A; 0x1000 does not fit
       // and takes 68 with four bytes.
       emiti(r, O_PUSH, -128);
       emiti(r, O_PUSH, 0x1000);
     },
     "6A 05 6A 80 68 00 10 00 00", "push $0x5; push $0xffffff80; push $0x1000"},
    {"push/call/jmp through memory",
     [](VGROOT *r) {
       VGOPND d = abs_op(0x1000);
       // The displacement is added to the operand's address, 0x1000 + 4, hence the push from
       // 0x1004.
       emito(r, O_PUSH, &d, 4, VG_S32);
       emito(r, O_CALL, &d, 0, VG_S32);
       emito(r, O_JMP, &d, 0, VG_S32);
     },
     "FF 35 04 10 00 00 FF 15 00 10 00 00 FF 25 00 10 00 00", "push 0x1004; call *0x1000; jmp *0x1000"},
    {"jmp register", [](VGROOT *r) { emitr(r, O_JMP, VG_EDI, VG_S32); }, "FF E7", "jmp *%edi"},
    {"setcc", [](VGROOT *r) { emitsetr(r, O_SETCC, 12 | VG_CCMARK, VG_EDX); }, "0F 9C C2", "setl %dl"},
    {"one-byte forms",
     [](VGROOT *r) {
       // CWD and CBW differ from CDQ and CWDE only by the 66 prefix, so the expected bytes must
       // show it before the second 99 and before 98.
       emit(r, O_CDQ);
       emit(r, O_CWD);
       emit(r, O_CBW);
       emit(r, O_RET);
       emit(r, O_SAHF);
       emit(r, O_FWAIT);
       emit(r, O_NOP);
     },
     "99 66 99 66 98 C3 9E 9B 90", "cltd; cwtl... see bytes"},
    {"string forms",
     [](VGROOT *r) {
       // A prefix is a separate call and must come directly before its string instruction. The
       // disassembler joins the two, so six calls read back as four instructions.
       emit(r, O_REP);
       emit(r, O_MOVSD);
       emit(r, O_REP);
       emitw(r, O_STOSW);
       emit(r, O_CMPSB);
       emit(r, O_SCASD);
     },
     "F3 A5 F3 66 AB A6 AF", "rep movsl %ds:(%esi),%es:(%edi); rep stos %ax,%es:(%edi); cmpsb %es:(%edi),%ds:(%esi); scas %es:(%edi),%eax"},
    {"x87 memory forms",
     [](VGROOT *r) {
       // The type selects the opcode byte, DD for a double and DB for a 32-bit integer, with the
       // same ModRM byte 05.
       femite(r, O_FLD, VG_F64, M_ABS, 0x1000);
       femite(r, O_FLD, VG_FI32, M_ABS, 0x1000);
       femite(r, O_FSTP, VG_F64, M_ABS, 0x1008);
       femite(r, O_FSTP, VG_FI32, M_ABS, 0x1008);
       femite(r, O_FADD, VG_F64, M_ABS, 0x1010);
       femite(r, O_FSUBR, VG_F64, M_ECX, 0);
       femite(r, O_FCOMP, VG_F64, M_ABS, 0x1010);
       femite(r, O_FLDCW, 0, M_ABS, 0x1020);
     },
     "DD 05 00 10 00 00 DB 05 00 10 00 00 DD 1D 08 10 00 00 DB 1D 08 10 00 00 DC 05 10 10 00 00 DC 29 DC 1D 10 "
     "10 00 00 D9 2D 20 10 00 00",
     "fldl 0x1000; fildl 0x1000; fstpl 0x1008; fistpl 0x1008; faddl 0x1010; fsubrl (%ecx); fcompl 0x1010; "
     "fldcw 0x1020"},
    {"x87 register and fixed forms",
     [](VGROOT *r) {
       femitr(r, O_FSTP, 0, 0);
       femitr(r, O_FLD, 0, 1);
       // With 6 as its third argument FADD comes out as DE C1, the form that also pops; the last
       // argument is the stack register.
       femitr(r, O_FADD, 6, 1);
       emitw(r, O_FLDZ);
       emitw(r, O_FLD1);
       emitw(r, O_FCHS);
       emitw(r, O_FNSTSW);
       emitw(r, O_FNCLEX);
       emitw(r, O_FCOMPP);
     },
     "DD D8 D9 C1 DE C1 D9 EE D9 E8 D9 E0 DF E0 DB E2 DE D9",
     "fstp %st(0); fld %st(1); faddp %st,%st(1); fldz; fld1; fchs; fnstsw %ax; fnclex; fcompp"},
    {"fld of a known 0 and 1",
     [](VGROOT *r) {
       // The operand is an immediate whose address stays 0 in both calls. The last argument alone
       // makes the difference between FLDZ and FLD1, and no memory is referenced.
       VGOPND d{};
       d.kind = VG_KIMM;
       d.address = 0;
       femito(r, O_FLD, VG_F64, &d, 0);
       femito(r, O_FLD, VG_F64, &d, 1);
     },
     "D9 EE D9 E8", "fldz; fld1"},
};

TEST(Encoder, EveryFormMatchesItsBytesAndTheDisassembler) {
  for (const Case &c : cases) {
    Fixture f;
    c.emit(&f.root);
    // EXPECT rather than ASSERT, so one wrong form does not hide the rows after it.
    EXPECT_EQ(hex(f.bytes()), c.bytes) << c.name;
    std::string want = c.text;
    if (want.find("see bytes") == std::string::npos) {
      EXPECT_EQ(disassemble(f.bytes()), want) << c.name;
    }
  }
}

// The table's one-byte line is checked by mnemonic only: the disassembler's
// names for CBW and CWD differ between versions.
TEST(Encoder, OneByteFormsDisassembleToTheirInstructions) {
  Fixture f;
  emit(&f.root, O_CDQ);
  emit(&f.root, O_RET);
  emit(&f.root, O_SAHF);
  emit(&f.root, O_FWAIT);
  std::string t = disassemble(f.bytes());
  // Names are searched for inside the joined text, so a suffixed spelling such as "retl" also
  // passes.
  EXPECT_NE(t.find("cltd"), std::string::npos) << t;
  EXPECT_NE(t.find("ret"), std::string::npos) << t;
  EXPECT_NE(t.find("sahf"), std::string::npos) << t;
  EXPECT_NE(t.find("fwait"), std::string::npos) << t;
}

// The distance counts from the end of a two-byte branch, whichever form is emitted. Conditions are
// the processor's condition numbers, as in 75 for 5 and 0F 8C for 12.
struct BranchCase {
  const char *name;
  int op;
  word cond;
  int32_t distance;  // target - position after a short form
  const char *bytes;
};

// A near form ends later, so its displacement is smaller than the distance: a five-byte JMP at 128
// holds 128 + 2 - 5 = 125, or 7D, and a six-byte JCC at 300 holds 296, or 0x128. Distances 127 and
// -128 are the last that fit one signed byte.
const BranchCase branches[] = {
    {"jmp +127 short", O_JMP, 0, 127, "EB 7F"},
    {"jmp +128 near", O_JMP, 0, 128, "E9 7D 00 00 00"},
    {"jmp -128 short", O_JMP, 0, -128, "EB 80"},
    {"jmp -129 near", O_JMP, 0, -129, "E9 7C FF FF FF"},
    {"call always near", O_CALL, 0, 10, "E8 07 00 00 00"},
    {"jne short", O_JCC, 5, 20, "75 14"},
    {"jl near", O_JCC, 12, 300, "0F 8C 28 01 00 00"},
    {"jcc mark removed", O_JCC, 4 | VG_CCMARK, 2, "74 02"},
};

TEST(Encoder, BranchesTakeTheShortFormOnlyWithinItsReach) {
  for (const BranchCase &c : branches) {
    Fixture f;
    // Starting inside the buffer keeps backward targets within it: distance -129 lands at offset
    // 1024 + 2 - 129 = 897.
    f.root.pos = f.code + 1024;
    uint8_t *target = f.root.pos + 2 + c.distance;
    uint8_t *start = f.root.pos;
    emitbr(&f.root, c.op, c.cond, target, 0);
    EXPECT_EQ(hex(std::vector<uint8_t>(start, f.root.pos)), c.bytes) << c.name;
  }
}

// With no target the distance is unknown, so even the small link 0x55 gets a 32-bit field. The
// link is stored there unchanged, low byte first.
TEST(Encoder, AnUnknownTargetTakesTheNearFormWithItsLink) {
  Fixture f;
  emitbr(&f.root, O_JMP, 0, nullptr, 0x11223344);
  emitbr(&f.root, O_JCC, 2, nullptr, 0x55);
  EXPECT_EQ(hex(f.bytes()), "E9 44 33 22 11 0F 82 55 00 00 00");
}

// Until the label is known, each displacement byte holds the distance back to the previous branch
// of the chain, and 0 ends it. The branch at 5 holds 3 to reach the one at 2, which holds 2 to
// reach the one at 0. rslv overwrites these links with real displacements.
TEST(Encoder, AChainOfThreeShortJccIsPatchedAtItsTarget) {
  Fixture f;
  uint8_t *chain = nullptr;
  brchain(&f.root, O_JCC, 4, &chain);  // 0: 74 00
  brchain(&f.root, O_JCC, 5, &chain);  // 2: 75 02
  vg_byte(&f.root, 0x90);
  brchain(&f.root, O_JMP, 0, &chain);  // 5: EB 03
  for (int i = 0; i < 10; i++) vg_byte(&f.root, 0x90);
  uint8_t *label = f.root.pos;  // 17
  rslv(&f.root, &chain);
  // After resolving, the chain variable holds the label's address instead of the last branch.
  EXPECT_EQ(chain, label);
  // Each displacement reaches the label from the end of its branch.
  EXPECT_EQ(f.code[1], 17 - 2);
  EXPECT_EQ(f.code[3], 17 - 4);
  EXPECT_EQ(f.code[6], 17 - 7);
  // The JE at 0 ends at 2 and now holds 15, so it goes to 17, which is 0x11.
  EXPECT_EQ(disassemble(f.bytes()).substr(0, 7), "je 0x11");
}

TEST(Encoder, BranchTargetsAreAlignedWithOneInstruction) {
  // Indexed by the start offset modulo 4. Each filler changes no register and no flag: LEA of EAX
  // into itself for three bytes, MOV EAX,EAX for two, NOP for one.
  const char *pads[] = {"", "8D 04 20", "89 C0", "90"};
  for (int start = 0; start < 4; start++) {
    Fixture f;
    f.root.pos = f.code + start;
    uint8_t *s = f.root.pos;
    align_targ(&f.root);
    EXPECT_EQ(hex(std::vector<uint8_t>(s, f.root.pos)), pads[start]) << start;
    EXPECT_EQ((uintptr_t)f.root.pos % 4, 0u);
  }
}

// Each constant takes the four bytes below the previous one, at offsets 4092 and then 4088, and
// bufend drops with it, so the room left for code shrinks.
TEST(Encoder, ConstantsGrowDownFromTheBufferEnd) {
  Fixture f;
  uint32_t *a = vg_const(&f.root, 0x11111111);
  uint32_t *b = vg_const(&f.root, 0x22222222);
  EXPECT_EQ((uint8_t *)a, f.code + sizeof f.code - 4);
  EXPECT_EQ(b, a - 1);
  EXPECT_EQ(*b, 0x22222222u);
  EXPECT_EQ(f.root.bufend, (uint8_t *)b);
}

// The opcode numbers index opvals, so a row added or dropped on one side only would shift every
// later lookup. Checking rows near the start and far into the table, with two fixed numbers,
// catches such a shift.
TEST(Encoder, TheTableHasItsRowsInTheirPlaces) {
  EXPECT_EQ(opvals[O_NONE].b[0], 0);
  EXPECT_EQ(opvals[O_AAA].b[0], 0x37);
  EXPECT_EQ(opvals[O_FLD].b[4], 0xD9);
  EXPECT_EQ(opvals[O_FNOP].b[0], 0xD9);
  EXPECT_EQ(opvals[O_FNOP].b[1], 0xD0);
  EXPECT_EQ(O_FLD, 110);
  EXPECT_EQ(O_FCHS, 142);
}

}  // namespace
