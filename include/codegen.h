// Code generator: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"

// The code generator's block (GCB word 41), as far as the start-up order
// reads it: word 11 holds the debugging flags (0x400 initialised, 0x8 no
// tracking), which the start-up clears before configuration.
struct CGCB {
  word w0[2];               // 0-1
  word extra;               // 2: extra code bytes granted to every stream (256)
  word w3;                  // 3
  word entries[5];          // 4-8: vgexec, hggoto, hglink, vgstmt, hgstop
  word w9;                  // 9
  word w10;                 // 10: 0
  word flags;               // 11: WGDEBUG flags, 0x400 initialised
};
static_assert(offsetof(CGCB, extra) == 2 * 4 && offsetof(CGCB, entries) == 4 * 4 &&
              offsetof(CGCB, flags) == 11 * 4);
enum : word {
  CG_DIS = 0x1, CG_ICODE = 0x2, CG_PERF = 0x4, CG_NOTRACK = 0x8, CG_ICNT = 0x10, CG_V = 0x20,
  CG_SIZE = 0x40, CG_TIME = 0x80, CG_DISALL = 0x100, CG_ALL = 0x200, CG_INIT = 0x400, CG_MMAP = 0x800,
};
// Open flags of a stream (codeparm word 3).
enum : word {
  WGEXCP = 0x1, WGMISS = 0x2, WGXGOTO = 0x4, WGXLINK = 0x8, WGLNKRET = 0x10, WGSTMTLC = 0x20,
  WGOVFL = 0x40, WGXSTOP = 0x80, WGSTKENV = 0x100, WG_NOWAIT = 0x2000,
};
// Modifier flags of an ICODE record.
enum : word {
  WGANOMIS = 0x1, WGBNOMIS = 0x2, WGADEREF = 0x4, WGTRUNC = 0x8, WGNODESC = 0x10, WGAFIXED = 0x20,
  WGBFIXED = 0x40, WGRFIXED = 0x80, WGRVARY = 0x100, WGALIT = 0x200, WGBLIT = 0x400, WGRLIT = 0x800,
  WGAADDR = 0x1000, WGBDEREF = 0x2000, WGRDEREF = 0x4000, WGBADDR = 0x8000, WGRADDR = 0x10000,
  WGRSTAR = 0x40000, WGCOLL = 0x100000, WGUPDAT = 0x200000, WGDECOLL = 0x400000, WGUNSIGNED = 0x800000,
  WGRLITA = 0x2000000, WGNOPROM = 0x4000000, WGALITA = 0x8000000, WGDESCENDING = 0x20000000,
  WG_CALLEEPOPS = 0x40000000,
};
// The string descriptor shared with the run-time routines.
struct WGDESC {
  int16_t max, cur;
  uint8_t *ptr;
};
static_assert(sizeof(WGDESC) == 8);
// Words of the caller's codeparm block.
enum : int {
  CP_ENTRY = 0, CP_ROOT = 1, CP_FLAGS = 3, CP_REB = 4, CP_REGLIST = 9, CP_W10 = 10, CP_VGEXEC = 11,
  CP_HGGOTO = 12, CP_HGLINK = 13, CP_VGSTMT = 14, CP_HGSTOP = 15, CP_ICSIZET = 16, CP_W19 = 19,
};
// Words of the caller's bindparm block.
enum : int {
  BP_EXTERNALS = 1, BP_ADDRREQ = 2, BP_OBJECTS = 3, BP_RELATIVE = 4, BP_AREAS = 7, BP_NLISTS = 257,
  BP_FILE = 258, BP_RECBYTES = 259, BP_COUNT = 261, BP_EXTRA = 262, BP_EXCRTN = 263, BP_EXCARG = 264,
  BP_SEG0EXTRA = 267,
};

// ---- The stream: ICODE, operand descriptors, registers, code buffers, root ----

