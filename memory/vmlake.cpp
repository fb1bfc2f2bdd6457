// Oceans, lakes and ponds: storage from the host grouped by kind of use.
// A lake is one host mapping or a run of adjacent mappings merged into one;
// its free runs are ponds. A lake is unmapped as soon as it is wholly free,
// and whole segments are trimmed from either end as they become free.
#include "vm.h"
#include "supervisor.h"
#include <stdio.h>
#include <unistd.h>


namespace {

inline VMOCEAN *ocean(uint32_t o) { return vm_g()->oceans + o; }
inline int cset(uint32_t o, int c) { return o == VMO_THRDSAFE ? c + (VMC_TSLAKE - VMC_LAKE) : c; }
inline int c_lake(uint32_t o) { return o == VMO_THRDSAFE ? VMC_TSLAKE : VMC_LAKE; }
inline int c_pond(uint32_t o) { return o == VMO_THRDSAFE ? VMC_TSPOND : VMC_POND; }
inline int c_lseg(uint32_t o) { return o == VMO_THRDSAFE ? VMC_TSLSEG : VMC_LSEG; }

// The two lists of an ocean: available and consumed.
void unlink_lake(VMLAKE *k, bool consumed) {
  VMOCEAN *oc = ocean(k->ocean);
  qqueue<VMLAKE> *q = consumed ? &oc->co : &oc->av;
  if (k->prev) k->prev->next = k->next; else q->first = k->next;
  if (k->next) k->next->prev = k->prev; else q->last = k->prev;
  k->next = k->prev = nullptr;
}

void push_head(VMLAKE *k, bool consumed) {
  VMOCEAN *oc = ocean(k->ocean);
  qqueue<VMLAKE> *q = consumed ? &oc->co : &oc->av;
  k->prev = nullptr;
  k->next = q->first;
  if (q->first) q->first->prev = k; else q->last = k;
  q->first = k;
}

void push_tail(VMLAKE *k) {
  VMOCEAN *oc = ocean(k->ocean);
  k->next = nullptr;
  k->prev = oc->av.last;
  if (oc->av.last) oc->av.last->next = k; else oc->av.first = k;
  oc->av.last = k;
}

bool on_consumed(VMLAKE *k) {
  for (VMLAKE *x = ocean(k->ocean)->co.first; x; x = x->next)
    if (x == k) return true;
  return false;
}

// Moves a lake whose free fell below the minimum puddle to the consumed list.
void settle(VMLAKE *k) {
  if (k->free < VM_DEFMINPUDL && !on_consumed(k)) {
    unlink_lake(k, false);
    push_head(k, true);
  }
}

void peaks_locked(uint32_t o) {
  if (o != VMO_THRDSAFE) vm_mlock();
  vm_raise_peaks();
  if (o != VMO_THRDSAFE) vm_munlock();
}

void release_locked(uint32_t o, uint32_t n) {
  if (!n) return;
  if (o != VMO_THRDSAFE) vm_mlock();
  vm_release_quota(n);
  if (o != VMO_THRDSAFE) vm_munlock();
}

// A new lake of at least n bytes, charged exactly for what it maps.
VMLAKE *get_lake(uint32_t o, uint32_t n) {
  VM_GCB *g = vm_g();
  VMOCEAN *oc = ocean(o);
  uint32_t r;
  if (oc->latersize == 0) r = vm_round(n, g->chunk);
  else if (!oc->av.first && !oc->co.first) r = vm_round(n, oc->firstsize);
  else r = vm_round(n, oc->latersize);
  if (r < n) return nullptr;  // wrapped
  if (!vm_get_quota(r)) {
    // Only the request itself fits: map that much and no more.
    r = vm_round(n, g->pagesize ? g->pagesize : 4096);
    if (r < n || !vm_get_quota(r)) return nullptr;
  }
  VMLAKE *k = (VMLAKE *)vm_cget(c_lake(o), 0);
  VMPOND *p = k ? (VMPOND *)vm_cget(c_pond(o), 0) : nullptr;
  VMLSEG *s = p ? (VMLSEG *)vm_cget(c_lseg(o), 0) : nullptr;
  uint32_t kf = 0;
  void *base = s ? hmgmem(r, &kf) : nullptr;
  if (!base) {
    release_locked(o, r);
    if (s) vm_cput(c_lseg(o), s);
    if (p) vm_cput(c_pond(o), p);
    if (k) vm_cput(c_lake(o), k);
    return nullptr;
  }
  k->pond = p;
  k->base = (char *)base;
  k->length = r;
  k->free = r;
  k->segs.first = k->segs.last = s;
  k->ocean = o;
  p->addr = (char *)base;
  p->length = r;
  p->flags = VM_KNOWNZERO;
  s->addr = (char *)base;
  s->length = r;
  peaks_locked(o);
  return k;
}

// First fit over the available lakes and their ponds.
void *from_ponds(uint32_t o, VMLAKE **lake, uint32_t n, uint32_t *flags) {
  for (VMLAKE *k = ocean(o)->av.first; k; k = k->next) {
    if (k->free < n) continue;
    VMPOND **link = &k->pond;
    for (VMPOND *p = k->pond; p; link = &p->next, p = p->next) {
      if (p->length < n) continue;
      void *a = p->addr;
      uint32_t z = p->flags & VM_KNOWNZERO;
      if ((*flags & WM_ZERO) && !z) {
        memset(a, 0, n);
        z = VM_KNOWNZERO;
      }
      p->addr += n;
      p->length -= n;
      if (!p->length) {
        *link = p->next;
        vm_cput(c_pond(o), p);
      }
      k->free -= n;
      settle(k);
      *lake = k;
      *flags = z;
      return a;
    }
  }
  return nullptr;
}

// Joins a fresh lake with an available lake it touches; returns the block.
void *merge_into(uint32_t o, VMLAKE *nk, uint32_t n, uint32_t *flags, VMLAKE **out) {
  char *nb = nk->base;
  uint32_t nl = nk->length;
  for (VMLAKE *k = ocean(o)->av.first; k; k = k->next) {
    VMLSEG *s = nk->segs.first;
    VMPOND *np = nk->pond;
    void *blk;
    uint32_t z = VM_KNOWNZERO;
    if (nb + nl == k->base) {
      // Joined below: the new segment goes first, the base moves down.
      s->next = k->segs.first;
      if (k->segs.first) k->segs.first->prev = s; else k->segs.last = s;
      k->segs.first = s;
      k->base = nb;
      k->length += nl;
      k->free += nl - n;
      blk = nb;
      uint32_t rest = nl - n;
      VMPOND *first = k->pond;
      if (rest && first && first->addr == nb + nl) {
        first->addr = nb + n;
        first->length += rest;
        first->flags &= VM_KNOWNZERO;
        vm_cput(c_pond(o), np);
      } else if (rest) {
        np->addr = nb + n;
        np->length = rest;
        np->flags = VM_KNOWNZERO;
        np->next = k->pond;
        k->pond = np;
      } else {
        vm_cput(c_pond(o), np);
      }
    } else if (k->base + k->length == nb) {
      // Joined above: the new segment goes last.
      s->prev = k->segs.last;
      if (k->segs.last) k->segs.last->next = s; else k->segs.first = s;
      k->segs.last = s;
      char *oldend = k->base + k->length;
      k->length += nl;
      k->free += nl - n;
      VMPOND *last = nullptr;
      VMPOND **lastlink = &k->pond;
      for (VMPOND *p = k->pond; p; p = p->next) {
        if (!p->next) last = p; else lastlink = &p->next;
      }
      if (last && last->addr + last->length == oldend) {
        // The block starts in the last pond, which keeps what is left.
        blk = last->addr;
        uint32_t old = last->length;
        z = last->flags & VM_KNOWNZERO;
        if ((*flags & WM_ZERO) && !z) {
          memset(blk, 0, old < n ? old : n);
          z = VM_KNOWNZERO;
        }
        uint32_t rest = old + nl - n;
        last->addr += n;
        last->length = rest;
        last->flags = VM_KNOWNZERO;  // what remains lies in the fresh mapping
        if (!rest) {
          *lastlink = nullptr;
          vm_cput(c_pond(o), last);
        }
        vm_cput(c_pond(o), np);
      } else {
        blk = nb;
        uint32_t rest = nl - n;
        if (rest) {
          np->addr = nb + n;
          np->length = rest;
          np->flags = VM_KNOWNZERO;
          np->next = nullptr;
          *(last ? &last->next : &k->pond) = np;
        } else {
          vm_cput(c_pond(o), np);
        }
      }
    } else {
      continue;
    }
    vm_cput(c_lake(o), nk);
    settle(k);
    *flags = z;
    *out = k;
    return blk;
  }
  return nullptr;
}

struct retry_arg {
  uint32_t o, n, flags;
};

uint32_t within_quota(void *arg) { return (uint32_t)vmrtsize(&((retry_arg *)arg)->n); }

}  // namespace

