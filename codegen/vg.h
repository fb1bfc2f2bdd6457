// Internal routines of the code generator, shared by the driver, the
// generation loop and the i386 back end. Images see none of this.
#pragma once
#include "codegen.h"
#include "options.h"

// ---- The i386 encoder ----
// Internal operation numbers: the index of an instruction's row in opvals.
enum vgop : int {
  O_NONE, O_AAA, O_AAS, O_CBW, O_CLC, O_CLD, O_CLI, O_CMC, O_CWD, O_DAA, O_DAS, O_HLT, O_INDX,
  O_INIMM, O_INT3, O_INTO, O_IRET, O_LAHF, O_LOCK, O_NOP, O_OUTDX, O_OUTIMM, O_POPF, O_PUSHF,
  O_REPNE, O_REP, O_RET, O_RETF, O_SAHF, O_STC, O_STD, O_STI, O_WAIT, O_XLAT, O_LODSB, O_CMPSB,
  O_MOVSB, O_SCASB, O_STOSB, O_LODSD, O_CMPSD, O_MOVSD, O_SCASD, O_STOSD, O_AAD, O_AAM, O_JCC,
  O_JECXZ, O_LOOP, O_LOOPE, O_LOOPNE, O_INT, O_RETN, O_RETFN, O_ES, O_POPES, O_PUSHES, O_DEC,
  O_DIV, O_D8GRP, O_IDIV, O_IMUL, O_INC, O_MUL, O_NEG, O_NOT, O_POP, O_PUSH, O_ADC, O_ADD, O_CMP,
  O_SBB, O_SUB, O_AND, O_OR, O_TEST, O_XOR, O_RCL, O_RCR, O_ROL, O_ROR, O_SAR, O_SHL, O_SHR,
  O_XCHG, O_MOV, O_MOVSEG, O_JMP, O_CALL, O_LEAVE, O_LEA, O_CMPSW, O_MOVSW, O_SCASW, O_STOSW,
  O_SETCC, O_MOVSX, O_MOVZX,
  O_FLD = O_MOVZX + 13, O_FST, O_FSTP,
  O_FCOM = O_FSTP + 2, O_FCOMP, O_FCOMPP, O_FTST,
  O_FLDZ = O_FTST + 5, O_FLD1,
  O_FADD = O_FLD1 + 6, O_FSUB, O_FSUBR, O_FMUL, O_FDIV, O_FDIVR,
  O_FCHS = O_FDIVR + 8, O_FNCLEX, O_FWAIT, O_FNSTSW, O_FLDCW, O_FNSTCW, O_CWDE, O_CDQ, O_FNINIT,
  O_FNOP,
  O_COUNT
};
static_assert(O_COUNT == 152);

// One row: the short or group opcode, its second byte or group digit, the
// register or accumulator form (two bytes), the ModRM form's opcode and its
// digit already in the reg field.
struct VGOPV {
  uint8_t b[6];
};
extern const VGOPV *const opvals;

// Size argument: bit 0 the w bit, VG_S16 adds the operand-size prefix.
enum : word { VG_S8 = 0, VG_S32 = 1, VG_S16 = 0x8000001, VG_P66 = 0x8000000 };
// Direction argument: register to memory, memory to register.
enum : int { VG_TOMEM = 0, VG_TOREG = 2 };
// x87 format bits.
enum : int { VG_F32 = 0, VG_F64 = 4, VG_FI32 = 2, VG_FI16 = 6 };
// A condition value may carry this mark (a test made by TEST).
constexpr word VG_CCMARK = 0x8000000;

void vg_byte(VGROOT *root, uint32_t b);
void vg_word32(VGROOT *root, uint32_t w);
void vg_word16(VGROOT *root, uint32_t w);

int dmod(int32_t disp);
uint32_t dmachaddr(VGROOT *root, VGOPND *d, int32_t disp);
void goai(VGROOT *root, uint32_t opcode, uint32_t machaddr, int32_t disp);

