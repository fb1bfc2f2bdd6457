// The read engines of buffered disk files and their fast-path twins:
// variable records (vx_read_var), print records with carriage codes
// (vx_read_prmod), fixed records (vx_read_fixed) and binary pieces
// (vx_read_bin). Each returns the record's address inside the block buffer.
// On first use through the access-method vector an engine puts its twin in
// the vector's read entry.
#include "vx_eng.h"

using namespace vxe;

namespace vxe {

// Makes at least `want` bytes available unless the file ends first. Answers
// 0 (bytes are available, or the file ended with some held), 1 when the
// file is exhausted with nothing held, else an error code.
static int fill(VX_FCB *f, const Src &b, int32_t want) {
  if (f->bufcount >= want) return 0;
  if (f->bufcount > 0 && f->bufoff != 0) memmove(b.buf, b.buf + f->bufoff, (size_t)f->bufcount);
  if (f->bufcount <= 0) f->bufcount = 0;
  f->bufoff = 0;
  while (f->bufcount < want && !(f->state & S_EOF)) {
    int32_t got = 0;
    int32_t ask = b.readlen > 0 ? b.readlen : b.cap - f->bufcount;
    int st = hread(f, b.buf + f->bufcount, ask, &got);
    if (st == 0 || st == HX_SSHORT) f->bufcount += got;
    else if (st == HX_SEOF) f->state |= S_EOF;
    else return (int)WXEIOERR;
  }
  return f->bufcount == 0 ? 1 : 0;
}

static void consume(VX_FCB *f, int32_t n) {
  f->bufoff += n, f->bufcount -= n, f->position += n;
}

// End of the current file: the next one of a concatenation, or 2049.
static int at_end(VX_FCB *f, uint8_t **rec, int32_t *len) {
  *rec = nullptr, *len = 0;
  return vx_handle_concatenation(f);
}

static int nothing(uint8_t **rec, int32_t *len, int rc) {
  *rec = nullptr, *len = 0;
  return rc;
}

// Variable and print records: the same rules for buffered and unbuffered
// files. In CRLF mode the line end is LF; a carriage return is data unless
// it stands right before the LF that ends the record.
static int read_var(VX_FCB *f, const Src &b, uint8_t **rec, int32_t *len, bool print, uint8_t *cc) {
  if ((f->state & S_EOF) && f->bufcount == 0) return at_end(f, rec, len);
  if (f->state & S_TRUNC) {
    int rc = eng_trunc(f, b);
    if (rc != 0) return nothing(rec, len, rc);
    if ((f->state & S_EOF) && f->bufcount == 0) return at_end(f, rec, len);
  }
  if (print && cc) *cc = (uint8_t)f->pendcc;
  int32_t lrecl = f->lreclb;
  int rc = fill(f, b, lrecl + f->termres);
  if (rc == 1) return at_end(f, rec, len);
  if (rc != 0) return nothing(rec, len, rc);
  int bom = bom_at(f, b.buf + f->bufoff, f->bufcount);
  if (bom) {
    consume(f, bom);
    rc = fill(f, b, lrecl + f->termres);
    if (rc == 1) return at_end(f, rec, len);
    if (rc != 0) return nothing(rec, len, rc);
  }
  uint8_t *p = b.buf + f->bufoff;
  int32_t avail = f->bufcount;
  if (print && f->pendcc == 0 && in_at(f, 1, p, avail)) {
    consume(f, f->inbound[1].len);
    if (cc) *cc = VX_CC_NEWPAGE;
    p = b.buf + f->bufoff, avail = f->bufcount;
  }
  int32_t w = f->inbound[0].len > 0 ? f->inbound[0].len : 1;
  int32_t lim = lrecl < avail ? lrecl : avail;
  int32_t i = 0;
  int kind = -1;  // 0 line end, 1 form feed, 2 carriage return
  auto test = [&](int32_t at) {
    int32_t n = avail - at;
    if (in_at(f, 0, p + at, n)) return 0;
    if (print && in_at(f, 1, p + at, n)) return 1;
    if (print && in_at(f, 2, p + at, n)) return 2;
    return -1;
  };
  if (!print && f->inbound[0].len > 0) {
    // Only the line end ends a variable record: find its first byte with
    // memchr, then the whole string at a character boundary.
    const uint8_t c0 = f->inbound[0].text[0];
    i = lim;
    for (int32_t at = 0; at < lim;) {
      const uint8_t *q = (const uint8_t *)memchr(p + at, c0, (size_t)(lim - at));
      if (!q) break;
      int32_t j = (int32_t)(q - p);
      if (j % w == 0 && in_at(f, 0, p + j, avail - j)) {
        i = j, kind = 0;
        break;
      }
      at = j + 1;
    }
  } else {
    for (; i < lim; i += w)
      if ((kind = test(i)) >= 0) break;
    if (i > lim) i = lim;
  }
  int32_t extra = 0;  // a carriage return consumed with the line end, not part of the record
  if (kind < 0 && i == lrecl && i < avail) {
    kind = test(i);
    if (kind < 0 && !print && crlf(f) && in_at(f, 2, p + i, avail - i) &&
        in_at(f, 0, p + i + f->inbound[2].len, avail - i - f->inbound[2].len)) {
      extra = f->inbound[2].len;
      kind = 0;
    }
  }
  *rec = p;
  if (kind < 0) {
    *len = i;
    consume(f, i);
    if (i != avail || !(f->state & S_EOF)) {
      f->state |= S_TRUNC;
      return ST_TRUNC;
    }
    return 0;
  }
  int32_t reclen = i;
  int32_t used = i + extra + f->inbound[kind].len;
  if (!print) {
    const VX_CCSTR &cr = f->inbound[2];
    if (crlf(f) && extra == 0 && cr.len > 0 && reclen >= cr.len &&
        memcmp(p + reclen - cr.len, cr.text, (size_t)cr.len) == 0)
      reclen -= cr.len;
  } else {
    f->pendcc = kind == 1 ? VX_CC_NEWPAGE : kind == 2 ? VX_CC_CR : 0;
    if (kind == 2 && crlf(f) && in_at(f, 0, p + used, avail - used)) {
      used += f->inbound[0].len;
      f->pendcc = 0;
    }
  }
  *len = reclen;
  consume(f, used);
  return 0;
}

// Fixed records and binary pieces: a byte-order mark is passed over only at
// the start of a file.
static int read_fixed(VX_FCB *f, const Src &b, uint8_t **rec, int32_t *len, int32_t want) {
  if ((f->state & S_EOF) && f->bufcount == 0) return at_end(f, rec, len);
  bool start = f->position == 0;
  int rc = fill(f, b, want);
  if (rc == 1) return at_end(f, rec, len);
  if (rc != 0) return nothing(rec, len, rc);
  if (start) {
    int bom = bom_at(f, b.buf + f->bufoff, f->bufcount);
    if (bom) {
      consume(f, bom);
      rc = fill(f, b, want);
      if (rc == 1) return at_end(f, rec, len);
      if (rc != 0) return nothing(rec, len, rc);
    }
  }
  int32_t n = want < f->bufcount ? want : f->bufcount;
  *rec = b.buf + f->bufoff;
  *len = n;
  consume(f, n);
  return 0;
}

int eng_read(VX_FCB *f, const Src &b, int fmt, uint8_t **rec, int32_t *len, uint8_t *cc) {
  switch (fmt) {
  case FMT_V: return read_var(f, b, rec, len, false, cc);
  case FMT_P: return read_var(f, b, rec, len, true, cc);
  case FMT_F: return read_fixed(f, b, rec, len, f->lreclb);
  default:
    if (*len > f->lreclb || *len < 0) return nothing(rec, len, (int)WXEBDDLN);
    return read_fixed(f, b, rec, len, *len);
  }
}

}  // namespace vxe