extern "C" void *vvmgpage(uint32_t o, VMLAKE **lake, uint32_t n, uint32_t *flags, uint32_t *got) {
  VM_GCB *g = vm_g();
  uint32_t fin = flags ? *flags : 0, fl = fin;
  VMLAKE *dummy;
  if (!lake) lake = &dummy;
  if (n == 0) return nullptr;
  void *a = from_ponds(o, lake, n, &fl);
  if (a) {
    if (flags) *flags = fl;
    if (got) *got = n;
    return a;
  }
  VMLAKE *nk = get_lake(o, n);
  if (!nk && !(fin & WM_NORECL)) {
    varthst(VA_RKMEMORY, VM_RECLAIM_MASK);
    nk = get_lake(o, n);
    if (!nk) {
      retry_arg ra{o, n, fin};
      vartcor(VA_RKMEMORY, within_quota, &ra);
      nk = get_lake(o, n);
    }
    // Flushing runs in the task world only: a thread-safe ocean is reached
    // under the memory mutex, from inside a thread-safe pool's allocation.
    for (uint32_t i = 0; !nk && o != VMO_THRDSAFE && vartuse() && i < g->flushretry; i++) {
      if (vmflush(fin) != W_RCOK) break;  // nothing went back
      fl = fin;
      a = from_ponds(o, lake, n, &fl);
      if (a) {
        if (flags) *flags = fl;
        if (got) *got = n;
        return a;
      }
      nk = get_lake(o, n);
    }
  }
  if (!nk) return nullptr;
  if (n > VM_BIGLAKE) {
    // A lake of its own, wholly taken.
    vm_cput(c_pond(o), nk->pond);
    nk->pond = 0;
    n = nk->length;
    nk->free = 0;
    push_head(nk, true);
    vm_trace_lake(o, (int32_t)nk->length, VMT_NEWLAKE);
    *lake = nk;
    if (flags) *flags = VM_KNOWNZERO;
    if (got) *got = n;
    return nk->base;
  }
  fl = fin;
  uint32_t mapped = nk->length;
  a = merge_into(o, nk, n, &fl, lake);
  vm_trace_lake(o, (int32_t)mapped, a ? VMT_MERGED : VMT_NEWLAKE);
  if (!a) {
    VMPOND *p = nk->pond;
    a = nk->base;
    if (nk->length > n) {
      p->addr = nk->base + n;
      p->length = nk->length - n;
    } else {
      vm_cput(c_pond(o), p);
      nk->pond = 0;
    }
    nk->free = nk->length - n;
    push_tail(nk);
    settle(nk);
    *lake = nk;
    fl = VM_KNOWNZERO;
  }
  if (flags) *flags = fl;
  if (got) *got = n;
  return a;
}

