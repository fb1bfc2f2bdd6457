// wmrealc: reallocation. Kibble pools grow by moving to a block of the new
// rounded size, and shrink either by moving to a fresh block (sizes close
// together) or by cutting the block in place: the rest of a large block goes
// back to the free chain, a small one is halved onto the kibble lists. A
// block of a length-keeping pool stays where it is when the rounded sizes
// differ by at most 2,047 bytes. Fixed, nofree and mapped pools cannot
// reallocate: that is a program error.
#include "vm.h"
#include "tasks.h"

namespace {

enum : uint32_t { NEAR = 2047u };

// The rounded size of a block of n bytes: its kibble class up to 256 bytes,
// a multiple of 256 above.
uint32_t rounded(uint32_t n) {
  if (n == 0) n = 1;
  if (n <= 256) return 16u << vm_klog(n);
  uint32_t r = vm_round(n, 256);
  return r < n ? 0xFFFFFF00u : r;
}

// Cuts block b of osz bytes down to nsz in place; the pool's bytes in use
// fall by what goes back.
void cut(WMPOOL *pool, char *b, uint32_t osz, uint32_t nsz) {
  if (nsz >= osz) return;
  if (nsz > 255) {
    vvmcfre(pool, b + nsz, osz - nsz, 0);
  } else {
    uint32_t cur = osz;
    if (cur > 256) {
      vvmcfre(pool, b + 256, cur - 256, 0);
      cur = 256;
    }
    while (cur > nsz) {
      cur /= 2;
      vm_kibble_push(pool, vm_klog(cur), b + cur);
    }
  }
  pool->inuse -= (int32_t)(osz - nsz);
}

wrcode non_reallocable(WMPOOL *pool, uint32_t f) {
  vm_console("wmrealc() attempt on non-reallocable pool.");
  vvmcrash(pool);
  if (f & WM_ENDTASK) {
    word t = vm_current_task();
    if (t) wtdelet(t, WMSBDPID, 0);
  }
  return WMSBDPID;
}

// The general road for pools that keep no sizes of their own: a new block,
// the old contents up to the shorter length, the old block freed.
wrcode move(WMPOOL *pool, char *old, uint32_t oldlen, void **out, uint32_t newlen, uint32_t flags) {
  char *a = (char *)pool->alloc(pool, newlen, flags);
  if (!a) return W_ENOMEM;
  if (!(flags & WM_NOCOPY)) memcpy(a, old, oldlen < newlen ? oldlen : newlen);
  pool->free(pool, old, oldlen, flags);
  *out = a;
  return W_RCOK;
}

}  // namespace

extern "C" wrcode wmrealc(WMPOOL *pool, void *oldp, uint32_t oldlen, void **out, uint32_t newlen,
                          uint32_t flags) {
  if (!pool || !out) return WMSBDPID;
  char *old = (char *)oldp;
  // The short road of a length-keeping block in a kibble pool (the heap
  // pseudo-pool and deleted pools have other strategy words): sizes close
  // together keep the block where it is; growth within the kibble and cached
  // run sizes takes the pool's short roads for the new block and the old.
  // Everything else, and a growth that finds no block at hand, goes on below.
  if (__builtin_expect((uintptr_t)old > 1 && newlen - 1 < 0xFFFFFFF7u && pool->strategy == WMS_KIBBLES &&
                           !pool->understrat && ((flags | pool->flags) & WM_KEEPL),
                       1)) {
    uint32_t f = flags | pool->flags;
    uint32_t osz = ((word *)(old - 8))[0], nsz = rounded(newlen + 8);
    if (osz >= nsz) {
      if (osz - nsz <= NEAR) {
        *out = old;
        if (f & WM_ZERO) memset(old + newlen, 0, osz - 8 - newlen);
        return W_RCOK;
      }
    } else if (nsz <= 4096 && !(f & (WM_INPLACE | WM_ZERO)) && !pool->mutex &&
               pool->alloc == vmalloc_kibbles && pool->free == vmfree_kibbles) {
      if (void *a = vm_keepl_move(pool, old, osz, nsz, !(f & WM_NOCOPY), flags)) {
        *out = a;
        return W_RCOK;
      }
    }
  }
  if ((uintptr_t)old == 1) {
    void *a = pool->alloc(pool, newlen, flags);
    *out = a;
    return a ? W_RCOK : W_ENOMEM;
  }
  if (newlen == 0) {
    pool->free(pool, old, oldlen, flags);
    *out = (void *)1;
    return W_RCOK;
  }
  if (pool == gcb_ptr<WMPOOL>(GCB_HEAP)) pool = gcb_ptr<WMPOOL>(GCB_REBPOOL);
  *out = nullptr;
  pool = vm_live_pool(pool);
  if (!pool) return WMSBDPID;
  if (!old) {
    void *a = pool->alloc(pool, newlen, flags);
    *out = a;
    return a ? W_RCOK : W_ENOMEM;
  }
  uint32_t f = flags | pool->flags;
  switch (vm_effective(pool)) {
    case WMS_KIBBLES: break;
    case WMS_ZNM: case WMS_NATIVE: return move(pool, old, oldlen, out, newlen, flags);
    default: return non_reallocable(pool, f);
  }
  uint32_t h = (f & WM_KEEPL) ? 8 : 0;
  uint32_t keep = newlen;  // what the caller asks for
  uint32_t osz, nsz;
  if (h) {
    osz = ((word *)(old - 8))[0];
    if (newlen + 8 < newlen) return W_ENOMEM;
    newlen += 8;
  } else {
    osz = rounded(oldlen);
  }
  nsz = rounded(newlen);
  if (osz < nsz) {
    if (f & WM_INPLACE) {
      vm_allocation_failure(keep, f);
      return WMWNEXPD;
    }
    char *a = (char *)pool->alloc(pool, nsz - h, flags);
    if (!a) return W_ENOMEM;
    if (!(f & WM_NOCOPY)) memcpy(a, old, osz - h);
    pool->free(pool, old, osz - h, flags);
    *out = a;
    return W_RCOK;
  }
  uint32_t diff = osz - nsz;
  if (h && diff <= NEAR) {
    *out = old;
    if (f & WM_ZERO) memset(old + keep, 0, osz - h - keep);
    return W_RCOK;
  }
  if (!(f & (WM_KEEPL | WM_INPLACE)) && diff <= NEAR) {
    // A fresh block when one is at hand without reclaim; else the cut below.
    uint32_t af = (flags & ~(WM_ENDTASK | WM_DEFICIT)) | WM_NORECL;
    char *a = (char *)pool->alloc(pool, keep, af);
    if (a) {
      if (!(f & WM_NOCOPY)) memcpy(a, old, keep);
      pool->free(pool, old, oldlen, flags);
      *out = a;
      return W_RCOK;
    }
  }
  vm_plock(pool);
  char *b = old - h;
  if (h && nsz < osz) ((word *)b)[0] = nsz;
  cut(pool, b, osz, nsz);
  vm_punlock(pool);
  *out = old;
  if (f & WM_ZERO) memset(old + keep, 0, nsz - h - keep);
  return W_RCOK;
}
