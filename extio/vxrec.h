// Internal helpers of the record services: the FCB accessor, the FCB words
// they read and the position token's fields (not part of the subsystem's
// interface).
#pragma once
#include "vxint.h"

// The open file behind a handle: an FCB of wxopen ("VX_FCB"), or a member
// of a directory ("VX_MCB") whose records come from its member record.
static inline VX_FCB *vxr_fcb(const void *p) { return vx_fcb(p); }
// A token made by the record services: tag 'x' and the 64-bit offset.
static inline void vxr_token_set(VX_POSTOK *t, int64_t off) {
  memset(t, 0, sizeof *t);
  t->tag = VX_TOK_TAG;
  memcpy(t->offset, &off, 8);
}
static inline int64_t vxr_token_offset(const VX_POSTOK *t) {
  int64_t off;
  memcpy(&off, t->offset, 8);
  return off;
}

// Members read by the message library until they are opened as FCBs: fixed
// records of one file (VX_MCB), positioned by byte offset.
int vxr_mcb_read(VX_MCB *m, void **record, int32_t *len);
int vxr_mcb_point(VX_MCB *m, const VX_POSTOK *token);
int vxr_mcb_r2pos(VX_MCB *m, int32_t record, VX_POSTOK *token);
