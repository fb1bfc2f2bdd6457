// Member pages through the buffer manager, against the host's pread.
//   hit: a page already in a member buffer, found through the handle's read
//        routine (tree/age semaphore, page tree), against a pread of the
//        same 8 KiB page from a file in the page cache into one buffer.
// Rounds are interleaved: in each of 7 rounds both make an untimed warm-up
// pass, then a timed one over the same page sequence; the median counts.
// Prints ns a page, pages/s and the ratio pread / hit.
#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>
#include "datalib.h"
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
}  // namespace

int main() {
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
  for (int r = 0; r < kRounds; r++) {
    for (int w = 0; w < 2; w++) {
      if (w) pr(); else hit();
      auto t0 = std::chrono::steady_clock::now();
      if (w) pr(); else hit();
      double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
      (w ? tp : th).push_back(ns / kOps);
    }
  }
  double mh = median(th), mp = median(tp);
  printf("workload: %d lookups of random pages among %d pages of %d bytes, all held in buffers;\n"
         "          pread of the same pages of a %d-byte file in the page cache into one buffer\n",
         kOps, kPages, kPage, kPages * kPage);
  printf("%-12s %10.1f ns/page %14.0f pages/s\n", "buffer hit", mh, 1e9 / mh);
  printf("%-12s %10.1f ns/page %14.0f pages/s\n", "pread", mp, 1e9 / mp);
  printf("ratio pread / hit: %.1fx (goal 10x)   [checksum %ld]\n", mp / mh, sink & 0xff);
  close(fd);
  int all = -kPages, z = 0;
  wccnob(&h, all, &z);
  vcterm();
  world::shutdown();
  return 0;
}