// WG data types, one bit each.
enum : uint16_t {
  WG_PTR = 1, WG_INT = 2, WG_CHAR = 4, WG_CHARV = 8, WG_VOID = 16, WG_DOUBLE = 32,
  WG_LABEL = 64, WG_AREA = 128, WG_LONG = 256, WG_BYTE = 512, WG_SHORT = 1024,
};

// One ICODE record: six little-endian words.
struct VGICODE {
  word op, type, mods, a, b, r;
};
static_assert(sizeof(VGICODE) == 24);

// Operand descriptor of the instruction being generated (and the cell copies
// that register aliases hold).
enum : word { VG_KIMM = 0, VG_KABS = 1, VG_KBASE = 2, VG_KTEMP = 4, VG_KTEMPA = 5 };
enum : uint16_t {
  VG_AINUSE = 0x1, VG_ADEREF = 0x2, VG_ALIT = 0x4, VG_ALITADDR = 0x8, VG_AADDR = 0x10,
  VG_ANOMISS = 0x20, VG_AFIXED = 0x40, VG_AVARY = 0x80, VG_ASTAR = 0x100, VG_AKNOWN = 0xE00,
};
constexpr word VG_CELLMARK = 0xEBB;
struct VGOPND {
  word operand;              // the operand word; for a temporary, its number
  word lastuse;              // ICODE number of the last instruction that used it
  uint16_t type;             // WG data type
  uint16_t attr;             // VG_A* bits
  word kind;                 // VG_K*
  VGOPND *base;              // kind 2: descriptor of the base pointer
  VGOPND *index;             // kind 2: descriptor of the index, or none
  word address;              // absolute address, displacement, or value
  word daddr;                // address of the data; register aliases match on it
  word value;                // kind 0: the immediate value
  VGOPND *nextalias;         // chain of one register's aliases
  word scale;                // index scale 1, 2, 4 or 8
  int32_t reg;               // -1
  word mark;                 // VG_CELLMARK for a pool cell
};
static_assert(sizeof(VGOPND) == 52 && offsetof(VGOPND, mark) == 48);

// Register descriptor: 0 eax ... 7 edi, 8 the flags, 9 the x87 top.
enum : int32_t { VG_EAX, VG_ECX, VG_EDX, VG_EBX, VG_ESP, VG_EBP, VG_ESI, VG_EDI, VG_FLAGS, VG_FPTOP };
struct VGREGD {
  word state;                // bit 0: holds known values
  VGOPND *head;              // first alias
  word lock;                 // non-zero while the current instruction uses it
  word cond;                 // flags register: condition under which the tested operand is non-zero
};
static_assert(sizeof(VGREGD) == 16);

// Statement-table entry and code-buffer descriptor.
struct VGSTMT {
  word addr, id;
};
struct VGBUFD {
  VGBUFD *next;
  uint8_t *first;            // first code byte
  uint8_t *end;              // end of the buffer
  VGSTMT *firststmt, *laststmt;
};
static_assert(sizeof(VGBUFD) == 20);

// Segment table entry.
struct VGSEG {
  word size;
  uint8_t *base;
  word kind;                 // kind byte of the area (5 for cell segments)
  word *area;                // the bindparm's data-area descriptor
  word fill;                 // next free offset
};
static_assert(sizeof(VGSEG) == 20);

// Pending inline parameter: the IPARM_ record and its three descriptors.
struct VGIPARM {
  VGICODE *rec;
  VGOPND a, b, r;
};

