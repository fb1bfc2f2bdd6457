// The code generator against gcc -m32 on one straight-line kernel of moves,
// loads and stores (chains where each move reads what the move before it
// stored, a double chain moved now and then, a call every 64 moves):
//  - generation: records a second bound by vgbind against gcc -O0 compiling
//    the same kernel written as C (the compiler run as a process, as a
//    compiler image would replace it);
//  - run time of the generated stream against that C built with -O0 and
//    with -O2 -mfpmath=387, loaded with dlopen; the data and the checksum
//    of every version are compared after one run from the same start.
// Rounds are interleaved after a warm-up; the median of 7 counts.
#include "../../codegen/vg.h"
#include "icasm.h"
#include "world.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern "C" {
extern uint32_t bench_sum;
int bench_sink(int v);
}

namespace {

constexpr int K = 256, KD = 32, GROUPS = 151, ROUNDS = 7, RUNS = 2000;

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The kernel, once as ICODE text and once as C.
void make_kernel(std::string &ic, std::string &c, int &records) {
  ic = "area N num " + std::to_string(K * 4 + KD * 8 + 16) + "\n";
  // The C kernel's names are its own (static), and it calls the sink through
  // a pointer that the benchmark sets after loading it.
  c = "int (*kernel_sink)(int);\nint kernel_v[" + std::to_string(K) + "];\ndouble kernel_d[" +
      std::to_string(KD) + "];\nstatic int r;\n#define v kernel_v\n#define d kernel_d\nvoid kernel(void) {\n";
  for (int i = 0; i < K; i++) ic += "var v" + std::to_string(i) + " int N = " + std::to_string(i * 3 + 1) + "\n";
  for (int i = 0; i < KD; i++) ic += "var d" + std::to_string(i) + " double N = " + std::to_string(i) + ".5\n";
  ic += "var r int N\next sink sink\nreq v0\nreq d0\nreq r\n";
  records = 0;
  int m = 0, last = 0, lastd = 0;
  for (int g = 0; g < GROUPS; g++) {
    for (int k = 0; k < 64; k++, m++) {
      // Each move reads what the move before it stored (a literal starts a
      // new chain now and then), so the value is in a register already.
      int dst = (m * 7 + 3) % K, src = last;
      if (dst == src) dst = (dst + 1) % K;
      std::string s = std::to_string(src), t = std::to_string(dst);
      if (m % 16 == 5) {
        int a = lastd, b = (m * 3 + 1) % KD;
        if (a == b) b = (b + 1) % KD;
        lastd = b;
        ic += "MOV_ double d" + std::to_string(a) + " 0 d" + std::to_string(b) + "\n";
        c += "  d[" + std::to_string(b) + "] = d[" + std::to_string(a) + "];\n";
      } else if (m % 8 == 0) {
        ic += "MOV_ int #" + std::to_string(m) + " 0 v" + t + "\n";
        c += "  v[" + t + "] = " + std::to_string(m) + ";\n";
        last = dst;
      } else {
        ic += "MOV_ int v" + s + " 0 v" + t + "\n";
        c += "  v[" + t + "] = v[" + s + "];\n";
        last = dst;
      }
      records++;
    }
    std::string p = std::to_string((g * 11) % K);
    ic += "PARM_ int 0 0 v" + p + "\nFUNC_ int sink 0 r\n";
    c += "  r = kernel_sink(v[" + p + "]);\n";
    records += 2;
  }
  ic += "TERM_ int 0 0 r\n";
  c += "}\n";
  records++;
}

int run_gcc(const char *opt, const std::string &src, const std::string &out) {
  pid_t p = fork();
  if (p == 0) {
    execlp("gcc", "gcc", "-m32", opt, "-mfpmath=387", "-fPIC", "-shared", "-o", out.c_str(), src.c_str(),
           (char *)nullptr);
    _exit(127);
  }
  int st = 0;
  waitpid(p, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

struct Bound {
  ic_stream *ic;
  word codeparm[24]{};
  void *file = nullptr;
  WTREB *reb;
  wrcode rc = 1;
  Bound(ic_stream *s, WTREB *r) : ic(s), reb(r) {
    int32_t rs = 65520;
    if (wmopen(&file, &rs, 1, 0, reb)) return;
    int per = rs / 24;
    for (uint32_t i = 0; i < ic->nrec; i += (uint32_t)per) {
      char *b = nullptr;
      if (wmwrite(file, &b, 1)) return;
      uint32_t n = std::min<uint32_t>(ic->nrec - i, (uint32_t)per);
      memcpy(b, ic->records + i * 6, n * 24);
    }
    ic->bindparm[BP_FILE] = qw(file);
    ic->bindparm[BP_RECBYTES] = (word)per * 24;
    codeparm[CP_REB] = qw(reb);
    if (vgopen(codeparm)) return;
    rc = vgbind(codeparm, ic->bindparm);
  }
  ~Bound() {
    if (codeparm[CP_ROOT]) vgclose(codeparm);
    if (file) wmclose(file);
  }
};

}  // namespace

int main() {
  std::string ictext, ctext;
  int records = 0;
  make_kernel(ictext, ctext, records);
  char dir[] = "/tmp/qel-bench-cg-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  std::string csrc = std::string(dir) + "/kernel.c", so0 = std::string(dir) + "/k0.so",
              so2 = std::string(dir) + "/k2.so";
  FILE *f = fopen(csrc.c_str(), "w");
  fputs(ctext.c_str(), f);
  fclose(f);

  world::boot(WT_MODE_CONTEXTS);
  CGCB cg{};
  cg.extra = 256;
  gcb_word(GCB_CGCB) = qw(&cg);
  WTREB *reb = nullptr;
  if (wtrcrt(1, vt_tgcb()->kernelreb, "BENCH", 5, 0, 0, 0, &reb)) return 1;
  ic_symbol syms[] = {{"sink", (uint32_t)(uintptr_t)bench_sink}};
  ic_stream ic;
  if (ic_assemble(ictext.c_str(), syms, 1, &ic)) {
    fprintf(stderr, "%s\n", ic.error);
    return 1;
  }

  printf("kernel: %d ICODE records (%d moves, %d calls), %d int and %d double variables\n", records,
         GROUPS * 64, GROUPS, K, KD);
  // Generation: vgopen + vgbind + vgclose against gcc -O0 on the C file.
  std::vector<double> gen, cc;
  for (int round = -1; round < ROUNDS; round++) {
    double t0 = now();
    {
      Bound b(&ic, reb);
      if (b.rc) {
        fprintf(stderr, "vgbind: %08X\n", (unsigned)b.rc);
        return 1;
      }
    }
    double t1 = now();
    if (run_gcc("-O0", csrc, so0)) return 1;
    double t2 = now();
    if (round >= 0) gen.push_back(t1 - t0), cc.push_back(t2 - t1);
  }
  if (run_gcc("-O2", csrc, so2)) return 1;
  double g = median(gen), c0 = median(cc);
  printf("generation: %.0f records/s (%.3f ms a stream); gcc -m32 -O0: %.0f records/s (%.1f ms); "
         "ratio %.0fx (goal at least 100x)\n",
         records / g, g * 1e3, records / c0, c0 * 1e3, c0 / g);

  // Run time.
  void *h0 = dlopen(so0.c_str(), RTLD_NOW | RTLD_LOCAL), *h2 = dlopen(so2.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h0 || !h2 || !dlsym(h0, "kernel_sink") || !dlsym(h2, "kernel_sink")) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  auto k0 = (void (*)(void))dlsym(h0, "kernel"), k2 = (void (*)(void))dlsym(h2, "kernel");
  int *v0 = (int *)dlsym(h0, "kernel_v"), *v2 = (int *)dlsym(h2, "kernel_v");
  double *d0 = (double *)dlsym(h0, "kernel_d"), *d2 = (double *)dlsym(h2, "kernel_d");
  *(int (**)(int))dlsym(h0, "kernel_sink") = bench_sink;
  *(int (**)(int))dlsym(h2, "kernel_sink") = bench_sink;
  Bound *bp = new Bound(&ic, reb);
  Bound &b = *bp;
  if (b.rc) return 1;
  int *vs = qp<int>(ic.reqaddr[0]);
  double *ds = qp<double>(ic.reqaddr[1]);
  auto reset = [&](int *v, double *d) {
    for (int i = 0; i < K; i++) v[i] = i * 3 + 1;
    for (int i = 0; i < KD; i++) d[i] = i + 0.5;
    bench_sum = 0;
  };
  // One run of each from the same start: equal data and checksum.
  uint32_t sums[3];
  reset(vs, ds);
  int32_t res = 0;
  vgexec(b.codeparm, 0, &res);
  sums[0] = bench_sum;
  reset(v0, d0);
  k0();
  sums[1] = bench_sum;
  reset(v2, d2);
  k2();
  sums[2] = bench_sum;
  bool same = sums[0] == sums[1] && sums[1] == sums[2] && !memcmp(vs, v0, K * 4) && !memcmp(vs, v2, K * 4) &&
              !memcmp(ds, d0, KD * 8) && !memcmp(ds, d2, KD * 8);
  printf("results: %s (checksum %08X)\n", same ? "equal" : "DIFFERENT", sums[0]);
  std::vector<double> ts, t0s, t2s;
  for (int round = -1; round < ROUNDS; round++) {
    double a = now();
    for (int i = 0; i < RUNS; i++) vgexec(b.codeparm, 0, &res);
    double m = now();
    for (int i = 0; i < RUNS; i++) k0();
    double n = now();
    for (int i = 0; i < RUNS; i++) k2();
    double e = now();
    if (round >= 0) ts.push_back(m - a), t0s.push_back(n - m), t2s.push_back(e - n);
  }
  double s = median(ts) / RUNS, o0 = median(t0s) / RUNS, o2 = median(t2s) / RUNS;
  printf("run: generated %.2f us a kernel; gcc -O0 %.2f us (%.2fx its speed, goal at least 2x); "
         "gcc -O2 -mfpmath=387 %.2f us (%.2fx)\n",
         s * 1e6, o0 * 1e6, o0 / s, o2 * 1e6, o2 / s);
  dlclose(h0);
  dlclose(h2);
  unlink(csrc.c_str());
  unlink(so0.c_str());
  unlink(so2.c_str());
  rmdir(dir);
  delete bp;
  ic_free(&ic);
  wtrdel(reb);
  world::shutdown();
  return same ? 0 : 1;
}
