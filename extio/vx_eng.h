// Internal helpers of the disk device and the record-format engines: the
// FCB's host and device slots, the access-method vector, byte-order marks
// and the error mapping of host write failures. Not part of the interface.
#pragma once
#include "vxint.h"
#include "util.h"

namespace vxe {

enum : word {
  S_EOF = VXS_EOF, S_TRUNC = VXS_SKIPREST, S_PRTAPP = VXS_PRTAPPEND, S_BOM = VXS_BOM,
  M_IN = 0x1u, M_OUT = 0x2u, M_APP = 0x4u, M_UPD = 0x8u, M_OUT2 = 0x40u, M_WRITES = 0x4Eu,
  M_NOTE = 0x20u, M_BUF = 0x80u, M_UNBUF = 0x100u, M_NOBOM = 0x1000000u,
  R_N = 0x02u, R_F = 0x08u, R_P = 0x10u, R_V = 0x20u,
};
enum : int { TERM_LF = 1, TERM_CR = 2, TERM_CRLF = 4 };
enum : int { ST_TRUNC = 4105, ST_CONCAT = 4099, ST_EOF = 2049, ST_BADCC = 4097 };

// Host slots (8 to 12) of the FCB method vector.
static inline int hread(VX_FCB *f, void *buf, int32_t len, int32_t *cnt) {
  void *p = buf;
  *cnt = 0;
  return f->hostm.read(f, &p, len, cnt);
}
static inline int hwrite(VX_FCB *f, const void *buf, int32_t len, int32_t *cnt) {
  *cnt = 0;
  return f->hostm.write(f, buf, len, cnt);
}
static inline int hseek(VX_FCB *f, int64_t off, int32_t whence, int64_t *pos) {
  return f->hostm.seek(f, off, whence, pos);
}

static inline bool writes(const VX_FCB *f) { return (f->omode & M_WRITES) != 0; }
static inline bool reads(const VX_FCB *f) { return (f->omode & (M_IN | M_UPD)) != 0; }
static inline bool crlf(const VX_FCB *f) { return (f->termcode & 0x1F) == TERM_CRLF; }

// Length of a byte-order mark of the file's encoding standing at p (n bytes
// there), else 0. Encoding 19 has one only in a double-byte session.
int bom_at(const VX_FCB *f, const uint8_t *p, int32_t n);
// Whether the opener gives the file's encoding a byte-order mark.
bool bom_encoding(const VX_FCB *f);
// The code of a failed host write: no space names the file.
int write_error(VX_FCB *f, int err);
// The inbound string k (0 line end, 1 form feed, 2 carriage return) at p,
// with n bytes there.
static inline bool in_at(const VX_FCB *f, int k, const uint8_t *p, int32_t n) {
  const VX_CCSTR &s = f->inbound[k];
  return s.len > 0 && s.len <= n && memcmp(p, s.text, (size_t)s.len) == 0;
}
static inline void put_token(VX_POSTOK *t, uint8_t tag, int64_t off) {
  t->tag = tag;
  memcpy(t->offset, &off, 8);
}
static inline void get_token(const VX_POSTOK *t, uint8_t *tag, int64_t *off) {
  *tag = t->tag;
  memcpy(off, t->offset, 8);
}

// The input buffer an engine reads through: the block buffer of a buffered
// file (each host read asks for BLKSIZE bytes) or the input record buffer of
// an unbuffered one (readlen 0: each host read fills the room left).
struct Src {
  uint8_t *buf;
  int32_t cap;
  int32_t readlen;
};
enum { FMT_V, FMT_P, FMT_F, FMT_N };
// One record by the rules of the format; the buffer offset and count of
// the FCB apply to the given buffer.
int eng_read(VX_FCB *f, const Src &b, int fmt, uint8_t **rec, int32_t *len, uint8_t *cc);
// Discards the rest of a cut record (flag 2).
int eng_trunc(VX_FCB *f, const Src &b);

}  // namespace vxe
