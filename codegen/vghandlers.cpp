// Handlers of the operations that make no code, of statement ids, of
// scalar moves, and of the operations this generator does not translate.
#include "vg.h"
#include <stdio.h>

void vvgnop(VGROOT *root, VGICODE *rec) { (void)root, (void)rec; }
void vvghostop(VGROOT *root, VGICODE *rec) { (void)root, (void)rec; }
void vvgnotused(VGROOT *root, VGICODE *rec) { (void)root, (void)rec; }

void vvgunbuilt(VGROOT *root, VGICODE *rec) {
  char text[80];
  snprintf(text, sizeof text, "operation%.9s is not supported by this code generator", opname[rec->op]);
  err(root, text);
}

// OPID_ and STMTID_: the statement entry {code position, id}.
void vvgopid(VGROOT *root, VGICODE *rec) {
  (void)rec;
  if (root->stmtcount >= root->icount + 2) {
    err(root, "statement table full");
    return;
  }
  VGSTMT *e = (VGSTMT *)(void *)root->mem + root->stmtcount++;
  e->addr = qw(root->pos);
  e->id = root->cur[2]->value;
  lastid = e->id;
}

static int scalar(uint16_t t) {
  return t == WG_PTR || t == WG_INT || t == WG_DOUBLE || t == WG_LABEL || t == WG_LONG || t == WG_BYTE ||
         t == WG_SHORT;
}

// MOV_ of a scalar: a double as its 8 bytes, a literal as an immediate
// store, anything else through a register.
void vvgmove(VGROOT *root, VGICODE *rec) {
  VGOPND *A = root->cur[0], *R = root->cur[2];
  if (!scalar(A->type)) {
    vvgunbuilt(root, rec);
    return;
  }
  if (R->kind != VG_KABS && R->kind != VG_KBASE) {
    err(root, "result operand without an address");
    return;
  }
  VGOPND *flagged = schr(root, VG_FLAGS, A);
  word cond = root->regs[VG_FLAGS].cond;
  if (A->type == WG_DOUBLE) {
    int r = selr(root, rl_byte);
    emitor(root, O_MOV, VG_TOREG, A, 0, r, VG_S32);
    emitor(root, O_MOV, VG_TOMEM, R, 0, r, VG_S32);
    emitor(root, O_MOV, VG_TOREG, A, 4, r, VG_S32);
    emitor(root, O_MOV, VG_TOMEM, R, 4, r, VG_S32);
    rclr(root, r);
    rslt(root, -2);
  } else if (A->kind == VG_KIMM) {
    emitoi(root, O_MOV, R, 0, (int32_t)A->value, vg_size(A->type));
    rslt(root, -2);
  } else {
    const int32_t *list = A->type == WG_BYTE ? rl_byte : A->type == WG_SHORT ? rl_short : rl_int;
    rslt(root, ldrl(root, list, A));
  }
  if (flagged && R->kind != VG_KBASE) {
    addr(root, VG_FLAGS, R);
    root->regs[VG_FLAGS].cond = cond;
  }
}
