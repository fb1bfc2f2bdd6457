// External file records against the C library, one run. On the same warm
// file of 80-byte records (200,000 of them, 16 MB), for the line ends LF
// and CRLF and for UTF-16LE text with LF (and its byte-order mark):
//   R1 read through wxread (the record service, the buffered V engine),
//   R2 read through the access-method vector (the engine's fast twin, as
//      an image calls it after wxamvec),
//   R0 glibc getline on a FILE with a buffer of the same BLKSIZE (for
//      UTF-16LE getdelim on the line end's first byte, then its second);
//   W1 write through wxwrite, W0 fwrite of the record plus fputc of the
//      line end (UTF-16LE: fwrite of the two bytes), FILE buffer of BLKSIZE;
// at BLKSIZE 8,192 and 65,536. Every side's records and bytes are checked
// against the others (counts, checksums, written file equal). Rounds are
// interleaved (the order alternates), after a warm-up; 5 rounds, the figure
// of each side is its best round, the median beside it. Ratios: records/s
// of ours / the C library's (above 1: ours is faster). Goals: wxread at
// least 2x getline, wxwrite at least 1.5x fwrite.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "vmtest.h"
#include "extio.h"
#include "supervisor.h"
#include "zn.h"

namespace {

const int kRecords = 200000;
const int kLrecl = 80;
const int kRounds = 5;

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

zn_handle *real_handle() {
  const char *d = getenv("QEL_ZN_DIR");
  std::string dir = d ? d : QEL_ZN_DEFAULT;
  void *lib = dlopen((dir + "/znmk.so").c_str(), RTLD_LAZY);
  if (!lib) return nullptr;
  char err[128];
  int len = 127;
  return ((zn_boot_fn)dlsym(lib, "znBoot"))(0, nullptr, err, &len);
}

struct Kind {
  const char *name;
  int term;      // 1 LF, 4 CRLF
  int encoding;  // 1 single byte, 25 UTF-16LE
};

std::string widen(const std::string &a, int e) {
  if (e != 25) return a;
  std::string o;
  for (char c : a) o += c, o += '\0';
  return o;
}

// An FCB laid out as the opener leaves a buffered V file, on one path.
struct File {
  VX_FCB f;
  VX_FILEREF ref;
  VX_PATHLIST list;
  std::string path;
  char *pathv;
  int32_t len;
  std::vector<std::string> strings;
  std::vector<uint8_t> block;
};

int open_fcb(File &x, const std::string &p, const Kind &k, word kind, int32_t blksize) {
  memset(&x.f, 0, sizeof x.f);
  memcpy(x.f.eye, "VX_FCB\0", 8);
  x.path = p;
  x.pathv = &x.path[0];
  x.len = (int32_t)p.size();
  x.list.count = 1;
  x.list.paths = &x.pathv;
  x.list.lengths = &x.len;
  memset(&x.ref, 0, sizeof x.ref);
  x.ref.physname = x.pathv;
  x.ref.physlen = x.len;
  VX_FCB &f = x.f;
  int w = k.encoding == 25 ? 2 : 1;
  f.fref = &x.ref;
  f.files = &x.list;
  f.encoding = k.encoding;
  f.devid = VXD_DISK;
  f.recfm = 0x820u;
  f.omode = kind | 0x80u | 0x1000u | (kind == 1 ? 0x20000u : 0);
  f.lrecl = kLrecl;
  f.lreclb = kLrecl * w;
  f.blksize = blksize;
  f.termcode = k.term;
  f.termres = 2 * w;
  x.strings.clear();
  x.strings.reserve(16);
  int g = k.term == 1 ? 0 : 2;
  auto keep = [&](VX_CCSTR &s, const VX_CCSTR &from) {
    x.strings.push_back(widen(std::string((const char *)from.text, (size_t)from.len), k.encoding));
    s.text = (uint8_t *)&x.strings.back()[0];
    s.len = (int32_t)x.strings.back().size();
  };
  for (int i = 0; i < VX_NCC_IN; i++) keep(f.inbound[i], vx_inbound_cc[g][i]);
  for (int i = 0; i < VX_NCC_OUT; i++) keep(f.outbound[i], vx_cc_table[g][i]);
  if (k.encoding == 25) {
    f.bom[0] = 0xFF, f.bom[1] = 0xFE, f.bomlen = 2;
    f.state |= 0x10u;
  }
  f.hostm = {vx_host_read, vx_host_write, vx_host_seek, vx_host_flush, vx_host_close};
  f.dev.read = vx_read_var, f.dev.write = vx_write_var;
  f.dev.note = vx_note, f.dev.point = vx_point, f.dev.flush = vx_flush, f.dev.close = vx_close;
  f.amvec.fcb = &f;
  int rc = vx_disk_open(&f, x.pathv, x.len);
  if (rc) return rc;
  bool in = kind == 1;
  f.bufsize = blksize + (in ? f.lreclb + f.termres : 0);
  x.block.assign((size_t)(f.bufsize + f.bomlen), 0);
  f.block = x.block.data();
  if (in) f.bufoff = f.bufsize, f.bufcount = 0;
  else f.bufoff = 0, f.bufcount = f.bufsize;
  return 0;
}

int close_fcb(File &x, bool writes) {
  int rc = writes ? x.f.dev.flush(&x.f) : 0;
  int r = x.f.dev.close(&x.f);
  return rc ? rc : r;
}

// The 80 characters of record i (ASCII).
void record_text(int i, char *out) {
  for (int j = 0; j < kLrecl; j++) out[j] = (char)('A' + (i * 7 + j) % 26);
}

struct Tally {
  long records = 0;
  unsigned long sum = 0;
  bool operator==(const Tally &o) const { return records == o.records && sum == o.sum; }
};
void tally(Tally &t, const uint8_t *p, int32_t n) {
  t.records++;
  for (int32_t i = 0; i < n; i += 8) t.sum = t.sum * 31 + p[i];
  t.sum += (unsigned long)n;
}

std::string g_dir;

std::string make_input(const Kind &k) {
  std::string p = g_dir + "/in_" + k.name;
  FILE *fp = fopen(p.c_str(), "wb");
  std::string le = k.term == 1 ? "\n" : "\r\n";
  if (k.encoding == 25) fwrite("\xFF\xFE", 1, 2, fp);
  char r[kLrecl];
  for (int i = 0; i < kRecords; i++) {
    record_text(i, r);
    std::string rec = widen(std::string(r, kLrecl) + le, k.encoding);
    fwrite(rec.data(), 1, rec.size(), fp);
  }
  fclose(fp);
  return p;
}

Tally read_service(const std::string &p, const Kind &k, int32_t blk, bool amvec) {
  File x;
  Tally t;
  if (open_fcb(x, p, k, 1, blk)) return t;
  typedef int (*rd)(VX_FCB *, uint8_t **, int32_t *, uint8_t *);
  VX_AMVEC *v = nullptr;
  if (amvec && wxamvec(&x.f, &v) != 0) return t;
  for (;;) {
    void *rec = nullptr;
    int32_t len = 0;
    uint8_t cc = 0;
    int rc;
    if (amvec) {
      rd fn = v->rtn[0] ? (rd)v->rtn[0] : x.f.dev.read;
      len = x.f.lreclb;
      rc = fn(&x.f, (uint8_t **)&rec, &len, &cc);
    } else {
      rc = wxread(&x.f, &rec, &len, &cc);
    }
    if (rc == 2049) break;
    if (rc != 0) {
      fprintf(stderr, "read answered %d\n", rc);
      break;
    }
    tally(t, (const uint8_t *)rec, len);
  }
  close_fcb(x, false);
  return t;
}

Tally read_getline(const std::string &p, const Kind &k, int32_t blk) {
  Tally t;
  FILE *fp = fopen(p.c_str(), "rb");
  std::vector<char> buf((size_t)blk);
  setvbuf(fp, buf.data(), _IOFBF, (size_t)blk);
  char *line = nullptr;
  size_t room = 0;
  ssize_t n;
  if (k.encoding == 25) {
    fgetc(fp), fgetc(fp);  // the byte-order mark
    while ((n = getdelim(&line, &room, '\n', fp)) > 0) {
      fgetc(fp);  // the line end's second byte
      tally(t, (const uint8_t *)line, (int32_t)(n - 1));
    }
  } else {
    int cut = k.term == 1 ? 1 : 2;
    while ((n = getline(&line, &room, fp)) > 0) tally(t, (const uint8_t *)line, (int32_t)(n - cut));
  }
  free(line);
  fclose(fp);
  return t;
}

std::vector<std::string> g_records;  // in the file's encoding, without line ends

void make_records(const Kind &k) {
  g_records.clear();
  char r[kLrecl];
  for (int i = 0; i < kRecords; i++) {
    record_text(i, r);
    g_records.push_back(widen(std::string(r, kLrecl), k.encoding));
  }
}

bool write_service(const std::string &p, const Kind &k, int32_t blk) {
  File x;
  if (open_fcb(x, p, k, 2, blk)) return false;
  for (const std::string &r : g_records)
    if (wxwrite(&x.f, r.data(), (int32_t)r.size(), 0) != 0) return false;
  return close_fcb(x, true) == 0;
}

bool write_fwrite(const std::string &p, const Kind &k, int32_t blk) {
  FILE *fp = fopen(p.c_str(), "wb");
  if (!fp) return false;
  std::vector<char> buf((size_t)blk);
  setvbuf(fp, buf.data(), _IOFBF, (size_t)blk);
  if (k.encoding == 25) {
    fwrite("\xFF\xFE", 1, 2, fp);
    for (const std::string &r : g_records) fwrite(r.data(), 1, r.size(), fp), fwrite("\n", 1, 2, fp);
  } else if (k.term == 1) {
    for (const std::string &r : g_records) fwrite(r.data(), 1, r.size(), fp), fputc('\n', fp);
  } else {
    for (const std::string &r : g_records) fwrite(r.data(), 1, r.size(), fp), fwrite("\r\n", 1, 2, fp);
  }
  return fclose(fp) == 0;
}

std::string slurp(const std::string &p) {
  FILE *fp = fopen(p.c_str(), "rb");
  std::string s;
  char b[65536];
  size_t n;
  while ((n = fread(b, 1, sizeof b, fp)) > 0) s.append(b, n);
  fclose(fp);
  return s;
}

struct Fig {
  std::vector<double> secs;
  double best() const { return *std::min_element(secs.begin(), secs.end()); }
  double median() const {
    std::vector<double> s = secs;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  }
};

void line(const char *what, const Kind &k, int32_t blk, const Fig &ours, const Fig &theirs, const char *vs) {
  double r1 = kRecords / ours.best(), r0 = kRecords / theirs.best();
  printf("%-8s %-9s BLKSIZE %6d  %11.0f rec/s (median %11.0f)  %-7s %11.0f rec/s (median %11.0f)  ratio %.2f\n",
         what, k.name, (int)blk, r1, kRecords / ours.median(), vs, r0, kRecords / theirs.median(), r1 / r0);
}

}  // namespace