namespace {

enum { AM_READ = 1 };

inline Src block(VX_FCB *f) { return Src{f->block, f->bufsize, f->blksize}; }

template <class Fn> void swap_in(VX_FCB *f, Fn twin) {
  if (f->amvec.fcb) f->amvec.rtn[0] = (void *)twin;
}

}  // namespace

extern "C" int vx_fpread_var(VX_FCB *f, uint8_t **rec, int32_t *len, uint8_t *cc) {
  return eng_read(f, block(f), FMT_V, rec, len, cc);
}
extern "C" int vx_read_var(VX_FCB *f, uint8_t **rec, int32_t *len, uint8_t *cc) {
  swap_in(f, vx_fpread_var);
  return eng_read(f, block(f), FMT_V, rec, len, cc);
}
extern "C" int vx_fpread_prmod(VX_FCB *f, uint8_t **rec, int32_t *len, uint8_t *cc) {
  return eng_read(f, block(f), FMT_P, rec, len, cc);
}
extern "C" int vx_read_prmod(VX_FCB *f, uint8_t **rec, int32_t *len, uint8_t *cc) {
  swap_in(f, vx_fpread_prmod);
  return eng_read(f, block(f), FMT_P, rec, len, cc);
}
extern "C" int vx_fpread_fixed(VX_FCB *f, uint8_t **rec, int32_t *len, uint8_t *cc) {
  *len = f->lreclb;
  return eng_read(f, block(f), FMT_F, rec, len, cc);
}
extern "C" int vx_read_fixed(VX_FCB *f, uint8_t **rec, int32_t *len, uint8_t *cc) {
  swap_in(f, vx_fpread_fixed);
  return eng_read(f, block(f), FMT_F, rec, len, cc);
}
extern "C" int vx_fpread_bin(VX_FCB *f, uint8_t **rec, int32_t *len, uint8_t *cc) {
  return eng_read(f, block(f), FMT_N, rec, len, cc);
}
extern "C" int vx_read_bin(VX_FCB *f, uint8_t **rec, int32_t *len, uint8_t *cc) {
  swap_in(f, vx_fpread_bin);
  return eng_read(f, block(f), FMT_N, rec, len, cc);
}
