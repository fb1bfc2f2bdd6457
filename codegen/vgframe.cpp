// The stream's frame: end code, resume and missing-value stubs and entry;
// the instructions that leave the stream (TERM_, RET_) and calls of outside
// routines with their parameters (PARM_, FUNC_).
#include "vg.h"
#include "memory.h"
#include "tasks.h"

// Emits the x86 code around a stream's body. vvgprolog must run first: it writes the end code, the
// optional exception stubs and the entry, and leaves their addresses in the root, where vvgterm
// finds its jump target. PARM_ operands only queue on root->pendparms; the next FUNC_ pushes them
// through vvgpushem, which counts the bytes in root->pushed, and then makes the call and drops
// them unless the callee does. sp_reset holds the stack depth at entry, which an exit can reload
// before the end code restores the saved registers.
static uint32_t A32(const void *p) { return (uint32_t)(uintptr_t)p; }

void vvgprolog(VGROOT *root) {
  root->pos = root->cstart;
  // End code: the stream returns with its result in eax.
  root->term_entry = root->missexit = qw(root->pos);
  // These pops mirror the four pushes at the entry, last one first, so ESP must stand at that
  // depth on arrival.
  emitr(root, O_POP, VG_EBX, VG_S32);
  emitr(root, O_POP, VG_ESI, VG_S32);
  emitr(root, O_POP, VG_EDI, VG_S32);
  emitr(root, O_POP, VG_EBP, VG_S32);
  emit(root, O_RET);
  uint8_t *resume_load = nullptr;
  if (root->oflags & WGEXCP) {
    align_targ(root);
    root->resume = qw(root->pos);
    femitr(root, O_FSTP, 0, 0);
    // The load address lies past the pop, because the missing-value stub has dropped its top entry
    // already and enters here.
    resume_load = root->pos;
    femite(root, O_FLD, VG_F64, 5, (int32_t)A32(&root->save));
    emitei(root, O_MOV, 5, (int32_t)A32(&root->excaddr), 0, VG_S32);
    emitr(root, O_JMP, VG_EDI, VG_S32);
  }
  if (root->oflags & (WGEXCP | WGMISS)) {
    align_targ(root);
    root->missexit = qw(root->pos);
    femitr(root, O_FSTP, 0, 0);
    emitar(root, O_MOV, VG_TOMEM, A32(&root->excaddr), VG_EDI, VG_S32);
    // Pushed last to first: the routine sees 5, the address of save, 0, the address of target, 0
    // and excarg, 24 bytes in all.
    emiti(root, O_PUSH, (int32_t)root->excarg);
    emiti(root, O_PUSH, 0);
    emiti(root, O_PUSH, (int32_t)A32(&root->target));
    emiti(root, O_PUSH, 0);
    emiti(root, O_PUSH, (int32_t)A32(&root->save));
    emiti(root, O_PUSH, 5);
    VGOPND rtn{};
    mkabslong(root, A32(&root->excroutine), &rtn);
    emito(root, O_CALL, &rtn, 0, VG_S32);
    emitri(root, O_ADD, VG_ESP, 24, VG_S32);
    emitrr(root, O_TEST, VG_EAX, VG_EAX, VG_S32);
    // A positive answer ends the stream with that code, from the stream's
    // base: the stack may hold arguments pushed for a call.
    uint8_t *chain = nullptr;
    brchain(root, O_JCC, 14 /* LE */, &chain);
    emitar(root, O_MOV, VG_TOREG, A32(&root->sp_reset), VG_ESP, VG_S32);
    emitbr(root, O_JMP, 0, qp<uint8_t>(root->term_entry), 0);
    rslv(root, &chain);
    uint8_t *je = root->pos;
    // A zero answer resumes with the value in save when WGEXCP gave a resume stub; otherwise the
    // branch leads two bytes on, the length of a short jump, to the compare.
    emitbr(root, O_JCC, 4, resume_load ? resume_load : je + 2, 0);
    emitri(root, O_CMP, VG_EAX, -1, VG_S32);
    uint8_t *over = nullptr;
    brchain(root, O_JCC, 4, &over);
    emitar(root, O_MOV, VG_TOREG, A32(&root->target), VG_EAX, VG_S32);
    emitr(root, O_JMP, VG_EAX, VG_S32);
    rslv(root, &over);
    emitbr(root, O_CALL, 0, (uint8_t *)(uintptr_t)hgdelmiss, 0);
  }
  align_targ(root);
  root->entry = root->entry2 = root->run_entry = qw(root->pos);
  emitr(root, O_PUSH, VG_EBP, VG_S32);
  emitr(root, O_PUSH, VG_EDI, VG_S32);
  emitr(root, O_PUSH, VG_ESI, VG_S32);
  emitr(root, O_PUSH, VG_EBX, VG_S32);
  emitar(root, O_MOV, VG_TOMEM, A32(&root->sp_restore), VG_ESP, VG_S32);
  emitar(root, O_MOV, VG_TOMEM, A32(&root->sp_reset), VG_ESP, VG_S32);
  emitri(root, O_MOV, VG_ECX, (int32_t)A32(root), VG_S32);
  root->istart = root->pos;
}