int main() {
  char t[] = "/tmp/bench_extioXXXXXX";
  if (!mkdtemp(t)) return 1;
  g_dir = t;
  vm_harness::boot();
  zn_handle *h = real_handle();
  if (!h) {
    fprintf(stderr, "the stand-in kernel library cannot be loaded (QEL_ZN_DIR)\n");
    return 1;
  }
  gcb_word(GCB_ZNHANDLE) = qw(h);
  printf("workload: %d records of %d characters, V, read and written whole, %d rounds (best and median)\n",
         kRecords, kLrecl, kRounds);
  const Kind kinds[] = {{"LF", 1, 1}, {"CRLF", 4, 1}, {"UTF-16LE", 1, 25}};
  int bad = 0;
  for (const Kind &k : kinds) {
    std::string in = make_input(k);
    make_records(k);
    for (int32_t blk : {8192, 65536}) {
      Fig r1, r2, r0, w1, w0;
      Tally want = read_getline(in, k, blk);  // warm-up, and the reference
      read_service(in, k, blk, false);
      std::string o1 = g_dir + "/out_ours", o0 = g_dir + "/out_theirs";
      write_service(o1, k, blk), write_fwrite(o0, k, blk);
      for (int round = 0; round < kRounds; round++) {
        std::vector<std::function<void()>> steps = {
            [&] { double s = now(); Tally x = read_service(in, k, blk, false); r1.secs.push_back(now() - s); if (!(x == want)) bad++; },
            [&] { double s = now(); Tally x = read_service(in, k, blk, true); r2.secs.push_back(now() - s); if (!(x == want)) bad++; },
            [&] { double s = now(); Tally x = read_getline(in, k, blk); r0.secs.push_back(now() - s); if (!(x == want)) bad++; },
            [&] { double s = now(); if (!write_service(o1, k, blk)) bad++; w1.secs.push_back(now() - s); },
            [&] { double s = now(); if (!write_fwrite(o0, k, blk)) bad++; w0.secs.push_back(now() - s); },
        };
        if (round % 2) std::reverse(steps.begin(), steps.end());
        for (auto &st : steps) st();
      }
      if (slurp(o1) != slurp(o0)) {
        printf("MISMATCH: the written files of %s differ\n", k.name);
        bad++;
      }
      line("wxread", k, blk, r1, r0, "getline");
      line("amvec", k, blk, r2, r0, "getline");
      line("wxwrite", k, blk, w1, w0, "fwrite");
    }
  }
  std::string cmd = "rm -rf '" + g_dir + "'";
  if (system(cmd.c_str())) {}
  if (bad) printf("MISMATCH: %d runs gave other records than getline or failed\n", bad);
  return bad ? 1 : 0;
}