void emit(VGROOT *root, int op);
void emitw(VGROOT *root, int op);
void emitr(VGROOT *root, int op, int reg, word size);
void emitrr(VGROOT *root, int op, int rm, int reg, word size);
void emiti(VGROOT *root, int op, int32_t value);
void emitri(VGROOT *root, int op, int reg, int32_t value, word size);
void emitei(VGROOT *root, int op, uint32_t machaddr, int32_t disp, int32_t value, word size);
void emita(VGROOT *root, int op, int unused, word size);
void emitar(VGROOT *root, int op, int dir, uint32_t address, int reg, word size);
void emite(VGROOT *root, int op, int dir, uint32_t machaddr, int32_t disp, word size);
void emito(VGROOT *root, int op, VGOPND *d, int32_t offset, word size);
void emitoi(VGROOT *root, int op, VGOPND *d, int32_t offset, int32_t value, word size);
void emitor(VGROOT *root, int op, int dir, VGOPND *d, int32_t offset, int reg, word size);
void emit_indmovrr(VGROOT *root, int base, int reg, int32_t disp, int dir, word size);
void femitr(VGROOT *root, int op, int format, int index);
void femite(VGROOT *root, int op, int format, uint32_t machaddr, int32_t disp);
void femito(VGROOT *root, int op, int format, VGOPND *d, int32_t offset);
void emitsetr(VGROOT *root, int op, word cond, int reg);
// Branches: target 0 is not yet known, and its link goes into the rel32 field.
void emitbr(VGROOT *root, int op, word cond, uint8_t *target, word link);
void brchain(VGROOT *root, int op, word cond, uint8_t **chain);
void rslv(VGROOT *root, uint8_t **chain);
void align_targ(VGROOT *root);
// A 32-bit constant in the current buffer's constant pool; its address.
uint32_t *vg_const(VGROOT *root, uint32_t value);

// ---- Register tracking ----
extern const int32_t rl_all[], rl_byte[], rl_short[], rl_int[], rl_double[], rl_cc[];
VGOPND *schr(VGROOT *root, int reg, VGOPND *d);
int fndr(VGROOT *root, const int32_t *list, VGOPND *d);
int selr(VGROOT *root, const int32_t *list);
void lckr(VGROOT *root, int reg);
void ulkr(VGROOT *root, int reg);
void ulkall(VGROOT *root);
void addr(VGROOT *root, int reg, VGOPND *d);
void rclr(VGROOT *root, int reg);
void rlclr(VGROOT *root, const int32_t *list);
void delalias(VGROOT *root, VGOPND *d);
void delold(VGROOT *root, word icnum);
int eqop(const VGOPND *a, const VGOPND *b);
VGOPND *newop(VGROOT *root, const VGOPND *d);
void frop(VGROOT *root, VGOPND *d);
void mkabslong(VGROOT *root, word address, VGOPND *d);
VGOPND *mkbaseind(VGROOT *root, uint16_t type, VGOPND *base, VGOPND *index, word scale, VGOPND *out);
int prefer(VGROOT *root, word f1, word f2, word f3);
void swap(VGROOT *root);
int vg_tracking(VGROOT *root);

// ---- Loads, stores and tests ----
int load(VGROOT *root, int reg, VGOPND *d);
int ldrl(VGROOT *root, const int32_t *list, VGOPND *d);
int lcns(VGROOT *root, int reg, word value);
int lcnsrl(VGROOT *root, const int32_t *list, word value);
int ladr(VGROOT *root, int reg, VGOPND *d, int32_t disp);
void padr(VGROOT *root, VGOPND *d, int32_t disp);
void rslt(VGROOT *root, int reg);
void rsltFPA(VGROOT *root, int reg);
word testz(VGROOT *root, VGOPND *d, word mode);
void cc(VGROOT *root, VGOPND *d, word cond);
void missex(VGROOT *root, VGOPND *d);
void ldrst(VGROOT *root);
void rcvr(VGROOT *root);
// Operand size of a type: VG_S8 byte, VG_S16 short, else VG_S32.
word vg_size(uint16_t type);
// The x87 control words and the conversion bounds.
extern const uint16_t normal_cw, chop_nice_cw, noinv_cw;
extern const double min_val, max_val;

