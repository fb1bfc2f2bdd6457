// The member's age list: all its buffer blocks from the head (reused first)
// to the tail, with the first-page mark (buffers ahead of it are free) and
// the insert mark (where the next page read at random goes). Lookups do not
// move a buffer: reuse follows the order in which pages came in.
#include "vcbuf.h"

namespace {
void need(WCBC *b, const char *op) {
  if (!b) wynever(WCEBDPTR, op, "BCB pointer NULL.");
}
// Moves the head when needed but neither mark; callers set those, and b must already be off the
// list.
void before(WCPF *pf, WCBC *pos, WCBC *b) {
  b->agenext = pos;
  b->ageprev = pos->ageprev;
  if (pos->ageprev) pos->ageprev->agenext = b; else pf->agehead = b;
  pos->ageprev = b;
}
void after(WCPF *pf, WCBC *pos, WCBC *b) {
  b->ageprev = pos;
  b->agenext = pos->agenext;
  if (pos->agenext) pos->agenext->ageprev = b; else pf->agetail = b;
  pos->agenext = b;
}
void append(WCPF *pf, WCBC *b) {
  if (pf->agetail) after(pf, pf->agetail, b);
  else pf->agehead = pf->agetail = b;
}
void only(WCPF *pf, WCBC *b) {
  b->agenext = b->ageprev = nullptr;
  pf->agehead = pf->agetail = pf->agefirst = pf->ageins = b;
}
}  // namespace

void vc_age_unlink(WCPF *pf, WCBC *b) {
  // A block without neighbours that is not the head is on no list, so fresh blocks may pass
  // through here.
  if (pf->agehead != b && !b->agenext && !b->ageprev) return;
  if (pf->agehead == b && !b->agenext) {
    pf->agehead = pf->agefirst = pf->ageins = pf->agetail = nullptr;
  } else {
    if (b->ageprev) b->ageprev->agenext = b->agenext; else pf->agehead = b->agenext;
    if (b->agenext) b->agenext->ageprev = b->ageprev; else pf->agetail = b->ageprev;
    // The marks leave a departing block in opposite directions: with A B C and both marks on B,
    // the first-page mark goes to C and the insert mark to A. A departing head leaves the insert
    // mark null.
    if (pf->agefirst == b) pf->agefirst = b->agenext;
    if (pf->ageins == b) pf->ageins = b->ageprev;
  }
  b->agenext = b->ageprev = nullptr;
}

void vc_age_new(WCPF *pf, WCBC *b) {
  if (!pf->agehead) {
    only(pf, b);
    // The lone block is empty, so there is no first page; the insert mark stays on it and the next
    // random page goes behind it.
    pf->agefirst = nullptr;
    return;
  }
  before(pf, pf->agehead, b);
  if (!pf->ageins) pf->ageins = pf->agefirst;
}

void vc_age_rand(WCPF *pf, WCBC *b) {
  vc_age_unlink(pf, b);
  if (!pf->agehead) return only(pf, b);
  if (!pf->ageins) {
    if (pf->agefirst) before(pf, pf->agefirst, b); else append(pf, b);
    pf->agefirst = pf->ageins = b;
  } else if (pf->ageins == pf->agetail) {
    append(pf, b);
    pf->ageins = b;
    if (!pf->agefirst) pf->agefirst = b;
  } else {
    // A first-page mark right behind the insert mark moves to the new page: F P, with the insert
    // mark on F, turns into F b P with both marks on b.
    if (pf->agefirst == pf->ageins->agenext) pf->agefirst = b;
    after(pf, pf->ageins, b);
    pf->ageins = b;
  }
}

extern "C" void WCUNLINK(WCPF *pf, WCBC *b) {
  need(b, "WCUNLINK");
  vc_age_unlink(pf, b);
}

extern "C" void WCAGENEW(WCPF *pf, WCBC *b) {
  need(b, "WCAGENEW");
  vc_age_new(pf, b);
}

extern "C" void WCAGERAND(WCPF *pf, WCBC *b) {
  need(b, "WCAGERAND");
  vc_age_rand(pf, b);
}

extern "C" void WCAGESEQCLEAN(WCPF *pf, WCBC *b) {
  need(b, "WCAGESEQCLEAN");
  vc_age_unlink(pf, b);
  if (!pf->agehead) return only(pf, b);
  if (pf->agefirst) {
    // An insert mark just ahead of the first page moves along to b; otherwise the next random page
    // would land ahead of b.
    if (pf->ageins && pf->ageins->agenext == pf->agefirst) pf->ageins = b;
    before(pf, pf->agefirst, b);
    pf->agefirst = b;
  } else {
    append(pf, b);
    pf->agefirst = pf->ageins = b;
  }
}

extern "C" void WCAGELAR(WCPF *pf, WCBC *b) {
  need(b, "WCAGELAR");
  vc_age_unlink(pf, b);
  b->pin++;
  if (!pf->agehead) {
    only(pf, b);
    // With no insert mark the next random page goes ahead of this block, which so stays at the
    // tail.
    pf->ageins = nullptr;
    return;
  }
  append(pf, b);
  if (!pf->agefirst) pf->agefirst = b;
}
