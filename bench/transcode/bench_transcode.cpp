// The transcoder against glibc iconv, one run. Workloads, each on the same
// text for both sides and with the outputs compared byte for byte:
//   T1 lat1 -> elat (ISO 8859-1 to IBM 1047), every byte value;
//   T2 lat2 -> wlt2 (ISO 8859-2 to Windows-1250), the printable codes;
//   each through the handle's table routine with the table from the cache
//   (built once from the UNIC entries of a session catalog the benchmark
//   holds) and through vztxtr without a catalog (its single-byte road
//   through the code-page tables), against iconv with a descriptor opened
//   once;
//   U1 lat1 -> UTF-8 and U2 UTF-8 -> lat1 through vztxtr (the UTF-8 pass is
//   the transcoding image's, its code compiled in), text of 90% ASCII.
// Buffers of 80 bytes to 1 MiB; iconv (iconv_open, iconv, iconv_close)
// is taken by dlsym on the handle of libc.so.6. Rounds are interleaved
// after a warm-up (ours, theirs, theirs, ours, ...), 5 rounds; the figure
// of each side is its best round. Ratio: iconv time / ours (above 1: ours
// is faster). An argument (T1, T2, U1 or U2) runs that workload alone, for
// a profiler.
#include <chrono>
#include <dlfcn.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "util.h"
#include "memory.h"
#include "tasks.h"

extern "C" {
struct qi_info;
struct qi_info *mcn_main(word *gcb, void *pidb);
}