// ---- The operation table and the generation loop ----
constexpr int VG_NOPS = 87;
enum : int {
  OP_OPID = 12, OP_STMTID = 13, OP_SMEAR = 14, OP_FUNC = 51, OP_TERM = 70, OP_PARM = 75, OP_IPARM = 76,
  OP_MOV = 78,
};
typedef void (*vg_handler)(VGROOT *root, VGICODE *rec);
struct VGIINFO {
  vg_handler handler;
  uint16_t obytes;           // 0, 4 (R), 8 (A, R), 12 (A, B, R)
  uint16_t zero;
  word flags;
};
extern const VGIINFO iinfo[VG_NOPS];
extern const char opname[VG_NOPS][10];
extern const int16_t icsizet[VG_NOPS][11];
// The refusal of a stream or of its binding: the generator's own code.
inline constexpr wrcode VG_EBAD = wrcode(0x80000809u);

wrcode vvgcodegen(VGROOT *root);
wrcode init_pinst(VGROOT *root, VGICODE *rec, VGOPND *a, VGOPND *b, VGOPND *r);
wrcode init_operand(VGROOT *root, VGOPND *d, word mask, word dflt);
void term_pinst(VGROOT *root, VGICODE *rec);
void vvgprolog(VGROOT *root);
void vvgpushem(VGROOT *root);
void vvgnop(VGROOT *root, VGICODE *rec);
void vvghostop(VGROOT *root, VGICODE *rec);
void vvgnotused(VGROOT *root, VGICODE *rec);
void vvgunbuilt(VGROOT *root, VGICODE *rec);
void vvgopid(VGROOT *root, VGICODE *rec);
void vvgterm(VGROOT *root, VGICODE *rec);
void vvgret(VGROOT *root, VGICODE *rec);
void vvgparm(VGROOT *root, VGICODE *rec);
void vvgfunc(VGROOT *root, VGICODE *rec);
void vvgmove(VGROOT *root, VGICODE *rec);
// The eye-catcher of an open stream: the run-time entries and binding refuse
// a root that does not carry it (never opened, or closed).
static inline int vg_root_is_open(const VGROOT *root) { return root && qel_eye_is(root->eye, "VG_ROOT ", 8); }

// ---- Code buffers and stream memory ----
wrcode hggtmem(VGROOT *root);
wrcode hgcginit(VGROOT *root);
VGBUFD *vg_check_buffer(VGROOT *root, VGBUFD *cur, int listing);
wrcode hgrlsmem(VGROOT *root);
wrcode hgfrmem(VGROOT *root);
wrcode vg_seal(VGROOT *root);
// The statistics reports printed at close (TIME, SIZE, PERF).
void vgcstat(VGROOT *root);
// The default exception routine of a stream: always -1.
int32_t vvgdefexcept(int32_t kind, void *save, void *jmp, void *target, int32_t id, int32_t arg);
// Host mappings for code: read-write while generated, read-execute after.
uint8_t *hgcodemap(uint32_t size);
wrcode hgcodeseal(uint8_t *map, uint32_t size);
void hgcodeunmap(uint8_t *map, uint32_t size);
extern word lastid;
// A line to the stream's log: print-vector slot 26 with the REB, formatted
// by the system's own formatter.
#define vg_log(root, ...)                                   \
  do {                                                      \
    yp_logh_fn vg_w_ = yp_slot<yp_logh_fn>(YP_SLOGH);       \
    if (vg_w_) vg_w_((root) ? (void *)(root)->reb : nullptr, __VA_ARGS__); \
  } while (0)
// The fatal path of generation: logs and ends the task.
void err(VGROOT *root, const char *message);