struct WMPOOL;
struct WTREB;
// The stream's context block. Generated code addresses its fields absolutely,
// so it never moves once the stream is generated.
struct VGROOT {
  word entry, entry2;        // 0: the stream's entry, and a second copy
  word datastart;            // 8
  word sp_restore;           // 12: stack level a goto unwinds to
  word resume;               // 16: the resume stub
  word term_entry;           // 20: the end code
  word run_entry;            // 24: what vgexec calls
  word elapsed;              // 28
  word excaddr;              // 32: code address the current exception or call belongs to
  double save;               // 36: replacement value of a faulting result
  word excroutine;           // 44
  word target;               // 48: where an exception routine says to continue
  word excarg;               // 52
  WTREB *reb;                // 56
  VGBUFD buf0;               // 60: the first code buffer
  uint8_t *mem;              // 80: statement table and data
  word oflags;               // 84: open flags
  uint8_t *istart;           // 88: start of the current instruction's code
  uint8_t *cstart;           // 92: first byte of generated code (the end code)
  word icnumrun;             // 96: stored by generated code under PERF or ICNT
  double ibounds[2];         // 100: 2147483647.0, -2147483648.0
  word sp_reset;             // 116: stack level of the stream's base
  word rd_cur, rd_file, rd_leftfile, rd_leftblock, rd_perblock;  // 120: reading state
  VGROOT *prevroot;          // 140
  word extra[2];             // 144: extra code bytes
  word stmtcount;            // 152
  word memsize;              // 156
  int16_t segcount;          // 160
  int16_t pushed;            // 162: bytes of call arguments pushed since the last call
  word segmap[25];           // 164
  VGSEG segs[20];            // 264
  word missexit;             // 664: the missing-value stub
  VGOPND *cur[3];            // 668: A, B, R of the instruction being generated
  uint8_t *pos;              // 680: generation position
  word hpushed;              // 684: the floating-point handler was pushed during a run
  VGICODE *lookahead;        // 688
  uint8_t *pendrestart;      // 692: restart immediate still to be patched
  word npiparm;              // 696: IPARM_ records waiting
  word icnum;                // 700: number (from 1) of the instruction being generated
  word notrack_sw;           // 704: suspends register tracking while set
  VGOPND sec[9];             // 708: descriptors of dereferenced operands
  VGIPARM iparm[2];
  word nsec;
  VGREGD regs[10];
  uint8_t *laststore;        // the x87 store that recovery may turn into a non-popping one
  uint8_t *bufend;           // end of the current buffer; constants below it
  word *stats;
  word statslen;
  word icount;               // records of the stream
  word cpu[2];
  word dflags;               // CGCB word 11 at open
  WMPOOL *cellpool, *parmpool;
  word *pendparms;           // PARM_ records waiting for their FUNC_
  word notrack;              // CGCB word 11 AND 0x8 at open
  word datasize;
  word excmode;
  // Not read by generated code: the eye-catcher of an open stream (cleared
  // at close) and the host mappings that hold the code.
  char eye[8];               // "VG_ROOT "
  uint8_t *codemap;          // the first code buffer's mapping
  word codemapsize;
};
static_assert(offsetof(VGROOT, save) == 36 && offsetof(VGROOT, buf0) == 60 &&
              offsetof(VGROOT, ibounds) == 100 && offsetof(VGROOT, segmap) == 164 &&
              offsetof(VGROOT, segs) == 264 && offsetof(VGROOT, sec) == 708);

// ---- Services of the code generator called by the core subsystems ----
extern "C" {
// Module 29 (wghtbl): 1 vgterm, 2 vgopen, 3 vgbind, 4 vgclose.
extern word wghtbl[];
// The extend-memory switch that MMAP sets.
extern word hm_extend_memory;
int vginit(void);
wrcode vgopen(word *codeparm);
wrcode vgbind(word *codeparm, word *bindparm);
wrcode vgclose(word *codeparm);
wrcode vgcgon(int32_t on);
wrcode vgexec(word *codeparm, word unused, int32_t *result);
wrcode vgstmt(word *codeparm, word *id);
wrcode vgtterm(void);
wrcode hggoto(word *codeparm, word address);
wrcode hglink(word *codeparm, word address);
wrcode hgstop(word *codeparm, int32_t code);
int32_t vgsizof(word type);
wrcode vgnexti(VGROOT *root, VGICODE **record);
wrcode hgdelmiss(void);
int vgterm(void);
int hgexcept(void *record);
wrcode vgopt_codegen(struct WYR_CALLBACK *cb);
wrcode hgopt_wgdebug(struct WYR_CALLBACK *cb);
}
// ---- end of services of the code generator called by the core subsystems ----