namespace {

typedef std::vector<uint8_t> Bytes;
word g_gcb[GCB_WORDS];
word g_wtbl[512];
word g_vectors[QEL_MODULES];
word g_printv[64];

iconv_t (*p_open)(const char *, const char *);
size_t (*p_iconv)(iconv_t, char **, size_t *, char **, size_t *);
int (*p_close)(iconv_t);

// A system pool over malloc (the scratch space of the transcoder above 512 bytes).
WMPOOL g_pool;
void *g_spare;
uint32_t g_sparelen;

// The session catalog: UNIC entries of the code pages.
std::map<std::string, std::pair<Bytes, Bytes>> g_unic;
struct Ent { std::string name; int next; };
wrcode cat_open(WZTX_CATREQ *req, void **e) {
  std::string n(req->name, 8);
  if (!g_unic.count(n)) return wrcode(0x80001001u);
  *e = new Ent{n, 0};
  return 0;
}
wrcode cat_read(void *h, word *rq) {
  Ent *e = (Ent *)h;
  auto &p = g_unic[e->name];
  memcpy(qp<void>(rq[0]), (e->next++ == 0 ? p.first : p.second).data(), 256);
  return 0;
}
wrcode cat_close(void *h) {
  delete (Ent *)h;
  return 0;
}
wrcode scope() { return 0; }
void unic(const char *name, int32_t e) {
  Bytes hi(256), lo(256);
  for (int i = 0; i < 256; i++) hi[i] = (uint8_t)(e2u_cei[e][i] >> 8), lo[i] = (uint8_t)e2u_cei[e][i];
  g_unic[std::string(name) + "UNIC"] = {hi, lo};
}

// hiexprt as the image calls it: the module's vector is installed.
int export_vector(int m, word *vector, void *) {
  if (m == WZTX_MOD) g_vectors[m] = qw(vector + 3);
  return 0;
}

template <class Fn> double seconds(Fn f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Best { double ours = 1e30, theirs = 1e30; };
template <class A, class B> Best interleaved(int rounds, A ours, B theirs) {
  ours();
  theirs();
  Best b;
  for (int r = 0; r < rounds; ++r) {
    double x, y;
    if (r & 1) y = seconds(theirs), x = seconds(ours);
    else x = seconds(ours), y = seconds(theirs);
    if (x < b.ours) b.ours = x;
    if (y < b.theirs) b.theirs = y;
  }
  return b;
}

Bytes text(size_t n, int kind) {
  Bytes t(n);
  uint32_t s = 12345;
  for (size_t i = 0; i < n; i++) {
    s = s * 1103515245u + 12345u;
    uint8_t r = (uint8_t)(s >> 16);
    if (kind == 0) t[i] = r;                                          // every byte
    else if (kind == 1) t[i] = r < 0x80 ? (uint8_t)(0x20 + r % 95) : (uint8_t)(0xA0 + r % 96);  // printable
    else t[i] = (s >> 8) % 10 ? (uint8_t)(0x20 + r % 95) : (uint8_t)(0xC0 + r % 64);           // 90% ASCII
  }
  return t;
}

// iconv of a whole buffer: the output size, -1 when it failed.
long run_iconv(iconv_t cd, const Bytes &in, Bytes &out) {
  char *ip = (char *)in.data(), *op = (char *)out.data();
  size_t il = in.size(), ol = out.size();
  if (p_iconv(cd, &ip, &il, &op, &ol) == (size_t)-1) return -1;
  return (long)(out.size() - ol);
}

int g_mismatches = 0;
const char *g_only = nullptr;  // argument: the one workload to run (T1, T2, U1, U2), for a profiler

void row(const char *name, const char *what, int32_t from, int32_t to, const char *ifrom, const char *ito, int kind,
         WZTXHDL *h, Bytes (*prep)(const Bytes &)) {
  if (g_only && strcmp(g_only, name) != 0) return;
  iconv_t cd = p_open(ito, ifrom);
  if (cd == (iconv_t)-1) {
    printf("%s: iconv cannot open %s -> %s\n", name, ifrom, ito);
    return;
  }
  for (size_t size : {80ul, 1024ul, 65536ul, 1048576ul}) {
    Bytes in = text(size, kind);
    if (prep) in = prep(in);
    Bytes a(in.size() * 4 + 16), b(in.size() * 4 + 16);
    int reps = (int)(8 * 1048576 / in.size());
    if (reps < 4) reps = 4;
    int32_t alen = 0;
    long blen = 0;
    Best t = interleaved(
        5,
        [&] {
          for (int i = 0; i < reps; i++) {
            alen = (int32_t)a.size();
            h->routine(h, in.data(), (int32_t)in.size(), a.data(), &alen);
          }
        },
        [&] {
          for (int i = 0; i < reps; i++) blen = run_iconv(cd, in, b);
        });
    bool same = blen == alen && memcmp(a.data(), b.data(), (size_t)alen) == 0;
    if (!same) g_mismatches++;
    double mbo = (double)in.size() * reps / t.ours / 1e6, mbt = (double)in.size() * reps / t.theirs / 1e6;
    printf("%-3s %-34s %8zu B  ours %8.1f MB/s  iconv %8.1f MB/s  ratio %5.2f  outputs %s\n", name, what,
           in.size(), mbo, mbt, t.theirs / t.ours, same ? "equal" : "DIFFER");
  }
  p_close(cd);
}

Bytes to_utf8(const Bytes &lat1) {
  Bytes out;
  for (uint8_t c : lat1)
    if (c < 0x80) out.push_back(c);
    else out.push_back((uint8_t)(0xC0 | c >> 6)), out.push_back((uint8_t)(0x80 | (c & 0x3F)));
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1) g_only = argv[1];
  void *libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  p_open = (iconv_t(*)(const char *, const char *))dlsym(libc, "iconv_open");
  p_iconv = (size_t(*)(iconv_t, char **, size_t *, char **, size_t *))dlsym(libc, "iconv");
  p_close = (int (*)(iconv_t))dlsym(libc, "iconv_close");
  if (!p_open || !p_iconv || !p_close) {
    printf("glibc iconv not found\n");
    return 1;
  }
  // As a pool does, a freed block serves the next request of its size.
  g_pool.alloc = [](WMPOOL *, uint32_t len, uint32_t flags) -> void * {
    void *a = nullptr;
    if (g_spare && g_sparelen == len) a = g_spare, g_spare = nullptr;
    else a = malloc(len);
    if (flags & WM_ZERO) memset(a, 0, len);
    return a;
  };
  g_pool.free = [](WMPOOL *, void *a, uint32_t len, uint32_t) {
    if (g_spare) free(g_spare);
    g_spare = a, g_sparelen = len;
  };
  static std::unique_ptr<WZTXGCB> tx(new WZTXGCB());
  v_global_gcb_anchor = g_gcb;
  g_gcb[GCB_VECTORS] = qw(g_vectors);
  g_vectors[0] = qw(g_wtbl);
  g_wtbl[71] = qw((void *)export_vector);
  g_gcb[GCB_SYSPOOL] = qw(&g_pool);
  g_gcb[GCB_TXGCB] = qw(tx.get());
  g_gcb[GCB_PRINTV] = qw(g_printv);
  wztxini();
  // The transcoding image: its record, then its entry with (0, 0) exports its vector.
  mcn_main(g_gcb, nullptr);
  {
    struct qi_mod_view { word w0, w1, w2; char name[8]; word flags; int (*entry)(word, word); };
    struct qi_info_view { char marker[24]; uint32_t magic, flags; char v[6], r[18], d[28]; qi_mod_view **mods; };
    qi_info_view *info = (qi_info_view *)mcn_main(g_gcb, nullptr);
    info->mods[0]->entry(0, 0);
  }
  g_printv[WZTX_PV_CATOPEN] = qw((void *)cat_open);
  g_printv[WZTX_PV_CATREAD] = qw((void *)cat_read);
  g_printv[WZTX_PV_CATCLOSE] = qw((void *)cat_close);
  g_printv[WZTX_PV_SCOPE] = qw((void *)scope);
  unic("lat1", 29);
  unic("elat", 97);
  unic("lat2", 30);
  unic("wlt2", 60);
  WTREB env{};
  env.pool = &g_pool;
  printf("transcoder against glibc iconv; MB/s of input, best of 5 interleaved rounds, ~8 MiB a round\n");
  struct Pair { const char *name; int32_t from, to; const char *ifrom, *ito; int kind; } pairs[] = {
      {"T1", 29, 97, "ISO-8859-1", "IBM1047", 0},
      {"T2", 30, 60, "ISO-8859-2", "WINDOWS-1250", 1},
  };
  for (const Pair &p : pairs) {
    WZTXHDL *h = nullptr;
    if (wztxtri(&env, &h, p.from, p.to, 0, 0, 0) != 0 || h->routine != __wztxtr_sbcs_sbcs) {
      printf("%s: no cached table\n", p.name);
      return 1;
    }
    row(p.name, "cached table (handle routine)", p.from, p.to, p.ifrom, p.ito, p.kind, h, nullptr);
    WZTXHDL g{};
    g.routine = vztxtr;
    g.from = p.from;
    g.to = p.to;
    g.subst = 0x1A;
    g.owner = &env;
    row(p.name, "vztxtr, no catalog", p.from, p.to, p.ifrom, p.ito, p.kind, &g, nullptr);
    wztxtrt(h);
  }
  WZTXHDL u{};
  u.routine = vztxtr;
  u.from = 29;
  u.to = 20;
  u.subst = 0x1A;
  u.owner = &env;
  row("U1", "lat1 -> UTF-8, vztxtr", 29, 20, "ISO-8859-1", "UTF-8", 2, &u, nullptr);
  u.from = 20;
  u.to = 29;
  row("U2", "UTF-8 -> lat1, vztxtr", 20, 29, "UTF-8", "ISO-8859-1", 2, &u, to_utf8);
  printf("cache: lookups %d, catalog loads %d; outputs that differ: %d\n", tx->cachelookups, tx->catalogloads,
         g_mismatches);
  return g_mismatches ? 1 : 0;
}
