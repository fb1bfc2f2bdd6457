// Member pages through the buffer manager, against the host's pread.
//   hit:  a page already in a member buffer, found through the handle's read
//         routine (tree/age semaphore, page tree), against a pread of the
//         same 8 KiB page from a file in the page cache into one buffer.
//   page: a member of 8 KiB pages on a disk library, its file in the page
//         cache, read through wcread (open, buffer scheme, disk engine):
//         sequentially under the random scheme (one page a miss) and under
//         the sequential scheme (look-ahead windows), and in a random order
//         under the random scheme; each against pread of the same pages in
//         the same order into one buffer. Three more rows show where the
//         time goes: the disk engine alone reading into one buffer, the same
//         into 64 buffers in turn (as the misses fill the member's buffers),
//         and the random scheme's misses with an engine row that moves no
//         bytes.
// Rounds are interleaved: in each of 7 rounds every contender makes an
// untimed warm-up pass, then a timed one over the same page sequence; the
// median counts. Prints ns a page, pages/s and the ratios to pread.
// With the argument "miss" only the no-I/O miss row runs, 1,000 timed passes
// and no comparison: a workload for a profiler.
#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "datalib.h"
#include "dllib.h"
#include "world.h"
#include "wzxrep.h"
#include "zn.h"

namespace {
constexpr int32_t kPage = 8192, kPages = 64, kOps = 400000, kRounds = 7;
word module2[16];

int boot() {
  world::boot(WT_MODE_CONTEXTS);
  word *vt = gcb_ptr<word>(GCB_VECTORS);
  module2[2] = (word)(uintptr_t)wzr_devq;
  module2[3] = (word)(uintptr_t)wzr_open;
  module2[4] = (word)(uintptr_t)wzr_exec;
  module2[5] = (word)(uintptr_t)wzr_clos;
  module2[6] = (word)(uintptr_t)wzr_inqt;
  module2[10] = (word)(uintptr_t)wzr_rdif;
  module2[11] = (word)(uintptr_t)wzr_ncap;
  module2[12] = (word)(uintptr_t)wzr_v829;
  module2[13] = (word)(uintptr_t)wzr_v928;
  vt[2] = qw(module2);
  const char *d = getenv("QEL_ZN_DIR");
  void *lib = dlopen((std::string(d ? d : QEL_ZN_DEFAULT) + "/znmk.so").c_str(), RTLD_LAZY);
  if (!lib) return -1;
  char err[128];
  int len = 127;
  zn_handle *h = ((zn_boot_fn)dlsym(lib, "znBoot"))(0, nullptr, err, &len);
  if (!h) return -1;
  gcb_word(GCB_ZNHANDLE) = qw(h);
  if (vcinitbc()) return -1;
  return vcinit();
}

int fill_read(void *, WCLF *, WCBC *, char **data, int32_t page, int32_t count, word) {
  for (int32_t k = 0; k < count; k++) memset(*data + (size_t)k * kPage, (page + k) & 0xff, kPage);
  return 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The page rows: a disk library in a temporary directory, its block built
// as the member tests build it (no assignment), and one member of kMPages.
constexpr int32_t kMPages = 2048, kBuffers = 64, kPasses = 4;
VC_PDI lib{};
std::string libdir;

WC_MEMBER member_desc(const char *name) { return dl_member(&lib, "BENCH   ", name); }

int open_member(void **h, WC_MEMBER *d, word mode, int32_t buffers) {
  WC_OPENREQ r{};
  r.member = d;
  r.mode = mode;
  r.pagesize = kPage;
  int rc = wcopen(h, &r);
  if (rc) return rc;
  int extra = 0;
  rc = wccnob(*h, buffers, &extra);
  if (rc < 0) return rc;
  ((WCLF *)*h)->granted = buffers;
  return 0;
}

int write_member(WC_MEMBER *d) {
  void *h = nullptr;
  if (open_member(&h, d, WC_OUTPUT, 4)) return -1;
  for (int32_t p = 1; p <= kMPages; p++) {
    void *v = nullptr;
    if (wcrsrv(h, &v, 0)) return -1;
    WCBC *b = (WCBC *)v;
    memset(b->data, p & 0xff, kPage);
    b->state |= WCBC_MODIFIED;
    b->users--;
  }
  return wcclose(h, 0);
}
}  // namespace

int main(int argc, char **argv) {
  const bool miss_only = argc > 1 && strcmp(argv[1], "miss") == 0;
  if (boot()) {
    fprintf(stderr, "bench_datalib: the data libraries could not be started\n");
    return 1;
  }
  HC_ROW row{};
  row.read_page = fill_read;
  VC_PDI pdi{};
  pdi.row = &row;
  static WCPF pf{};
  static WCLF h{};
  memcpy(pf.eye, "WCPF", 4);
  pf.pagesize = kPage;
  pf.highest = kPages;
  pf.library = &pdi;
  wtsini(&pf.treesem);
  wtsini(&pf.pagesem);
  memcpy(h.eye, "WCLF", 4);
  h.member = &pf;
  h.mode = 1;
  hc_buffer_scheme(&h, 0);
  int extra = 0;
  if (wccnob(&h, kPages, &extra)) return 1;
  WCBC *b;
  for (int32_t p = 1; p <= kPages; p++)
    if (h.read(&h, &b, p, 0)) return 1;

  char path[] = "/tmp/bench_datalib_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return 1;
  std::vector<char> page(kPage);
  for (int32_t p = 1; p <= kPages; p++) {
    memset(page.data(), p, kPage);
    if (write(fd, page.data(), kPage) != kPage) return 1;
  }
  unlink(path);

  std::vector<int32_t> seq(kOps);
  uint32_t x = 24;
  for (auto &s : seq) {
    x = x * 1103515245u + 12345u;
    s = (int32_t)(x >> 16) % kPages + 1;
  }
  long sink = 0;
  auto hit = [&] {
    for (int32_t p : seq) {
      h.read(&h, &b, p, 0);
      sink += b->data[0];
    }
  };
  auto pr = [&] {
    for (int32_t p : seq) {
      if (pread(fd, page.data(), kPage, (off_t)(p - 1) * kPage) != kPage) abort();
      sink += page[0];
    }
  };
  std::vector<double> th, tp;
  for (int r = 0; r < (miss_only ? 0 : kRounds); r++) {
    for (int w = 0; w < 2; w++) {
      if (w) pr(); else hit();
      auto t0 = std::chrono::steady_clock::now();
      if (w) pr(); else hit();
      double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
      (w ? tp : th).push_back(ns / kOps);
    }
  }
  double mh = miss_only ? 0 : median(th), mp = miss_only ? 0 : median(tp);
  if (!miss_only) printf("workload: %d lookups of random pages among %d pages of %d bytes, all held in buffers;\n"
         "          pread of the same pages of a %d-byte file in the page cache into one buffer\n",
         kOps, kPages, kPage, kPages * kPage);
  if (!miss_only) {
    printf("%-12s %10.1f ns/page %14.0f pages/s\n", "buffer hit", mh, 1e9 / mh);
    printf("%-12s %10.1f ns/page %14.0f pages/s\n", "pread", mp, 1e9 / mp);
    printf("ratio pread / hit: %.1fx (goal 10x)   [checksum %ld]\n", mp / mh, sink & 0xff);
  }
  close(fd);
  int all = -kPages, z = 0;
  wccnob(&h, all, &z);

  // ---- page rows ----
  char dt[] = "/tmp/bench_datalib_lib_XXXXXX";
  if (!mkdtemp(dt)) return 1;
  libdir = dt;
  hc_gcb()->filelocks = VC_LOCK_NONE;
  dl_disk_library(lib, libdir);
  // One member a scheme, so that their handles share no buffers.
  WC_MEMBER d = member_desc("pages"), d2 = member_desc("pages2");
  if (write_member(&d) || write_member(&d2)) {
    fprintf(stderr, "bench_datalib: the member could not be written\n");
    return 1;
  }
  std::string mpath = libdir + "/pages." + hc_extensions[0][vc_memtype_to_idx("DATA    ")];
  int mfd = open(mpath.c_str(), O_RDONLY);
  if (mfd < 0) return 1;
  struct stat mst;
  if (fstat(mfd, &mst) != 0 || mst.st_size != 8192 + (off_t)kMPages * kPage) {
    fprintf(stderr, "bench_datalib: the member file has a wrong size\n");
    return 1;
  }
  std::vector<int32_t> order(kMPages), shuffled(kMPages);
  for (int32_t p = 0; p < kMPages; p++) order[p] = p + 1;
  shuffled = order;
  for (int32_t i = kMPages - 1; i > 0; i--) {
    x = x * 1103515245u + 12345u;
    std::swap(shuffled[i], shuffled[(x >> 8) % (uint32_t)(i + 1)]);
  }
  // One handle a scheme, opened once; a pass reads the given pages.
  void *hrand = nullptr, *hseq = nullptr;
  if (open_member(&hrand, &d, WC_INPUT, kBuffers)) return 1;
  vc_gcb()->dbgbits |= VC_DBG_SEQ;
  if (open_member(&hseq, &d2, WC_INPUT, kBuffers)) return 1;
  vc_gcb()->dbgbits &= ~VC_DBG_SEQ;
  if (hrand == hseq || !(((WCLF *)hseq)->flags & WCLF_SEQ) || !(((WCLF *)hrand)->flags & WCLF_RANDOM)) {
    fprintf(stderr, "bench_datalib: the schemes were not installed\n");
    return 1;
  }
  // The handles closed, the member files and the library gone, the world down.
  auto finish = [&] {
    wcclose(hseq, 0);
    wcclose(hrand, 0);
    unlink(mpath.c_str());
    unlink((libdir + "/pages2." + hc_extensions[0][vc_memtype_to_idx("DATA    ")]).c_str());
    rmdir(libdir.c_str());
    vcterm();
    world::shutdown();
  };
  static HC_ROW noio = *hc_get_vector(HC_DISK);
  noio.read_page = [](void *, WCLF *, WCBC *, char **, int32_t, int32_t, word) { return 0; };
  bool bad = false;
  auto via = [&](void *hh, const std::vector<int32_t> &pages) {
    for (int k = 0; k < kPasses; k++)
      for (int32_t p : pages) {
        void *v = nullptr;
        if (wcread(hh, &v, (word)p, 0)) {
          bad = true;
          return;
        }
        WCBC *bb = (WCBC *)v;
        if (lib.row != &noio && bb->data[kPage - 1] != (char)(p & 0xff)) bad = true;
        sink += bb->data[0];
        bb->users--;
      }
  };
  auto direct = [&](const std::vector<int32_t> &pages) {
    for (int k = 0; k < kPasses; k++)
      for (int32_t p : pages) {
        if (pread(mfd, page.data(), kPage, 8192 + (off_t)(p - 1) * kPage) != kPage) abort();
        sink += page[0] + (page[kPage - 1] != (char)(p & 0xff));
      }
  };
  // The engine alone, into one buffer (spread 1) or into kBuffers buffers in
  // turn, as the random scheme's misses fill its buffers.
  std::vector<char> spread((size_t)kBuffers * kPage);
  auto engine = [&](const std::vector<int32_t> &pages, int32_t ways) {
    void *ef = ((WCLF *)hrand)->member->efile;
    int32_t turn = 0;
    for (int k = 0; k < kPasses; k++)
      for (int32_t p : pages) {
        char *into = ways == 1 ? page.data() : spread.data() + (size_t)turn * kPage;
        turn = turn + 1 == ways ? 0 : turn + 1;
        if (hc_disk_read_page(ef, nullptr, nullptr, &into, p, 1, 0)) abort();
        if (into[kPage - 1] != (char)(p & 0xff)) bad = true;
        sink += into[0];
      }
  };
  struct Row {
    const char *name;
    std::function<void()> run;
    std::vector<double> t;
  } rows[] = {
      {"wcread seq, random scheme", [&] { via(hrand, order); }, {}},
      {"wcread seq, seq scheme", [&] { via(hseq, order); }, {}},
      {"pread seq", [&] { direct(order); }, {}},
      {"wcread random", [&] { via(hrand, shuffled); }, {}},
      {"pread random", [&] { direct(shuffled); }, {}},
      // Where the time goes: the engine alone into one buffer and into 64
      // in turn, and the random scheme's misses with an engine that moves
      // no bytes.
      {"engine seq, one buffer", [&] { engine(order, 1); }, {}},
      {"engine seq, 64 buffers", [&] { engine(order, kBuffers); }, {}},
      {"wcread seq, no I/O", [&] {
         lib.row = &noio;
         via(hrand, order);
         lib.row = hc_get_vector(HC_DISK);
       }, {}},
  };
  constexpr int kRows = sizeof rows / sizeof rows[0];
  const double nops = (double)kPasses * kMPages;
  if (miss_only) {
    Row &row = rows[kRows - 1];
    for (int r = 0; r < 1000; r++) {
      auto t0 = std::chrono::steady_clock::now();
      row.run();
      row.t.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / nops);
    }
    printf("%s: %.1f ns/page (median of 1,000 passes of %d misses)\n", row.name, median(row.t), (int)nops);
    finish();
    return bad ? 1 : 0;
  }
  for (int r = 0; r < kRounds; r++)
    for (Row &row : rows) {
      row.run();
      auto t0 = std::chrono::steady_clock::now();
      row.run();
      double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
      row.t.push_back(ns / nops);
    }
  if (bad) {
    fprintf(stderr, "bench_datalib: a wcread failed or gave a wrong page\n");
    return 1;
  }
  printf("\nworkload: a member of %d pages of %d bytes on a disk library, its file in the page cache,\n"
         "          read %d times through wcread with %d buffers; pread of the same pages in the same\n"
         "          order into one buffer\n",
         kMPages, kPage, kPasses, kBuffers);
  double m[kRows];
  for (int i = 0; i < kRows; i++) {
    m[i] = median(rows[i].t);
    printf("%-26s %10.1f ns/page %14.0f pages/s\n", rows[i].name, m[i], 1e9 / m[i]);
  }
  printf("sequential, random scheme: %.2fx pread (goal 0.9x)\n", m[2] / m[0]);
  printf("sequential, seq scheme:    %.2fx pread (goal 0.9x)\n", m[2] / m[1]);
  printf("random order:              %.2fx pread\n", m[4] / m[3]);
  printf("engine alone, sequential:  %.2fx pread into one buffer, %.2fx into %d in turn;\n"
         "                           buffer manager per miss without I/O: %.0f ns\n",
         m[2] / m[5], m[2] / m[6], kBuffers, m[7]);
  printf("[checksum %ld]\n", sink & 0xff);
  close(mfd);
  finish();
  return 0;
}
