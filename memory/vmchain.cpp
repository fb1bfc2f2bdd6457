// The free chain of a pool: its free runs, ordered by address, written into
// the free storage itself. The runs form a red-black tree keyed by address,
// and every node keeps the largest run length of its subtree, so that the
// first fit by address is found in logarithmic time and stays exactly the run
// a linear walk of the address-ordered chain would give. The tree stays close
// to log2 of the number of runs deep, so a search or a free touches few nodes
// outside the cache. A run that keeps its neighbours (the rest of a split run,
// a run that absorbs the run after or before it) takes over the old node's
// place and colour unchanged.
//
// A node: word 0 lower runs, word 1 higher runs, word 2 length with the
// known-zero mark in bit 1 and the colour in bit 0 (lengths are multiples of
// 4), word 3 the largest length in the subtree. A 12-byte run has no room for
// word 3; its subtree maximum is worked out from its children.
#include "vm.h"
#include "options.h"

namespace {

enum : uint32_t { LENMASK = ~3u, RED = 1u, HDR = 16 };

struct node {
  word l, r, lf, mx;
};

inline node *N(word w) { return qp<node>(w); }
inline uint32_t len(const node *n) { return n->lf & LENMASK; }
inline uint32_t kz(const node *n) { return n->lf & VM_KNOWNZERO; }
inline uint32_t hdr(uint32_t l) { return l >= HDR ? (uint32_t)HDR : (uint32_t)VM_CHAINMIN; }
inline bool red(word w) { return w && (N(w)->lf & RED); }
inline void paint(word w, uint32_t c) { N(w)->lf = (N(w)->lf & ~RED) | c; }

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

// Rotations at the node *slot points at. The subtree keeps its runs, so the
// node that comes up takes over the old top's maximum; only the node that
// goes down is worked out again.
void rotl(word *slot) {
  word p = *slot, s = N(p)->r;
  uint32_t m = nmax(p);
  N(p)->r = N(s)->l;
  N(s)->l = p;
  *slot = s;
  fix(p);
  if (len(N(s)) >= HDR) N(s)->mx = m;
}

void rotr(word *slot) {
  word p = *slot, s = N(p)->l;
  uint32_t m = nmax(p);
  N(p)->l = N(s)->r;
  N(s)->r = p;
  *slot = s;
  fix(p);
  if (len(N(s)) >= HDR) N(s)->mx = m;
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
  n->lf = (l & LENMASK) | (flags & VM_KNOWNZERO);
  if (l >= HDR) n->mx = l;
  return a;
}

// A path from the root: links[i] is the word that points at the i-th node
// of the path, links[0] the chain word. A red-black tree of runs that fit in
// 32-bit addresses is never deeper than the table.
enum { MAXPATH = 96 };

// Maxima along a path, from depth d up to depth top, after the subtree at
// depth d + 1 changed; om is the largest run the subtree held before, nm the
// largest it holds now. Going up, a node is worked out again only while the
// changed subtree held its largest run. False when it stopped early.
bool up(word **links, int d, int top, uint32_t om, uint32_t nm) {
  for (int i = d; i >= top && nm != om; i--) {
    node *n = N(*links[i]);
    uint32_t l = len(n);
    word other = links[i + 1] == &n->l ? n->r : n->l;
    if (l >= HDR) {
      uint32_t mo = n->mx;
      if (mo > om) return false;  // its largest run lies elsewhere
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
  return nm == om;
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

// Inserts node x (no children yet) as a red leaf, raising the maxima on the
// way down, then restores the colours. Returns the depth the leaf went in at.
int insert(word *chain, word x) {
  word *links[MAXPATH];
  uint32_t l = len(N(x));
  int k = 0;
  links[0] = chain;
  while (word t = *links[k]) {
    node *n = N(t);
    if (len(n) >= HDR && n->mx < l) n->mx = l;
    links[k + 1] = x < t ? &n->l : &n->r;
    k++;
  }
  *links[k] = x;
  paint(x, RED);
  int depth = k;
  while (k >= 2 && red(*links[k - 1])) {
    word p = *links[k - 1], g = *links[k - 2];
    node *gn = N(g);
    if (p == gn->l) {
      word u = gn->r;
      if (red(u)) {
        paint(p, 0); paint(u, 0); paint(g, RED);
        k -= 2;
        continue;
      }
      if (links[k] == &N(p)->r) rotl(links[k - 1]);
      rotr(links[k - 2]);
    } else {
      word u = gn->l;
      if (red(u)) {
        paint(p, 0); paint(u, 0); paint(g, RED);
        k -= 2;
        continue;
      }
      if (links[k] == &N(p)->l) rotr(links[k - 1]);
      rotl(links[k - 2]);
    }
    paint(*links[k - 2], 0);
    paint(g, RED);
    break;
  }
  paint(*chain, 0);
  return depth;
}

// Takes the node at depth d of the path off the tree.
void erase_at(word **links, int d) {
  word z = *links[d];
  node *zn = N(z);
  uint32_t omz = nmax(z);
  uint32_t gone;  // the colour that left the tree
  int k;          // the depth of the place that lost it
  if (!zn->l || !zn->r) {
    word c = zn->l ? zn->l : zn->r;
    gone = zn->lf & RED;
    *links[d] = c;
    up(links, d - 1, 0, omz, nmax(c));
    k = d;
  } else {
    // The next run takes z's place, colour and children.
    int e = d + 1;
    links[e] = &zn->r;
    while (N(*links[e])->l) {
      links[e + 1] = &N(*links[e])->l;
      e++;
    }
    word y = *links[e];
    node *yn = N(y);
    uint32_t omy = nmax(y);
    word c = yn->r;
    gone = yn->lf & RED;
    *links[e] = c;
    yn->l = zn->l;
    yn->r = zn->r;
    paint(y, zn->lf & RED);
    *links[d] = y;
    links[d + 1] = &yn->r;
    up(links, e - 1, d + 1, omy, nmax(c));
    fix(y);
    up(links, d - 1, 0, omz, nmax(y));
    k = e;
  }
  if (gone) return;
  // A black node left: the place at depth k is one black short.
  while (k > 0 && !red(*links[k])) {
    word *pslot = links[k - 1];
    word p = *pslot;
    node *pn = N(p);
    if (links[k] == &pn->l) {
      word s = pn->r;
      if (red(s)) {
        paint(s, 0); paint(p, RED);
        rotl(pslot);
        links[k] = &N(s)->l;  // p, one level down
        links[k + 1] = &pn->l;
        k++;
        pslot = links[k - 1];
        s = pn->r;
      }
      node *sn = N(s);
      if (!red(sn->l) && !red(sn->r)) {
        paint(s, RED);
        k--;
        continue;
      }
      if (!red(sn->r)) {
        paint(sn->l, 0); paint(s, RED);
        rotr(&pn->r);
        s = pn->r;
        sn = N(s);
      }
      paint(s, pn->lf & RED);
      paint(p, 0);
      paint(sn->r, 0);
      rotl(pslot);
    } else {
      word s = pn->l;
      if (red(s)) {
        paint(s, 0); paint(p, RED);
        rotr(pslot);
        links[k] = &N(s)->r;
        links[k + 1] = &pn->r;
        k++;
        pslot = links[k - 1];
        s = pn->l;
      }
      node *sn = N(s);
      if (!red(sn->l) && !red(sn->r)) {
        paint(s, RED);
        k--;
        continue;
      }
      if (!red(sn->l)) {
        paint(sn->r, 0); paint(s, RED);
        rotl(&pn->l);
        s = pn->l;
        sn = N(s);
      }
      paint(s, pn->lf & RED);
      paint(p, 0);
      paint(sn->l, 0);
      rotr(pslot);
    }
    return;
  }
  if (*links[k]) paint(*links[k], 0);
}

// The last run below a and the first run at or above a, with the path that
// reaches them: *ip and *is are their depths (-1 when there is none).
void neighbours(word *chain, word a, word *pred, word *succ, word **links, int *ip, int *is) {
  *pred = *succ = 0;
  *ip = *is = -1;
  links[0] = chain;
  for (int d = 0;; d++) {
    word t = *links[d];
    if (!t) return;
    node *n = N(t);
    if (t < a) { *pred = t; *ip = d; links[d + 1] = &n->r; }
    else { *succ = t; *is = d; links[d + 1] = &n->l; }
  }
}

// The path from the root of tree *root down to its run x.
int path_to(word *root, word x, word **links) {
  int d = 0;
  links[0] = root;
  while (*links[d] != x) {
    node *n = N(*links[d]);
    links[d + 1] = x < *links[d] ? &n->l : &n->r;
    d++;
  }
  return d;
}

// Run p, at depth d of the path, grows from pl to m bytes (known zero as z
// says) over the storage that begins at address a.
void grow_at(word **links, int d, word p, uint32_t pl, uint32_t m, uint32_t z, word a) {
  node *pn = N(p);
  pn->lf = m | z | (pn->lf & RED);
  if (m >= HDR) {
    if (pl < HDR) fix(p);
    else if (pn->mx < m) pn->mx = m;
  }
  raise_path(links, d - 1, m);
  poison_tail(p, m, a);
}

// Inserts a run that overlaps nothing, coalescing with its neighbours, along
// the path neighbours() gave. Returns the depth of a new node, 0 when the run
// joined a neighbour.
int put(word *chain, word a, uint32_t l, uint32_t fz, word p, word s, word **links, int ip,
         int is) {
  bool jp = p && p + len(N(p)) == a;
  bool js = s && a + l == s;
  if (jp && js) {
    // s leaves the tree, p grows over it in place.
    uint32_t sl = len(N(s)), sz = kz(N(s)), pl = len(N(p));
    uint32_t z = kz(N(p)) & fz & sz;
    erase_at(links, is);
    if (z) memset(qp<void>(s), 0, hdr(sl));  // the absorbed header inside a zero run
    grow_at(links, path_to(chain, p, links), p, pl, pl + l + sl, z, a);
    return 0;
  }
  if (jp) {
    uint32_t pl = len(N(p));
    grow_at(links, ip, p, pl, pl + l, kz(N(p)) & fz, a);
    return 0;
  }
  if (js) {
    node *sn = N(s);
    uint32_t sl = len(sn), sz = kz(sn), c = sn->lf & RED;
    uint32_t z = fz & sz, m = l + sl;
    word sL = sn->l, sR = sn->r;
    if (z) memset(qp<void>(s), 0, hdr(sl));
    newnode(a, m, z);
    N(a)->l = sL;
    N(a)->r = sR;
    paint(a, c);
    fix(a);
    *links[is] = a;
    raise_path(links, is - 1, m);
    VM_POISON(qp<void>(a + hdr(m)), m - hdr(m));
    return 0;
  }
  if (l < VM_CHAINMIN) return 0;  // too short to hold a run
  int k = insert(chain, newnode(a, l, fz));
  VM_POISON(qp<void>(a + hdr(l)), l - hdr(l));
  return k;
}

uint32_t walk_bytes(word t, uint32_t *count) {
  if (!t) return 0;
  (*count)++;
  return len(N(t)) + walk_bytes(N(t)->l, count) + walk_bytes(N(t)->r, count);
}

// Checks order, maxima and colours; *black is the number of black nodes on
// every way down.
bool walk_check(word t, word lo, word hi, word *last_end, int *black) {
  *black = 0;
  if (!t) return true;
  node *n = N(t);
  if (t < lo || t >= hi) return false;
  if (red(t) && (red(n->l) || red(n->r))) return false;
  int bl, br;
  if (!walk_check(n->l, lo, t, last_end, &bl)) return false;
  if (*last_end && t <= *last_end) return false;  // touching or overlapping runs
  *last_end = t + len(n);
  if (len(n) >= HDR) {
    uint32_t a = nmax(n->l), b = nmax(n->r), l = len(n);
    uint32_t m = a > b ? a : b;
    if (n->mx != (m > l ? m : l)) return false;
  }
  if (!walk_check(n->r, t + 1, hi, last_end, &br)) return false;
  if (bl != br) return false;
  *black = bl + !red(t);
  return true;
}

}  // namespace

// First fit with the path to it. Returns the depth, or -1 when no run fits.
static int firstfit_path(word *chain, uint32_t n, word **links) {
  if (nmax(*chain) < n) return -1;
  int d = 0;
  links[0] = chain;
  for (;;) {
    word t = *links[d];
    node *x = N(t);
    if (nmax(x->l) >= n) links[++d] = &x->l;
    else if (len(x) >= n) return d;
    else links[++d] = &x->r;
  }
}

namespace {

word lowest(word t) {
  while (t && N(t)->l) t = N(t)->l;
  return t;
}

word highest(word t) {
  while (t && N(t)->r) t = N(t)->r;
  return t;
}

// ---- The range directory of a long chain ----
//
// A chain of many runs spreads its nodes over all of the pool's storage, and
// every level of a search or a free then costs a cache miss. When an insert
// goes deeper than DIR_MAKE levels, the chain word takes a directory instead
// of a root (marked by bit 0): the address space is cut into ranges, each
// with a tree of its own holding the runs that start in it. The directory is
// a mapping of its own, with the ranges' first addresses, roots and largest
// runs in three arrays and the largest run of every 32 ranges in a fourth, so
// that finding the lowest range that fits a request and the range of an
// address touches a few cache lines (a block's figure may lie above its
// largest run, never below). A range splits at its root when an
// insert goes deeper than DIR_SPLIT levels; a range other than the first
// that becomes empty leaves the directory, so that every later range holds a
// run. The lowest fitting range holds the first fit, so a search gives
// exactly the run it gives on one tree. When the directory cannot be mapped
// or grown the ranges just stay deeper.
enum : uint32_t { DIRBIT = 1u, DIR_MAKE = 12, DIR_SPLIT = 6, DIR_BLOCK = 32, DIR_FIRSTCAP = 256 };

struct dirhdr {
  uint32_t count, cap, maplen, hint;  // hint: the range dir_find found last
};

inline bool isdir(word c) { return c & DIRBIT; }
inline dirhdr *dir_of(word c) { return qp<dirhdr>(c & ~DIRBIT); }
inline word *dstart(dirhdr *d) { return (word *)(d + 1); }
inline word *droot(dirhdr *d) { return dstart(d) + d->cap; }
inline uint32_t *dmax(dirhdr *d) { return (uint32_t *)(droot(d) + d->cap); }
inline uint32_t *dbmax(dirhdr *d) { return dmax(d) + d->cap; }
inline uint32_t dir_bytes(uint32_t cap) {
  return vm_round((uint32_t)sizeof(dirhdr) + cap * 12 + cap / DIR_BLOCK * 4, 4096);
}

// The quota is charged quietly: a refused charge only means no directory.
bool dir_charge(uint32_t n) {
  if (!v_global_gcb_anchor || !v_global_gcb_anchor[GCB_VMGCB]) return true;
  VM_GCB *g = vm_g();
  word *cell = g->inuseaddr ? g->inuseaddr : &g->privinuse;
  for (;;) {
    uint32_t c = __atomic_load_n(cell, __ATOMIC_SEQ_CST);
    if (n > g->memsize || c > g->memsize - n) return false;
    if (__atomic_compare_exchange_n(cell, &c, c + n, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
      return true;
  }
}

void dir_uncharge(uint32_t n) {
  if (v_global_gcb_anchor && v_global_gcb_anchor[GCB_VMGCB]) vm_release_quota(n);
}

dirhdr *dir_map(uint32_t cap) {
  uint32_t n = dir_bytes(cap);
  if (!dir_charge(n)) return nullptr;
  uint32_t kf = 0;
  dirhdr *d = (dirhdr *)hmgmem(n, &kf);
  if (!d) {
    dir_uncharge(n);
    return nullptr;
  }
  d->count = 0;
  d->hint = 0;
  d->cap = cap;
  d->maplen = n;
  return d;
}

void dir_unmap(dirhdr *d) {
  uint32_t n = d->maplen;
  hmfmem(d, n);
  dir_uncharge(n);
}

void dir_block(dirhdr *d, uint32_t b) {
  uint32_t *mx = dmax(d), m = 0;
  uint32_t end = (b + 1) * DIR_BLOCK < d->count ? (b + 1) * DIR_BLOCK : d->count;
  for (uint32_t i = b * DIR_BLOCK; i < end; i++)
    if (mx[i] > m) m = mx[i];
  dbmax(d)[b] = m;
}

// Range i's tree changed: its largest run, and its block's when it rose. A
// fall leaves the block's figure above the truth (a first fit takes a run
// and the frees after it give it back, so working it out again at once is
// mostly wasted); dir_fit sets it right when the block fails a request.
void dir_refresh(dirhdr *d, uint32_t i) {
  uint32_t m = nmax(droot(d)[i]);
  dmax(d)[i] = m;
  uint32_t b = i / DIR_BLOCK;
  if (m > dbmax(d)[b]) dbmax(d)[b] = m;
}

// The range that holds address a: the last one starting at or below it.
// Frees and cuts of one block mostly land in the range found last, so that
// one is tried before the binary search; ranges that came or went since
// only make the try miss.
uint32_t dir_find(dirhdr *d, word a) {
  word *st = dstart(d);
  uint32_t h = d->hint, n = d->count;
  if (h < n && st[h] <= a && (h + 1 == n || a < st[h + 1])) return h;
  uint32_t lo = 0, hi = n;  // st[lo] <= a < st[hi]
  while (hi - lo > 1) {
    uint32_t m = (lo + hi) / 2;
    if (st[m] <= a) lo = m;
    else hi = m;
  }
  d->hint = lo;
  return lo;
}

// The lowest range holding a run of at least n bytes, or -1. A block whose
// figure promised one in vain gets its true figure.
int dir_fit(dirhdr *d, uint32_t n) {
  uint32_t *bm = dbmax(d), *mx = dmax(d);
  uint32_t nb = (d->count + DIR_BLOCK - 1) / DIR_BLOCK;
  for (uint32_t b = 0; b < nb; b++) {
    if (bm[b] < n) continue;
    uint32_t end = (b + 1) * DIR_BLOCK < d->count ? (b + 1) * DIR_BLOCK : d->count;
    for (uint32_t i = b * DIR_BLOCK; i < end; i++)
      if (mx[i] >= n) return (int)i;
    dir_block(d, b);
  }
  return -1;
}

// Range i (not the first) lost its last run: its addresses go to range i - 1.
void dir_remove(dirhdr *d, uint32_t i) {
  uint32_t n = d->count - i - 1;
  memmove(dstart(d) + i, dstart(d) + i + 1, n * 4);
  memmove(droot(d) + i, droot(d) + i + 1, n * 4);
  memmove(dmax(d) + i, dmax(d) + i + 1, n * 4);
  d->count--;
  for (uint32_t b = i / DIR_BLOCK; b * DIR_BLOCK < d->count; b++) dir_block(d, b);
}

void dir_drop_if_empty(dirhdr *d, uint32_t i) {
  if (i > 0 && !droot(d)[i]) dir_remove(d, i);
}

// Makes room for one more range: the directory moves to a mapping of twice
// the size. False when it cannot.
bool dir_room(word *chain) {
  dirhdr *d = dir_of(*chain);
  if (d->count < d->cap) return true;
  dirhdr *n = dir_map(d->cap * 2);
  if (!n) return false;
  n->count = d->count;
  memcpy(dstart(n), dstart(d), d->count * 4);
  memcpy(droot(n), droot(d), d->count * 4);
  memcpy(dmax(n), dmax(d), d->count * 4);
  dir_unmap(d);
  *chain = qw(n) | DIRBIT;
  for (uint32_t b = 0; b * DIR_BLOCK < n->count; b++) dir_block(n, b);
  return true;
}

// Splits range i at its root: the runs below the root stay, the root and the
// runs above it become range i + 1.
void dir_split(word *chain, uint32_t i) {
  dirhdr *d = dir_of(*chain);
  word r = droot(d)[i];
  if (!r || !N(r)->l || !dir_room(chain)) return;
  d = dir_of(*chain);
  node *rn = N(r);
  word lo = rn->l, hi = rn->r;
  uint32_t n = d->count - i - 1;
  memmove(dstart(d) + i + 2, dstart(d) + i + 1, n * 4);
  memmove(droot(d) + i + 2, droot(d) + i + 1, n * 4);
  memmove(dmax(d) + i + 2, dmax(d) + i + 1, n * 4);
  d->count++;
  // A subtree of a red-black tree, its top painted black, is one itself.
  paint(lo, 0);
  if (hi) paint(hi, 0);
  droot(d)[i] = lo;
  dstart(d)[i + 1] = r;
  droot(d)[i + 1] = hi;
  rn->l = rn->r = 0;
  if (len(rn) >= HDR) rn->mx = len(rn);
  insert(&droot(d)[i + 1], r);
  dmax(d)[i] = nmax(lo);
  dmax(d)[i + 1] = nmax(droot(d)[i + 1]);
  for (uint32_t b = i / DIR_BLOCK; b * DIR_BLOCK < d->count; b++) dir_block(d, b);
}

// A plain chain whose insert went deep enough gets its directory.
void dir_make(word *chain) {
  dirhdr *d = dir_map(DIR_FIRSTCAP);
  if (!d) return;
  d->count = 1;
  dstart(d)[0] = 0;
  droot(d)[0] = *chain;
  dmax(d)[0] = nmax(*chain);
  dir_block(d, 0);
  *chain = qw(d) | DIRBIT;
  dir_split(chain, 0);
}

// After an insert at depth k into the tree of range i (or the plain tree).
void grown(word *chain, uint32_t i, int k) {
  if (!isdir(*chain)) {
    if (k >= (int)DIR_MAKE) dir_make(chain);
  } else if (k >= (int)DIR_SPLIT) {
    dir_split(chain, i);
  }
}

// A free into a chain with a directory: the run's neighbours may lie in the
// ranges before and after its own. When neither one it joins lies in another
// range, it is the insert of one tree. check: the pool whose free is checked
// for overlaps, or null. False when the check refused the run.
bool dir_put(word *chain, word a, uint32_t l, uint32_t fz, WMPOOL *check) {
  dirhdr *d = dir_of(*chain);
  uint32_t b = dir_find(d, a);
  word *root = droot(d);
  word *links[MAXPATH];
  word p, s;
  int ip, is;
  neighbours(&root[b], a, &p, &s, links, &ip, &is);
  uint32_t pi = b, si = b;
  if (!p && b > 0 && root[b - 1]) { p = highest(root[b - 1]); pi = b - 1; }
  if (!s && b + 1 < d->count) { s = lowest(root[b + 1]); si = b + 1; }
  if (check && ((p && a < p + len(N(p))) || (s && (uint64_t)a + l > s))) return false;
  bool jp = p && p + len(N(p)) == a;
  bool js = s && a + l == s;
  if ((!jp || pi == b) && (!js || si == b)) {
    if (pi != b) p = 0;
    if (si != b) s = 0;
    int k = put(&root[b], a, l, fz, p, s, links, ip, is);
    dir_refresh(d, b);
    grown(chain, b, k);
    return true;
  }
  uint32_t sl = js ? len(N(s)) : 0, sz = js ? kz(N(s)) : VM_KNOWNZERO;
  if (js) {
    // s leaves its tree; the run that absorbs it is p, or a new node at a.
    int e = path_to(&root[si], s, links);
    erase_at(links, e);
  }
  int k = 0;
  if (jp) {
    uint32_t pl = len(N(p)), z = kz(N(p)) & fz & sz, m = pl + l + sl;
    if (z && js) memset(qp<void>(s), 0, hdr(sl));
    grow_at(links, path_to(&root[pi], p, links), p, pl, m, z, a);
  } else {
    uint32_t z = fz & sz, m = l + sl;
    if (z) memset(qp<void>(s), 0, hdr(sl));
    k = insert(&root[b], newnode(a, m, z));
    VM_POISON(qp<void>(a + hdr(m)), m - hdr(m));
  }
  // The ranges that changed, highest first, so that dropping an emptied one
  // leaves the indexes of the others alone.
  if (js && si != b) {
    dir_refresh(d, si);
    dir_drop_if_empty(d, si);
  }
  dir_refresh(d, b);
  dir_drop_if_empty(d, b);
  if (jp && pi != b) dir_refresh(d, pi);
  grown(chain, b, k);
  return true;
}

void put_any(word *chain, word a, uint32_t l, uint32_t fz) {
  if (isdir(*chain)) {
    dir_put(chain, a, l, fz, nullptr);
    return;
  }
  word *links[MAXPATH];
  word p, s;
  int ip, is;
  neighbours(chain, a, &p, &s, links, &ip, &is);
  grown(chain, 0, put(chain, a, l, fz, p, s, links, ip, is));
}

// The first fit taken from one tree: the rest of the run stays in its place.
// *rest receives the address of a rest that stays, 0 when none does.
void *take(word *root, uint32_t length, uint32_t flags, uint32_t *leftover, word *restat) {
  *restat = 0;
  word *links[MAXPATH];
  int d = firstfit_path(root, length, links);
  if (d < 0) return nullptr;
  word a = *links[d];
  node *x = N(a);
  uint32_t l = len(x), z = kz(x), om = nmax(a);
  word left = x->l, right = x->r, c = x->lf & RED;
  VM_UNPOISON(qp<void>(a), l);
  uint32_t rest = l - length, taken = length;
  if (rest >= VM_CHAINMIN) {
    // The rest keeps the run's neighbours: it takes over its place.
    word b = a + length;
    newnode(b, rest, z);
    N(b)->l = left;
    N(b)->r = right;
    paint(b, c);
    *links[d] = b;
    fix(b);
    up(links, d - 1, 0, om, nmax(b));
    VM_POISON(qp<void>(b + hdr(rest)), rest - hdr(rest));
    *restat = b;
  } else {
    erase_at(links, d);
    if (rest) {
      if (!leftover) {
        insert(root, newnode(a, l, z));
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

uint32_t walk_count(word t) { return t ? 1 + walk_count(N(t)->l) + walk_count(N(t)->r) : 0; }

}  // namespace

extern "C" void *vvmcget(word *chain, uint32_t length, uint32_t flags, uint32_t *leftover) {
  if (leftover) *leftover = 0;
  if (length < 4) length = 4;
  length = vm_round(length, 4);
  word restat;
  if (!isdir(*chain)) return take(chain, length, flags, leftover, &restat);
  dirhdr *d = dir_of(*chain);
  int i = dir_fit(d, length);
  if (i < 0) return nullptr;
  void *r = take(&droot(d)[i], length, flags, leftover, &restat);
  // A rest that starts beyond the next range's first address moves that
  // address up to its end: no run of the next range starts below it.
  if (restat && (uint32_t)i + 1 < d->count && restat >= dstart(d)[i + 1])
    dstart(d)[i + 1] = restat + len(N(restat));
  dir_refresh(d, (uint32_t)i);
  dir_drop_if_empty(d, (uint32_t)i);
  return r;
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
  if (!vm_in_puddle(pool, (const char *)addr)) {
    vm_punlock(pool);
    vm_badfree(pool, VM_MSG_NOTINPOOL);
    vm_plock(pool);
    return;
  }
  bool ok = true;
  if (isdir(pool->chain)) {
    ok = dir_put(&pool->chain, a, length, 0, pool);
  } else {
    word *links[MAXPATH];
    word p, s;
    int ip, is;
    neighbours(&pool->chain, a, &p, &s, links, &ip, &is);
    ok = !((p && a < p + len(N(p))) || (s && (uint64_t)a + length > s));
    if (ok) grown(&pool->chain, 0, put(&pool->chain, a, length, 0, p, s, links, ip, is));
  }
  if (!ok) {
    vm_punlock(pool);
    vm_badfree(pool, VM_MSG_OVERLAP);
    vm_plock(pool);
  }
}

namespace {
// The run of tree t that starts at or below a, or 0.
word at_or_below(word t, word a) {
  word best = 0;
  while (t) {
    if (a < t) t = N(t)->l;
    else {
      best = t;
      t = N(t)->r;
    }
  }
  return best;
}
}  // namespace

// True when address a lies inside a free run of the chain.
extern "C" bool vm_chain_covers(word chain, word a) {
  word r;
  if (!isdir(chain)) {
    r = at_or_below(chain, a);
  } else {
    dirhdr *d = dir_of(chain);
    uint32_t b = dir_find(d, a);
    r = at_or_below(droot(d)[b], a);
    // A run that starts in an earlier range may reach into this one.
    while (!r && b > 0) r = droot(d)[--b] ? highest(droot(d)[b]) : 0;
  }
  return r && a < r + len(N(r));
}

extern "C" void vm_chain_drop(word *chain) {
  if (isdir(*chain)) dir_unmap(dir_of(*chain));
  *chain = 0;
}

extern "C" uint32_t vm_chain_bytes(word chain) {
  uint32_t c = 0, b = 0;
  if (!isdir(chain)) return walk_bytes(chain, &c);
  dirhdr *d = dir_of(chain);
  for (uint32_t i = 0; i < d->count; i++) b += walk_bytes(droot(d)[i], &c);
  return b;
}

extern "C" uint32_t vm_chain_count(word chain) {
  if (!isdir(chain)) return walk_count(chain);
  dirhdr *d = dir_of(chain);
  uint32_t c = 0;
  for (uint32_t i = 0; i < d->count; i++) c += walk_count(droot(d)[i]);
  return c;
}

// Every tree valid and holding only runs of its own range, no two runs
// touching across ranges, every later range holding a run, and the largest
// runs of the directory right (the blocks' at least as large).
extern "C" bool vm_chain_check(word chain) {
  word last = 0;
  int black;
  if (!isdir(chain)) return !red(chain) && walk_check(chain, 1, 0xFFFFFFFFu, &last, &black);
  dirhdr *d = dir_of(chain);
  if (d->count == 0 || d->count > d->cap || dstart(d)[0] != 0) return false;
  for (uint32_t i = 0; i < d->count; i++) {
    word t = droot(d)[i];
    word lo = dstart(d)[i] ? dstart(d)[i] : 1;
    word hi = i + 1 < d->count ? dstart(d)[i + 1] : 0xFFFFFFFFu;
    if (i + 1 < d->count && dstart(d)[i + 1] <= dstart(d)[i]) return false;
    if (i > 0 && !t) return false;
    if (red(t) || !walk_check(t, lo, hi, &last, &black)) return false;
    if (dmax(d)[i] != nmax(t)) return false;
  }
  for (uint32_t i = 0, m = 0; i < d->count; i++) {
    if (dmax(d)[i] > m) m = dmax(d)[i];
    if ((i + 1) % DIR_BLOCK == 0 || i + 1 == d->count) {
      if (dbmax(d)[i / DIR_BLOCK] < m) return false;
      m = 0;
    }
  }
  return true;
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
// and hands each to the routine. The runs that stay are put back on a plain
// chain, which gets a directory again when it grows deep.
extern "C" void vm_chain_take_small(word *chain, uint32_t max,
                                    void (*take)(void *ctx, char *a, uint32_t l), void *ctx) {
  word head = 0, tail = 0;
  if (isdir(*chain)) {
    dirhdr *d = dir_of(*chain);
    for (uint32_t i = 0; i < d->count; i++) flatten(droot(d)[i], &head, &tail);
    dir_unmap(d);
  } else {
    flatten(*chain, &head, &tail);
  }
  *chain = 0;
  for (word t = head; t;) {
    word nx = N(t)->r;
    uint32_t l = len(N(t)), z = kz(N(t));
    if (l <= max) {
      VM_UNPOISON(N(t), l);
      take(ctx, (char *)N(t), l);
    } else {
      put_any(chain, t, l, z);
    }
    t = nx;
  }
}

// The longest run of a chain (0 for an empty chain).
extern "C" uint32_t vm_chain_largest(word chain) {
  if (!isdir(chain)) return chain ? nmax(chain) : 0;
  dirhdr *d = dir_of(chain);
  uint32_t m = 0;
  for (uint32_t i = 0; i < d->count; i++)
    if (dmax(d)[i] > m) m = dmax(d)[i];
  return m;
}
