// The free chain of a pool: its free runs, ordered by address, written into
// the free storage itself. The runs form a tree keyed by address (a treap
// whose priorities are a hash of the address), and every node keeps the
// largest run length of its subtree, so that the first fit by address is
// found in logarithmic time and stays exactly the run a linear walk of the
// address-ordered chain would give.
//
// A node: word 0 lower runs, word 1 higher runs, word 2 length with the
// known-zero mark in bit 1 (lengths are multiples of 4), word 3 the largest
// length in the subtree. A 12-byte run has no room for word 3; its subtree
// maximum is worked out from its children.
#include "vm.h"
#include "options.h"

namespace {

enum : uint32_t { LENMASK = ~3u, HDR = 16 };

struct node {
  word l, r, lf, mx;
};

inline node *N(word w) { return qp<node>(w); }
inline uint32_t len(const node *n) { return n->lf & LENMASK; }
inline uint32_t kz(const node *n) { return n->lf & VM_KNOWNZERO; }
inline uint32_t hdr(uint32_t l) { return l >= HDR ? (uint32_t)HDR : (uint32_t)VM_CHAINMIN; }

inline uint32_t prio(word a) {
  uint32_t x = a;
  x ^= x >> 16; x *= 0x7feb352du;
  x ^= x >> 15; x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

uint32_t nmax_small(word w);

inline uint32_t nmax(word w) {
  if (!w) return 0;
  node *n = N(w);
  return len(n) >= HDR ? n->mx : nmax_small(w);
}

// A 12-byte run keeps no maximum of its own.
uint32_t nmax_small(word w) {
  node *n = N(w);
  uint32_t a = nmax(n->l), b = nmax(n->r), l = len(n);
  uint32_t m = a > b ? a : b;
  return m > l ? m : l;
}

inline void fix(word w) {
  node *n = N(w);
  uint32_t l = len(n);
  if (l < HDR) return;
  uint32_t a = nmax(n->l), b = nmax(n->r);
  uint32_t m = a > b ? a : b;
  n->mx = m > l ? m : l;
}

// Runs below key go to *a, the others to *b.
void split(word t, word key, word *a, word *b) {
  if (!t) { *a = *b = 0; return; }
  node *n = N(t);
  if (t < key) {
    split(n->r, key, &n->r, b);
    *a = t;
  } else {
    split(n->l, key, a, &n->l);
    *b = t;
  }
  fix(t);
}

word join(word a, word b) {
  if (!a) return b;
  if (!b) return a;
  if (prio(a) > prio(b)) {
    N(a)->r = join(N(a)->r, b);
    fix(a);
    return a;
  }
  N(b)->l = join(a, N(b)->l);
  fix(b);
  return b;
}

word insert(word t, word x) {
  if (!t) return x;
  if (prio(x) > prio(t)) {
    split(t, x, &N(x)->l, &N(x)->r);
    fix(x);
    return x;
  }
  if (x < t) N(t)->l = insert(N(t)->l, x);
  else N(t)->r = insert(N(t)->r, x);
  fix(t);
  return t;
}

word erase(word t, word key) {
  if (!t) return 0;
  if (t == key) return join(N(t)->l, N(t)->r);
  if (key < t) N(t)->l = erase(N(t)->l, key);
  else N(t)->r = erase(N(t)->r, key);
  fix(t);
  return t;
}

// New length and mark of a node whose address stays.
void setlen(word t, word key, uint32_t lf) {
  if (t == key) {
    N(t)->lf = lf;
  } else if (key < t) {
    setlen(N(t)->l, key, lf);
  } else {
    setlen(N(t)->r, key, lf);
  }
  fix(t);
}

word newnode(word a, uint32_t l, uint32_t flags) {
  VM_UNPOISON(qp<void>(a), hdr(l));
  node *n = N(a);
  n->l = n->r = 0;
  n->lf = l | (flags & VM_KNOWNZERO);
  if (l >= HDR) n->mx = l;
  return a;
}

// The last run below a and the first run at or above a.
void neighbours(word t, word a, word *pred, word *succ) {
  *pred = *succ = 0;
  while (t) {
    if (t < a) { *pred = t; t = N(t)->r; }
    else { *succ = t; t = N(t)->l; }
  }
}

word firstfit(word t, uint32_t n) {
  if (nmax(t) < n) return 0;
  while (t) {
    node *x = N(t);
    if (nmax(x->l) >= n) t = x->l;
    else if (len(x) >= n) return t;
    else t = x->r;
  }
  return 0;
}

// Inserts a run that overlaps nothing, coalescing with its neighbours.
void put(word *chain, word a, uint32_t l, uint32_t flags, word p, word s) {
  uint32_t fz = flags & VM_KNOWNZERO;
  bool jp = p && p + len(N(p)) == a;
  bool js = s && a + l == s;
  if (jp && js) {
    uint32_t sl = len(N(s)), sz = kz(N(s));
    uint32_t z = kz(N(p)) & fz & sz;
    *chain = erase(*chain, s);
    if (z) memset(qp<void>(s), 0, hdr(sl));  // the absorbed header inside a zero run
    setlen(*chain, p, (len(N(p)) + l + sl) | z);
    VM_POISON(qp<void>(a), l + sl);
  } else if (jp) {
    uint32_t z = kz(N(p)) & fz;
    setlen(*chain, p, (len(N(p)) + l) | z);
    VM_POISON(qp<void>(a), l);
  } else if (js) {
    uint32_t sl = len(N(s)), sz = kz(N(s));
    uint32_t z = fz & sz;
    *chain = erase(*chain, s);
    if (z) memset(qp<void>(s), 0, hdr(sl));
    *chain = insert(*chain, newnode(a, l + sl, z));
    VM_POISON(qp<void>(a + hdr(l + sl)), l + sl - hdr(l + sl));
  } else {
    if (l < VM_CHAINMIN) return;  // too short to hold a run
    *chain = insert(*chain, newnode(a, l, fz));
    VM_POISON(qp<void>(a + hdr(l)), l - hdr(l));
  }
}

uint32_t walk_bytes(word t, uint32_t *count) {
  if (!t) return 0;
  (*count)++;
  return len(N(t)) + walk_bytes(N(t)->l, count) + walk_bytes(N(t)->r, count);
}

bool walk_check(word t, word lo, word hi, word *last_end) {
  if (!t) return true;
  node *n = N(t);
  if (t < lo || t >= hi) return false;
  if (!walk_check(n->l, lo, t, last_end)) return false;
  if (*last_end && t <= *last_end) return false;  // touching or overlapping runs
  *last_end = t + len(n);
  if (len(n) >= HDR) {
    uint32_t a = nmax(n->l), b = nmax(n->r), l = len(n);
    uint32_t m = a > b ? a : b;
    if (n->mx != (m > l ? m : l)) return false;
  }
  return walk_check(n->r, t + 1, hi, last_end);
}

}  // namespace

// First fit with the path to it: links[i] is the word that points at the
// i-th node of the path, links[0] the chain word. Returns the depth, or -1
// when no run fits (or the path is deeper than the table).
enum { MAXPATH = 96 };
static int firstfit_path(word *chain, uint32_t n, word **links) {
  if (nmax(*chain) < n) return -1;
  int d = 0;
  links[0] = chain;
  for (;;) {
    word t = *links[d];
    node *x = N(t);
    if (nmax(x->l) >= n) {
      if (d + 1 >= MAXPATH) return -1;
      links[++d] = &x->l;
    } else if (len(x) >= n) {
      return d;
    } else {
      if (d + 1 >= MAXPATH) return -1;
      links[++d] = &x->r;
    }
  }
}

// Maxima along the path, from depth d up to the root.
static void fix_path(word **links, int d) {
  for (int i = d; i >= 0; i--)
    if (*links[i]) fix(*links[i]);
}

extern "C" void *vvmcget(word *chain, uint32_t length, uint32_t flags, uint32_t *leftover) {
  if (leftover) *leftover = 0;
  if (length < 4) length = 4;
  length = vm_round(length, 4);
  word *links[MAXPATH];
  int d = firstfit_path(chain, length, links);
  word a;
  if (d < 0) {
    a = firstfit(*chain, length);  // only when the path is unusually deep
    if (!a) return nullptr;
    d = -1;
  } else {
    a = *links[d];
  }
  node *x = N(a);
  uint32_t l = len(x), z = kz(x);
  word left = x->l, right = x->r;
  VM_UNPOISON(qp<void>(a), l);
  uint32_t rest = l - length, taken = length;
  if (rest >= VM_CHAINMIN && d >= 0) {
    // The rest keeps the run's place in the tree when its priority allows.
    word b = a + length;
    uint32_t pb = prio(b);
    bool fits = (d == 0 || pb <= prio(*links[d - 1])) && (!left || prio(left) <= pb) &&
                (!right || prio(right) <= pb);
    if (fits) {
      newnode(b, rest, z);
      N(b)->l = left;
      N(b)->r = right;
      *links[d] = b;
      fix_path(links, d);
    } else {
      *links[d] = join(left, right);
      fix_path(links, d);
      *chain = insert(*chain, newnode(b, rest, z));
    }
    VM_POISON(qp<void>(b + hdr(rest)), rest - hdr(rest));
  } else {
    if (d >= 0) {
      *links[d] = join(left, right);
      fix_path(links, d);
    } else {
      *chain = erase(*chain, a);
    }
    if (rest >= VM_CHAINMIN) {
      *chain = insert(*chain, newnode(a + length, rest, z));
      VM_POISON(qp<void>(a + length + hdr(rest)), rest - hdr(rest));
    } else if (rest) {
      if (!leftover) {
        *chain = insert(*chain, newnode(a, l, z));
        wynever(VM_ENEVER, "vvmcget", "Unexpected remainder too small for free chain");
      }
      *leftover = rest;
      taken = l;
    }
  }
  if (flags & WM_ZERO) {
    if (z) memset(qp<void>(a), 0, hdr(l) < taken ? hdr(l) : taken);
    else memset(qp<void>(a), 0, taken);
  }
  return qp<void>(a);
}

extern "C" void vvmcput(word *chain, void *addr, uint32_t length, uint32_t flags) {
  word a = qw(addr);
  if (!a || length == 0) return;
  word p, s;
  neighbours(*chain, a, &p, &s);
  put(chain, a, length, flags, p, s);
}

// The checked insert used by frees: the run must start in one of the pool's
// puddles and may touch, but never overlap, the free runs around it.
extern "C" void vvmcfre(WMPOOL *pool, void *addr, uint32_t length, uint32_t flags) {
  if (pool->debug) {
    vvmcput(&pool->chain, addr, length, 0);
    return;
  }
  word a = qw(addr);
  if (!vm_in_puddle(pool, a)) {
    vm_punlock(pool);
    vm_badfree(pool, VM_MSG_NOTINPOOL);
    vm_plock(pool);
    return;
  }
  word p, s;
  neighbours(pool->chain, a, &p, &s);
  if ((p && a < p + len(N(p))) || (s && (uint64_t)a + length > s)) {
    vm_punlock(pool);
    vm_badfree(pool, VM_MSG_OVERLAP);
    vm_plock(pool);
    return;
  }
  put(&pool->chain, a, length, 0, p, s);
}

extern "C" uint32_t vm_chain_bytes(word chain) {
  uint32_t c = 0;
  return walk_bytes(chain, &c);
}

extern "C" uint32_t vm_chain_count(word chain) {
  uint32_t c = 0;
  walk_bytes(chain, &c);
  return c;
}

extern "C" bool vm_chain_check(word chain) {
  word last = 0;
  return walk_check(chain, 1, 0xFFFFFFFFu, &last);
}

namespace {
// Threads the runs of a tree in address order through word 1, lowest first.
void flatten(word t, word *head, word *tail) {
  if (!t) return;
  word l = N(t)->l, r = N(t)->r;
  flatten(l, head, tail);
  N(t)->r = 0;
  if (*tail) N(*tail)->r = t; else *head = t;
  *tail = t;
  flatten(r, head, tail);
}
}  // namespace

// Takes every run of at most max bytes off the chain, lowest address first,
// and hands each to the routine.
extern "C" void vm_chain_take_small(word *chain, uint32_t max,
                                    void (*take)(void *ctx, word a, uint32_t l), void *ctx) {
  word head = 0, tail = 0;
  flatten(*chain, &head, &tail);
  *chain = 0;
  for (word t = head; t;) {
    word nx = N(t)->r;
    uint32_t l = len(N(t)), z = kz(N(t));
    if (l <= max) {
      VM_UNPOISON(qp<void>(t), l);
      take(ctx, t, l);
    } else {
      *chain = insert(*chain, newnode(t, l, z));
    }
    t = nx;
  }
}
