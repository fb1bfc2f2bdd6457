// The message queues' common parts: blocks of the private pool, queue ids
// and handles with their exact-value check, slot lists and the per-task
// block.
#include "whlocal.h"

void *wh_alloc(word len, word flags) {
  WHGCB *g = wh_gcb();
  if (!g || !g->pool) return nullptr;
  return g->pool->alloc(g->pool, len, flags);
}

void wh_free(void *p, word len) {
  WHGCB *g = wh_gcb();
  if (p && g && g->pool) g->pool->free(g->pool, p, len, 0);
}

namespace {

// A counter value with the marking bit kept: ids run through
// 0x10000000-0x1FFFFFFF, handles through 0x20000000-0x2FFFFFFF.
word next_value(word &counter, word base) {
  word v = counter++;
  if ((counter & 0xF0000000u) != base) counter = base;
  return v;
}

template <class T>
word take(T **tab, word &counter, word mask, word base, T *block) {
  for (int attempt = 0; attempt < WH_SLOTS; attempt++) {
    word v = next_value(counter, base);
    if (!tab[v & mask]) {
      tab[v & mask] = block;
      return v;
    }
  }
  return 0;
}

}  // namespace

word whgqid(WHQUEUE *q) {
  WHGCB *g = wh_gcb();
  word v = take(g->qtab, g->qcounter, g->qmask, 0x10000000u, q);
  if (v) q->id = v;
  return v;
}

WHQUEUE *whvqid(word id) {
  WHGCB *g = wh_gcb();
  if (!g || !(id & 0x10000000u)) return nullptr;
  WHQUEUE *q = g->qtab[id & g->qmask];
  return q && q->id == id ? q : nullptr;
}

void whrqid(word id, WHQUEUE *q) {
  WHGCB *g = wh_gcb();
  if (g && g->qtab[id & g->qmask] == q && q->id == id) g->qtab[id & g->qmask] = nullptr;
}

word whgqhnd(WHHANDLE *h) {
  WHGCB *g = wh_gcb();
  word v = take(g->htab, g->hcounter, g->hmask, 0x20000000u, h);
  if (v) h->value = v;
  return v;
}

WHHANDLE *whvqhnd(word value) {
  WHGCB *g = wh_gcb();
  if (!g || !(value & 0x20000000u)) return nullptr;
  WHHANDLE *h = g->htab[value & g->hmask];
  return h && h->value == value ? h : nullptr;
}

void whrqhnd(word value, WHHANDLE *h) {
  WHGCB *g = wh_gcb();
  if (g && g->htab[value & g->hmask] == h && h->value == value) g->htab[value & g->hmask] = nullptr;
}

int whslinit(WHSLIST *l, int cap) {
  l->v = static_cast<word *>(wh_alloc(word(cap) * 4));
  l->high = l->hint = 0;
  l->cap = l->v ? cap : 0;
  return l->v ? 0 : W_ENOMEM;
}

void whslfree(WHSLIST *l) {
  if (l->v) wh_free(l->v, word(l->cap) * 4);
  l->v = nullptr;
  l->cap = 0;
}

// The scan starts at the hint and wraps round, so that an entry freed
// below the hint is found again; a list with no empty entry is full.
int whahand(WHSLIST *l, word value) {
  for (int k = 0; k < l->cap; k++) {
    int i = (l->hint + k) % l->cap;
    if (l->v[i]) continue;
    l->v[i] = value;
    l->hint = i;
    if (l->high < i) l->high = i;
    return 0;
  }
  return W_ENOMEM;
}

void whrhand(WHSLIST *l, word value) {
  for (int i = 0; l->v && i <= l->high; i++)
    if (l->v[i] == value) {
      l->v[i] = 0;
      l->hint = i;
      return;
    }
}

WHTASK *whglcb(WTTCB *t) {
  if (!t) return nullptr;
  if (t->msganchor) return qp<WHTASK>(t->msganchor);
  auto *b = static_cast<WHTASK *>(wh_alloc(sizeof(WHTASK)));
  if (!b) return nullptr;
  if (whslinit(&b->handles, WH_TASKLIST) || whslinit(&b->queues, WH_TASKLIST)) {
    whslfree(&b->handles);
    whslfree(&b->queues);
    wh_free(b, sizeof *b);
    return nullptr;
  }
  // The allocation may have let the task end meanwhile.
  if (t->msganchor || t->delstage >= 4) {
    whslfree(&b->handles);
    whslfree(&b->queues);
    wh_free(b, sizeof *b);
    return t->msganchor ? qp<WHTASK>(t->msganchor) : nullptr;
  }
  t->msganchor = qw(b);
  return b;
}