extern "C" void vvmppage(uint32_t o, VMLAKE *k, void *addr, uint32_t l) {
  char *a = (char *)addr;
  o = k->ocean;
  bool consumed = on_consumed(k);
  if (consumed && k->free + l >= VM_DEFMINPUDL) {
    unlink_lake(k, true);
    push_head(k, false);
    consumed = false;
  }
  k->free += l;
  if (k->free == k->length && k->segs.first) {
    if (hmfmem(k->base, k->length) == 0) {
      for (VMPOND *p = k->pond, *nx; p; p = nx) {
        nx = p->next;
        vm_cput(c_pond(o), p);
      }
      for (VMLSEG *s = k->segs.first, *nx; s; s = nx) {
        nx = s->next;
        vm_cput(c_lseg(o), s);
      }
      unlink_lake(k, consumed);
      release_locked(o, k->length);
      vm_trace_lake(o, -(int32_t)k->length, VMT_UNMAPPED);
      vm_cput(c_lake(o), k);
      return;
    }
  }
  // Into the pond list in address order, coalescing.
  VMPOND *prev = nullptr, *p = k->pond;
  while (p && p->addr < a) { prev = p; p = p->next; }
  VMPOND *pond;
  if (prev && prev->addr + prev->length == a) {
    prev->length += l;
    prev->flags = 0;
    if (p && a + l == p->addr) {
      prev->length += p->length;
      prev->next = p->next;
      vm_cput(c_pond(o), p);
    }
    pond = prev;
  } else if (p && a + l == p->addr) {
    p->addr = a;
    p->length += l;
    p->flags = 0;
    pond = p;
  } else {
    pond = (VMPOND *)vm_cget(c_pond(o), 0);
    if (!pond) return;  // the run stays outside the pond list
    pond->addr = a;
    pond->length = l;
    pond->flags = 0;
    pond->next = p;
    if (prev) prev->next = pond; else k->pond = pond;
  }
  // Trim whole segments the pond covers at either end of the lake.
  uint32_t unmapped = 0;
  while (pond->addr == k->base && k->segs.first) {
    VMLSEG *s = k->segs.first;
    if (s->addr != pond->addr || pond->length < s->length || s->length >= k->length) break;
    if (hmfmem(s->addr, s->length) != 0) break;
    k->segs.first = s->next;
    s->next->prev = nullptr;
    k->base += s->length;
    k->length -= s->length;
    k->free -= s->length;
    pond->addr += s->length;
    pond->length -= s->length;
    unmapped += s->length;
    vm_cput(c_lseg(o), s);
  }
  while (k->segs.last && pond->length && pond->addr + pond->length == k->base + k->length) {
    VMLSEG *s = k->segs.last;
    if (s->length >= k->length || pond->addr > s->addr) break;
    if (hmfmem(s->addr, s->length) != 0) break;
    k->segs.last = s->prev;
    s->prev->next = nullptr;
    k->length -= s->length;
    k->free -= s->length;
    pond->length -= s->length;
    unmapped += s->length;
    vm_cput(c_lseg(o), s);
  }
  if (pond->length == 0) {
    VMPOND **link = &k->pond;
    while (*link && *link != pond) link = &(*link)->next;
    if (*link) {
      *link = pond->next;
      vm_cput(c_pond(o), pond);
    } else {
      fputs("SHOULD NOT BE HERE, pond not on freechain!!!\n", stdout);
    }
  }
  release_locked(o, unmapped);
  if (unmapped) {
    vm_trace_lake(o, -(int32_t)unmapped, VMT_TRIMMED);
    settle(k);
  }
}
