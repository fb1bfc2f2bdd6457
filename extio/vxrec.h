// Internal helpers of the record services: the FCB accessor, the FCB words
// they read and the position token's fields (not part of the subsystem's
// interface).
#pragma once
#include "vxint.h"

// The device methods the record services call.
typedef int (*vxr_read_fn)(void *fcb, void **record, int32_t *len, uint8_t *cc);
typedef int (*vxr_write_fn)(void *fcb, const void *record, int32_t len, int32_t cc);
typedef int (*vxr_note_fn)(void *fcb, VX_POSTOK *token);
typedef int (*vxr_point_fn)(void *fcb, const VX_POSTOK *token);
typedef int (*vxr_flush_fn)(void *fcb);

// The words beyond the carriage strings that the record services read:
// LRECL in bytes, the access-method vector and the device methods.
struct VXR_WORDS {
  int32_t lreclb;
  VX_AMVEC amvec;
  vxr_read_fn read;
  vxr_write_fn write;
  vxr_note_fn note;
  vxr_point_fn point;
  vxr_flush_fn flush;
};
static inline VXR_WORDS *vxr_words(VX_FCB *f) { return (VXR_WORDS *)(f + 1); }
inline constexpr size_t VXR_FCB_BYTES = sizeof(VX_FCB) + sizeof(VXR_WORDS);

// The open file behind a handle ("VX_FCB"); null for anything else.
static inline VX_FCB *vxr_fcb(const void *p) {
  if (!p) return nullptr;
  const char *eye = (const char *)p + offsetof(VX_FCB, eye);
  return qel_eye_is(eye, "VX_FCB\0", 8) ? (VX_FCB *)p : nullptr;
}
static inline int32_t &vxr_lreclb(VX_FCB *f) { return vxr_words(f)->lreclb; }
static inline VX_AMVEC *vxr_amvec(VX_FCB *f) { return &vxr_words(f)->amvec; }
static inline vxr_read_fn vxr_devread(VX_FCB *f) { return vxr_words(f)->read; }
static inline vxr_write_fn vxr_devwrite(VX_FCB *f) { return vxr_words(f)->write; }
static inline vxr_note_fn vxr_devnote(VX_FCB *f) { return vxr_words(f)->note; }
static inline vxr_point_fn vxr_devpoint(VX_FCB *f) { return vxr_words(f)->point; }
static inline vxr_flush_fn vxr_devflush(VX_FCB *f) { return vxr_words(f)->flush; }
static inline void vxr_setmethods(VX_FCB *f, vxr_read_fn r, vxr_write_fn w, vxr_note_fn n,
                                  vxr_point_fn p, vxr_flush_fn fl) {
  VXR_WORDS *x = vxr_words(f);
  x->read = r, x->write = w, x->note = n, x->point = p, x->flush = fl;
}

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
