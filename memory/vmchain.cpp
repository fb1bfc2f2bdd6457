// The free chain of a pool: its free runs, ordered by address, written into
// the free storage itself. The runs form a tree keyed by address (a treap
// whose priorities are a hash of the address at which a run ends), and every
// node keeps the largest run length of its subtree, so that the first fit by
// address is found in logarithmic time and stays exactly the run a linear
// walk of the address-ordered chain would give. Keying the priority on the
// end means that the rest of a split run, and a freed run that absorbs the
// run after it, take over the old node's place in the tree unchanged.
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

inline uint32_t hash(word a) {
  uint32_t x = a;
  x ^= x >> 16; x *= 0x7feb352du;
  x ^= x >> 15; x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// The priority of a run: a hash of its end, distinct for disjoint runs.
inline uint32_t prio(word t) { return hash(t + len(N(t))); }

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

// Inserts node x (no children yet): down to the place its priority gives it,
// raising the maxima on the way, then the subtree there is split around it.
void insert(word *chain, word x) {
  uint32_t px = prio(x), l = len(N(x));
  word *link = chain;
  while (word t = *link) {
    node *n = N(t);
    if (prio(t) < px) break;
    if (len(n) >= HDR && n->mx < l) n->mx = l;
    link = x < t ? &n->l : &n->r;
  }
  split(*link, x, &N(x)->l, &N(x)->r);
  fix(x);
  *link = x;
}

word erase(word t, word key) {
  if (!t) return 0;
  if (t == key) return join(N(t)->l, N(t)->r);
  if (key < t) N(t)->l = erase(N(t)->l, key);
  else N(t)->r = erase(N(t)->r, key);
  fix(t);
  return t;
}

// Poisons the body of run r of length m from address from on, never its
// header: a run that grows by absorbing the storage behind it may have moved
// its header's last word into that storage.
inline void poison_tail(word r, uint32_t m, word from) {
  word start = r + hdr(m);
  if (from < start) from = start;
  if (from < r + m) VM_POISON(qp<void>(from), r + m - from);
}

word newnode(word a, uint32_t l, uint32_t flags) {
  VM_UNPOISON(qp<void>(a), hdr(l));
  node *n = N(a);
  n->l = n->r = 0;
  n->lf = l | (flags & VM_KNOWNZERO);
  if (l >= HDR) n->mx = l;
  return a;
}

// A path from the root: links[i] is the word that points at the i-th node
// of the path, links[0] the chain word.
enum { MAXPATH = 96 };

// Maxima along a path after the subtree at depth d changed; om is the
// largest run the subtree held before. Going up, a node is worked out again
// only while the changed subtree held its largest run.
void refix(word **links, int d, uint32_t om) {
  if (d < 0) return;
  word t = *links[d];
  uint32_t nm = 0;
  if (t) {
    fix(t);
    nm = nmax(t);
  }
  for (int i = d - 1; i >= 0 && nm != om; i--) {
    node *n = N(*links[i]);
    uint32_t l = len(n);
    word other = links[i + 1] == &n->l ? n->r : n->l;
    if (l >= HDR) {
      uint32_t mo = n->mx;
      if (mo > om) return;  // its largest run lies elsewhere
      uint32_t m = nmax(other);
      if (m < l) m = l;
      if (m < nm) m = nm;
      n->mx = m;
      om = mo;
      nm = m;
    } else {
      uint32_t m = nmax(other);
      if (m < l) m = l;
      om = om > m ? om : m;
      nm = nm > m ? nm : m;
    }
  }
}

// Maxima along a path, from depth d up to the root, after a run of l bytes
// joined the subtree at depth d + 1.
void raise_path(word **links, int d, uint32_t l) {
  for (int i = d; i >= 0; i--) {
    node *n = N(*links[i]);
    if (len(n) < HDR) continue;
    if (n->mx >= l) return;
    n->mx = l;
  }
}

// The last run below a and the first run at or above a, with the path that
// reaches them: *ip and *is are their depths (-1 when there is none). The
// depth of the path, or -1 when it is deeper than the table.
int neighbours(word *chain, word a, word *pred, word *succ, word **links, int *ip, int *is) {
  *pred = *succ = 0;
  *ip = *is = -1;
  links[0] = chain;
  for (int d = 0;; d++) {
    word t = *links[d];
    if (!t) return d;
    if (d + 1 >= MAXPATH) return -1;
    node *n = N(t);
    if (t < a) { *pred = t; *ip = d; links[d + 1] = &n->r; }
    else { *succ = t; *is = d; links[d + 1] = &n->l; }
  }
}

// The same without a path.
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

// Inserts a run that overlaps nothing, coalescing with its neighbours; the
// tree is worked on by key, without a path.
void put_bykey(word *chain, word a, uint32_t l, uint32_t fz, word p, word s) {
  bool jp = p && p + len(N(p)) == a;
  bool js = s && a + l == s;
  if (jp && js) {
    uint32_t sl = len(N(s)), sz = kz(N(s)), pl = len(N(p));
    uint32_t z = kz(N(p)) & fz & sz;
    *chain = erase(*chain, s);
    *chain = erase(*chain, p);
    if (z) memset(qp<void>(s), 0, hdr(sl));  // the absorbed header inside a zero run
    insert(chain, newnode(p, pl + l + sl, z));
    poison_tail(p, pl + l + sl, a);
  } else if (jp) {
    uint32_t z = kz(N(p)) & fz, pl = len(N(p));
    *chain = erase(*chain, p);
    insert(chain, newnode(p, pl + l, z));
    poison_tail(p, pl + l, a);
  } else if (js) {
    uint32_t sl = len(N(s)), sz = kz(N(s));
    uint32_t z = fz & sz;
    *chain = erase(*chain, s);
    if (z) memset(qp<void>(s), 0, hdr(sl));
    insert(chain, newnode(a, l + sl, z));
    VM_POISON(qp<void>(a + hdr(l + sl)), l + sl - hdr(l + sl));
  } else {
    if (l < VM_CHAINMIN) return;  // too short to hold a run
    insert(chain, newnode(a, l, fz));
    VM_POISON(qp<void>(a + hdr(l)), l - hdr(l));
  }
}

// The same along the path neighbours() gave.
void put(word *chain, word a, uint32_t l, uint32_t fz, word p, word s, word **links, int ip,
         int is) {
  bool jp = p && p + len(N(p)) == a;
  bool js = s && a + l == s;
  if (jp && js) {
    // The joined run ends where s does: it takes s's place, p leaves the tree.
    uint32_t sl = len(N(s)), sz = kz(N(s)), pl = len(N(p));
    uint32_t z = kz(N(p)) & fz & sz;
    node *pn = N(p);
    uint32_t om = nmax(p);
    *links[ip] = join(pn->l, pn->r);
    refix(links, ip, om);
    word *sl_links[MAXPATH];
    sl_links[0] = chain;
    int d = 0;
    while (*sl_links[d] != s) {
      if (d + 1 >= MAXPATH) {
        *chain = erase(*chain, s);
        if (z) memset(qp<void>(s), 0, hdr(sl));
        insert(chain, newnode(p, pl + l + sl, z));
        poison_tail(p, pl + l + sl, a);
        return;
      }
      node *n = N(*sl_links[d]);
      sl_links[d + 1] = s < *sl_links[d] ? &n->l : &n->r;
      d++;
    }
    word sL = N(s)->l, sR = N(s)->r;
    if (z) memset(qp<void>(s), 0, hdr(sl));
    uint32_t m = pl + l + sl;
    pn->lf = m | z;
    pn->l = sL;
    pn->r = sR;
    fix(p);
    *sl_links[d] = p;
    raise_path(sl_links, d - 1, m);
    poison_tail(p, m, a);
  } else if (jp) {
    uint32_t z = kz(N(p)) & fz, m = len(N(p)) + l;
    node *pn = N(p);
    // The run's end moves: it stays in place only while its new priority
    // keeps the heap order with its parent and children.
    uint32_t np = hash(p + m);
    bool fits = (ip == 0 || prio(*links[ip - 1]) > np) && (!pn->l || prio(pn->l) < np) &&
                (!pn->r || prio(pn->r) < np);
    if (fits) {
      pn->lf = m | z;
      if (m >= HDR) {
        if (m - l < HDR) fix(p);
        else if (pn->mx < m) pn->mx = m;
      }
      raise_path(links, ip - 1, m);
    } else {
      uint32_t om = nmax(p);
      *links[ip] = join(pn->l, pn->r);
      refix(links, ip, om);
      insert(chain, newnode(p, m, z));
    }
    poison_tail(p, m, a);
  } else if (js) {
    uint32_t sl = len(N(s)), sz = kz(N(s));
    uint32_t z = fz & sz, m = l + sl;
    word sL = N(s)->l, sR = N(s)->r;
    if (z) memset(qp<void>(s), 0, hdr(sl));
    newnode(a, m, z);
    N(a)->l = sL;
    N(a)->r = sR;
    fix(a);
    *links[is] = a;
    raise_path(links, is - 1, m);
    VM_POISON(qp<void>(a + hdr(m)), m - hdr(m));
  } else {
    if (l < VM_CHAINMIN) return;  // too short to hold a run
    insert(chain, newnode(a, l, fz));
    VM_POISON(qp<void>(a + hdr(l)), l - hdr(l));
  }
}

void put_any(word *chain, word a, uint32_t l, uint32_t fz) {
  word *links[MAXPATH];
  word p, s;
  int ip, is;
  if (neighbours(chain, a, &p, &s, links, &ip, &is) < 0) {
    neighbours(*chain, a, &p, &s);
    put_bykey(chain, a, l, fz, p, s);
  } else {
    put(chain, a, l, fz, p, s, links, ip, is);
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

// First fit with the path to it. Returns the depth, or -1 when no run fits
// (or the path is deeper than the table).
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
  } else {
    a = *links[d];
  }
  node *x = N(a);
  uint32_t l = len(x), z = kz(x), om = nmax(a);
  word left = x->l, right = x->r;
  VM_UNPOISON(qp<void>(a), l);
  uint32_t rest = l - length, taken = length;
  if (rest >= VM_CHAINMIN) {
    // The rest ends where the run did: it keeps the run's place in the tree.
    word b = a + length;
    if (d >= 0) {
      newnode(b, rest, z);
      N(b)->l = left;
      N(b)->r = right;
      *links[d] = b;
      refix(links, d, om);
    } else {
      *chain = erase(*chain, a);
      insert(chain, newnode(b, rest, z));
    }
    VM_POISON(qp<void>(b + hdr(rest)), rest - hdr(rest));
  } else {
    if (d >= 0) {
      *links[d] = join(left, right);
      refix(links, d, om);
    } else {
      *chain = erase(*chain, a);
    }
    if (rest) {
      if (!leftover) {
        insert(chain, newnode(a, l, z));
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
  put_any(chain, a, length, flags & VM_KNOWNZERO);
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
  word *links[MAXPATH];
  word p, s;
  int ip, is;
  int depth = neighbours(&pool->chain, a, &p, &s, links, &ip, &is);
  if (depth < 0) neighbours(pool->chain, a, &p, &s);
  if ((p && a < p + len(N(p))) || (s && (uint64_t)a + length > s)) {
    vm_punlock(pool);
    vm_badfree(pool, VM_MSG_OVERLAP);
    vm_plock(pool);
    return;
  }
  if (depth < 0) put_bykey(&pool->chain, a, length, 0, p, s);
  else put(&pool->chain, a, length, 0, p, s, links, ip, is);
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
      insert(chain, newnode(t, l, z));
    }
    t = nx;
  }
}