void vvgterm(VGROOT *root, VGICODE *rec) {
  (void)rec;
  VGOPND *A = root->cur[0], *R = root->cur[2];
  uint8_t *chain = nullptr;
  if (A->attr & VG_AINUSE) {
    if (A->kind == VG_KIMM) {
      if (A->value == 0) return;
    } else {
      word c = testz(root, A, 1);
      // Toggling the low bit of an x86 condition code negates it: 5, not equal, becomes 4, equal.
      // The exit is thus jumped over when the condition fails.
      brchain(root, O_JCC, (c & ~VG_CCMARK) ^ 1, &chain);
    }
  }
  if (root->oflags & WGXLINK) emitar(root, O_MOV, VG_TOREG, A32(&root->sp_reset), VG_ESP, VG_S32);
  if (R->attr & VG_AINUSE) load(root, VG_EAX, R);
  emitbr(root, O_JMP, 0, qp<uint8_t>(root->term_entry), 0);
  if (chain) rslv(root, &chain);
}

void vvgret(VGROOT *root, VGICODE *rec) {
  (void)rec;
  emitr(root, O_PUSH, VG_EAX, VG_S32);
  emitrr(root, O_MOV, VG_EAX, VG_ESP, VG_S32);
  // 8 covers the saved EAX and the return address: with ESP at 0x1000 the push gives 0xFFC, and
  // 0x1004 is where ESP stands after the return.
  emitri(root, O_ADD, VG_EAX, 8, VG_S32);
  emitar(root, O_MOV, VG_TOMEM, A32(&root->sp_restore), VG_EAX, VG_S32);
  emitr(root, O_POP, VG_EAX, VG_S32);
  emit(root, O_RET);
}

// A pending parameter: {next, cell copy of the PARM_ operand, its flags}.
struct VGPARM {
  VGPARM *next;
  VGOPND *op;
  word mods;
};
static_assert(sizeof(VGPARM) == 12);

void vvgparm(VGROOT *root, VGICODE *rec) {
  VGPARM *p = root->parmpool ? (VGPARM *)vmalloc_handler(root->parmpool, sizeof(VGPARM), 0) : nullptr;
  VGOPND *c = p ? newop(root, root->cur[2]) : nullptr;
  if (!c) {
    if (p) vmfree_handler(root->parmpool, p, sizeof(VGPARM), 0);
    err(root, "no room left for the parameters of a call");
    return;
  }
  p->op = c;
  p->mods = rec->mods;
  // Linking at the front reverses the order: parameters a, b, c are pushed c, b, a, so a ends
  // lowest on the stack.
  p->next = qp<VGPARM>(qw(root->pendparms));
  root->pendparms = (word *)p;
}

// The most one parameter's push takes.
constexpr ptrdiff_t VG_PUSHROOM = 32;

void vvgpushem(VGROOT *root) {
  for (VGPARM *p = (VGPARM *)root->pendparms, *nx; p; p = nx) {
    nx = p->next;
    root->pendparms = (word *)nx;
    VGOPND *d = p->op;
    if (root->bufend - root->pos < VG_PUSHROOM) {
      err(root, "too many parameters for one call");
      return;
    }
    if (d->type == WG_DOUBLE) {
      // The high half goes first because the stack grows down, which leaves the double in normal
      // memory order.
      emito(root, O_PUSH, d, 4, VG_S32);
      emito(root, O_PUSH, d, 0, VG_S32);
      root->pushed += 8;
    } else if (d->type == WG_CHAR || d->type == WG_CHARV || d->type == WG_AREA) {
      if (p->mods & WGNODESC)
        emito(root, O_PUSH, d, 4, VG_S32);
      else
        padr(root, d, 0);
      root->pushed += 4;
    } else if (d->type == WG_SHORT && (p->mods & WGNOPROM)) {
      int r = fndr(root, rl_short, d);
      if (r >= 0) {
        emitr(root, O_PUSH, r, VG_S16);
        ulkr(root, r);
      } else {
        emito(root, O_PUSH, d, 0, VG_S16);
      }
      root->pushed += 2;
    } else {
      int r = fndr(root, rl_int, d);
      if (r >= 0) {
        emitr(root, O_PUSH, r, VG_S32);
        ulkr(root, r);
      } else {
        emito(root, O_PUSH, d, 0, VG_S32);
      }
      root->pushed += 4;
    }
    frop(root, d);
    vmfree_handler(root->parmpool, p, sizeof(VGPARM), 0);
  }
}

void vvgfunc(VGROOT *root, VGICODE *rec) {
  VGOPND *A = root->cur[0], *R = root->cur[2];
  vvgpushem(root);
  // Taken before the move is emitted, so excaddr points at this statement's code and vgstmt can
  // name it while the call runs.
  uint8_t *here = root->pos;
  emitei(root, O_MOV, 5, (int32_t)A32(&root->excaddr), (int32_t)A32(here), VG_S32);
  if (A->kind == VG_KIMM)
    emitbr(root, O_CALL, 0, qp<uint8_t>(A->value), 0);
  else
    emito(root, O_CALL, A, 0, VG_S32);
  if (root->pushed && !(rec->mods & WG_CALLEEPOPS)) emitri(root, O_ADD, VG_ESP, root->pushed, VG_S32);
  root->pushed = 0;
  // Register contents are forgotten before the result is recorded, or the result would be
  // forgotten too.
  rlclr(root, rl_all);
  if (R->attr & VG_AINUSE) rslt(root, R->type == WG_DOUBLE ? VG_FPTOP : VG_EAX);
}

// Called from generated code, whose stack keeps only 4-byte alignment.
extern "C" __attribute__((force_align_arg_pointer)) wrcode hgdelmiss(void) { return (wrcode)wtdelet(1, (wrcode)0x80006804u, 1); }
