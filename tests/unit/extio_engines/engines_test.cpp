// The record-format engines and the disk device on real files: FCBs opened
// through vx_disk_open over the stand-in kernel library. Every file is
// written through the engines, compared byte for byte with the bytes its
// records must make, and read back record by record (status, carriage
// code), buffered and unbuffered alike.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "../memory/vmtest.h"
#include "extio.h"
#include "supervisor.h"
#include "zn.h"

namespace {

using bytes = std::string;

bytes slurp(const std::string &p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
void spit(const std::string &p, const bytes &b) { std::ofstream(p, std::ios::binary) << b; }

zn_handle *real_handle() {
  const char *d = getenv("QEL_ZN_DIR");
  static void *lib = dlopen((std::string(d ? d : "zn") + "/znmk.so").c_str(), RTLD_LAZY);
  if (!lib) return nullptr;
  static zn_handle *h = [] {
    char err[128];
    int len = 127;
    return ((zn_boot_fn)dlsym(lib, "znBoot"))(0, nullptr, err, &len);
  }();
  return h;
}

inline const uint8_t *U(const void *p) { return (const uint8_t *)p; }

enum Fmt { V, P, F, N };
const char *fmt_name[] = {"V", "P", "F", "N"};
// A single-byte encoding with no byte-order mark.
constexpr int SBCS = 1;

// ASCII text in an encoding (the engines never transcode: the test gives
// them the strings ready-made, as the opener does).
bytes enc(const bytes &a, int e) {
  bytes o;
  for (char c : a) {
    switch (e) {
    case 24: o += '\0', o += c; break;
    case 25: o += c, o += '\0'; break;
    case 26: o += bytes(3, '\0'), o += c; break;
    case 27: o += c, o += bytes(3, '\0'); break;
    default: o += c;
    }
  }
  return o;
}
bytes bom_of(int e) {
  switch (e) {
  case 20: return "\xEF\xBB\xBF";
  case 24: return "\xFE\xFF";
  case 25: return "\xFF\xFE";
  case 26: return bytes("\0\0\xFE\xFF", 4);
  case 27: return bytes("\xFF\xFE\0\0", 4);
  default: return "";
  }
}
int group_of(int term) { return term == 1 ? 0 : term == 2 ? 1 : 2; }

struct Opts {
  Fmt fmt = V;
  int term = 1;        // 1 LF, 2 CR, 4 CRLF
  int encoding = SBCS;
  bool bom = true;     // the open asks for a byte-order mark (off: NOBOM)
  word kind = 1;       // 1 input, 2 output, 4 append, 8 update
  bool buffered = true;
  int32_t lrecl = 80;  // characters
  int32_t blksize = 8192;
  bool amvec = false;  // offered to images through the access-method vector
  bool blockupd = false;  // an update through the block buffer, as an output file
};

// An FCB of the test's own: the block, its strings and buffers live as
// long as the object.
struct File {
  VX_FCB f;
  VX_FILEREF ref;
  VX_PATHLIST list;
  std::vector<std::string> paths;
  std::vector<char *> pathv;
  std::vector<int32_t> lens;
  std::vector<bytes> strings;
  std::vector<uint8_t> block, inrec, outrec;
  Opts o;
  int w = 1;
};

class Engines : public ::testing::Test {
 protected:
  std::string dir;
  std::vector<std::unique_ptr<File>> files;
  void SetUp() override {
    char t[] = "/tmp/vxengXXXXXX";
    dir = mkdtemp(t);
    vm_harness::boot();
    zn_handle *h = real_handle();
    ASSERT_NE(h, nullptr);
    gcb_word(GCB_ZNHANDLE) = qw(h);
  }
  void TearDown() override {
    for (auto &f : files)
      if (f->f.host.fileobj) f->f.hostm.close(&f->f);
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str())) {}
  }
  std::string path(const std::string &name) { return dir + "/" + name; }

  // Builds the FCB as the opener leaves it and opens its first path.
  int open(File *&out, const std::vector<std::string> &ps, const Opts &o) {
    files.push_back(std::make_unique<File>());
    File &x = *files.back();
    out = &x;
    x.o = o;
    VX_FCB &f = x.f;
    memset(&f, 0, sizeof f);
    memcpy(f.eye, "VX_FCB\0", 8);
    x.w = (int)enc("a", o.encoding).size();
    x.paths = ps;
    for (auto &p : x.paths) x.pathv.push_back(&p[0]), x.lens.push_back((int32_t)p.size());
    x.list.count = (int32_t)ps.size();
    x.list.paths = x.pathv.data();
    x.list.lengths = x.lens.data();
    memset(&x.ref, 0, sizeof x.ref);
    x.ref.physname = &x.paths[0][0];
    x.ref.physlen = x.lens[0];
    f.fref = &x.ref;
    f.files = &x.list;
    f.encoding = o.encoding;
    f.devid = VXD_DISK;
    f.recfm = o.fmt == V ? 0x420u : o.fmt == P ? 0x430u : o.fmt == F ? 0x408u : 0x442u;
    f.omode = o.kind | 0x20u | (o.buffered ? 0x80u : 0x100u) | (o.bom ? 0 : 0x1000000u) | 0x1000u;
    f.lrecl = o.lrecl;
    f.lreclb = o.lrecl * x.w;
    f.blksize = o.buffered ? o.blksize : 0;
    f.termcode = o.term;
    f.termres = (o.fmt == P ? 8 : 2) * x.w;
    // Strings in the file's encoding, kept alive by the File.
    x.strings.reserve(16);
    auto keep = [&](VX_CCSTR &s, const bytes &a) {
      x.strings.push_back(enc(a, o.encoding));
      s.text = (uint8_t *)&x.strings.back()[0];
      s.len = (int32_t)x.strings.back().size();
    };
    int g = group_of(o.term);
    for (int i = 0; i < VX_NCC_IN; i++)
      keep(f.inbound[i], bytes((const char *)vx_inbound_cc[g][i].text, (size_t)vx_inbound_cc[g][i].len));
    for (int i = 0; i < VX_NCC_OUT; i++)
      keep(f.outbound[i], bytes((const char *)vx_cc_table[g][i].text, (size_t)vx_cc_table[g][i].len));
    bytes b = bom_of(o.encoding);
    memcpy(f.bom, b.data(), b.size());
    f.bomlen = (int32_t)b.size();
    if (o.bom && o.fmt != F && b.size()) f.state |= 0x10u;
    f.hostm = {vx_host_read, vx_host_write, vx_host_seek, vx_host_flush, vx_host_close};
    if (o.buffered) {
      f.dev.read = o.fmt == V ? vx_read_var : o.fmt == P ? vx_read_prmod : o.fmt == F ? vx_read_fixed : vx_read_bin;
      f.dev.write = o.fmt == V ? vx_write_var : o.fmt == P ? vx_write_prmod : o.fmt == F ? vx_write_fixed : vx_write_bin;
      f.dev.note = vx_note, f.dev.point = vx_point, f.dev.flush = vx_flush, f.dev.close = vx_close;
      if (o.amvec) f.amvec.fcb = &f;
    } else {
      f.dev.read = vx_disk_read, f.dev.write = vx_disk_write, f.dev.note = vx_disk_note;
      f.dev.point = vx_disk_point, f.dev.flush = vx_disk_flush, f.dev.close = vx_disk_close;
    }
    int rc = vx_disk_open(&f, x.paths[0].c_str(), x.lens[0]);
    if (rc != 0) return rc;
    bool in = o.kind == 1;
    if (o.buffered && (o.kind != 8 || o.blockupd)) {
      f.bufsize = o.blksize + (in ? f.lreclb + f.termres : 0);
      x.block.assign((size_t)(f.bufsize + f.bomlen), 0);
      f.block = x.block.data();
      if (in) f.bufoff = f.bufsize, f.bufcount = 0;
      else f.bufoff = 0, f.bufcount = f.bufsize;
    } else {
      if (o.kind != 1) x.outrec.assign((size_t)(f.lreclb + f.termres + f.bomlen), 0), f.outrec = x.outrec.data();
      if (o.kind == 1 || o.kind == 8) x.inrec.assign((size_t)(f.lreclb + f.termres), 0), f.inrec = x.inrec.data();
    }
    return 0;
  }
  File *open_ok(const std::string &p, const Opts &o) {
    File *x = nullptr;
    EXPECT_EQ(0, open(x, {p}, o)) << p;
    return x;
  }
  // Ends an open print line and closes, as the closing service does.
  int close(File *x) {
    VX_FCB &f = x->f;
    int rc = 0;
    if (x->o.kind != 1 && (f.recfm & 0x10u) && f.printline) rc = f.dev.write(&f, nullptr, 0, 0);
    if (x->o.kind != 1) {
      int r = f.dev.flush(&f);
      if (!rc) rc = r;
    }
    int r = f.dev.close(&f);
    return rc ? rc : r;
  }
};

struct Rec {
  bytes text;  // ASCII; encoded for the file
  int status;
  int cc;      // -1: not looked at
};

// Reads every record until the end, with the request `want` for binary
// files; a status other than 0, 4105 and 4099 ends the list.
std::vector<Rec> read_all(VX_FCB &f, int e, int32_t want = 0) {
  std::vector<Rec> out;
  for (int guard = 0; guard < 10000; guard++) {
    uint8_t *rec = nullptr;
    int32_t len = want ? want : f.lreclb;
    uint8_t cc = 0xEE;
    int rc = f.dev.read(&f, &rec, &len, &cc);
    if (rc == 2049) break;
    bytes raw = rec ? bytes((const char *)rec, (size_t)len) : bytes();
    // Back to ASCII: the test's strings have their character in a fixed byte.
    bytes a;
    int w = (int)enc("a", e).size();
    for (size_t i = 0; i + (size_t)w <= raw.size(); i += (size_t)w)
      a += raw[i + (e == 24 ? 1 : e == 26 ? 3 : 0)];
    if (raw.size() % (size_t)w) a += "?";
    out.push_back({a, rc, (f.recfm & 0x10u) ? (int)cc : -1});
    if (rc != 0 && rc != 4105 && rc != 4099) break;
  }
  return out;
}

std::string show(const std::vector<Rec> &rs) {
  std::string s;
  for (auto &r : rs) s += "[" + r.text + "|" + std::to_string(r.status) + "|" + std::to_string(r.cc) + "]";
  return s;
}

}  // namespace

namespace {

// The bytes that the matrix's records must make, and the records that
// reading them must give.
struct Want {
  bytes file;
  std::vector<Rec> recs;
};

// Records of the matrix: "alpha", "" and "b c"; print files write them
// with codes 0, 3 (new page) and 4 (overprint).
Want expected(const Opts &o) {
  int e = o.encoding;
  bytes bom = o.bom && o.fmt != F ? bom_of(e) : "";
  bytes le = o.term == 1 ? "\n" : o.term == 2 ? "\r" : "\r\n";
  Want w;
  switch (o.fmt) {
  case V:
    w.file = bom + enc("alpha" + le + le + "b c" + le, e);
    w.recs = {{"alpha", 0, -1}, {"", 0, -1}, {"b c", 0, -1}};
    break;
  case P:
    // The first record's line end is trimmed; the close ends the last line.
    w.file = bom + enc("alpha" + le + "\f" + le + "\f" + "b c" + "\r" + "z" + le, e);
    w.recs = {{"alpha", 0, 0}, {"", 0, 3}, {"b c", 0, 3}, {"z", 0, o.term == 2 ? 0 : 4}};
    break;
  case F:
    w.file = enc("alpha" + bytes(3, ' ') + bytes(8, ' ') + "b c" + bytes(5, ' '), e);
    w.recs = {{"alpha   ", 0, -1}, {"        ", 0, -1}, {"b c     ", 0, -1}};
    break;
  case N:
    w.file = bom + enc("alphab c", e);
    w.recs = {{"alph", 0, -1}, {"ab c", 0, -1}};
    break;
  }
  return w;
}

void write_matrix(VX_FCB &f, const Opts &o) {
  int e = o.encoding;
  if (o.fmt == P) {
    ASSERT_EQ(0, f.dev.write(&f, U(enc("alpha", e).data()), 5 * (int)enc("a", e).size(), 0));
    ASSERT_EQ(0, f.dev.write(&f, nullptr, 0, 3));
    ASSERT_EQ(0, f.dev.write(&f, U(enc("b c", e).data()), 3 * (int)enc("a", e).size(), 3));
    ASSERT_EQ(0, f.dev.write(&f, U(enc("z", e).data()), (int)enc("a", e).size(), 4));
    return;
  }
  for (const char *r : {"alpha", "", "b c"}) {
    bytes b = enc(r, e);
    ASSERT_EQ(0, f.dev.write(&f, U(b.data()), (int32_t)b.size(), 0)) << r;
  }
}

}  // namespace

// Every format, terminator, BOM choice and encoding, written buffered and
// unbuffered, makes the same exact bytes and reads back the same records.
TEST_F(Engines, EveryFormatTerminatorAndEncodingRoundTrips) {
  int k = 0;
  for (Fmt fmt : {V, P, F, N})
    for (int term : {1, 2, 4})
      for (bool bom : {true, false})
        for (int e : {20, 24, 25, 26, 27, SBCS})
          for (bool wbuf : {true, false}) {
            Opts o;
            o.fmt = fmt, o.term = term, o.bom = bom, o.encoding = e, o.lrecl = 8;
            o.kind = 2, o.buffered = wbuf, o.blksize = 16;
            std::string p = path("m" + std::to_string(k++));
            std::string what = std::string(fmt_name[fmt]) + " term " + std::to_string(term) + " bom " +
                               std::to_string(bom) + " enc " + std::to_string(e) + " buf " + std::to_string(wbuf);
            File *x = open_ok(p, o);
            ASSERT_NE(x, nullptr);
            write_matrix(x->f, o);
            ASSERT_EQ(0, close(x)) << what;
            Want w = expected(o);
            ASSERT_EQ(w.file, slurp(p)) << what;
            for (bool rbuf : {true, false}) {
              Opts r = o;
              r.kind = 1, r.buffered = rbuf, r.blksize = 5;
              File *y = open_ok(p, r);
              ASSERT_NE(y, nullptr);
              int32_t want = fmt == N ? 4 * (int32_t)enc("a", e).size() : 0;
              EXPECT_EQ(show(w.recs), show(read_all(y->f, e, want))) << what << " read buffered " << rbuf;
              EXPECT_EQ(0, close(y));
            }
          }
}

// Reading rules of variable and print records on hand-made bytes, each case
// read with large and tiny blocks and unbuffered: the same records.
TEST_F(Engines, VariableAndPrintRecordsReadTheSameEveryWay) {
  const bytes x8(8, 'x'), x9(9, 'x');
  struct Case {
    Fmt fmt;
    int term;
    bytes data;
    std::vector<Rec> recs;
  } cases[] = {
      {V, 4, "ab\r\n", {{"ab", 0, -1}}},
      {V, 1, "ab\r\n", {{"ab\r", 0, -1}}},
      {V, 2, "a\rb\r", {{"a", 0, -1}, {"b", 0, -1}}},
      {V, 1, x8 + "\n", {{x8, 0, -1}}},                                    // exactly LRECL
      {V, 1, x9 + "\ny\n", {{x8, 4105, -1}, {"y", 0, -1}}},                // LRECL + 1
      {V, 4, x8 + "\r\n", {{x8, 0, -1}}},                                  // CR LF right at LRECL
      {V, 4, x9 + "\r\ny\r\n", {{x8, 4105, -1}, {"y", 0, -1}}},
      {V, 1, "ab\nlast", {{"ab", 0, -1}, {"last", 0, -1}}},                // no final terminator
      {V, 1, x9, {{x8, 4105, -1}}},                                        // cut last line
      {V, 4, "a\rb\r\n", {{"a\rb", 0, -1}}},                               // a bare CR is data
      {V, 4, x9 + "\rz\r\nq\r\n", {{x8, 4105, -1}, {"q", 0, -1}}},         // also in the cut rest
      {V, 4, "xxxxxxx\r\r\n", {{"xxxxxxx\r", 0, -1}}},                     // data CR before CR LF at LRECL
      {V, 1, "\n\n", {{"", 0, -1}, {"", 0, -1}}},
      {P, 1, "\fx\ny\rz\n", {{"x", 0, 3}, {"y", 0, 0}, {"z", 0, 4}}},
      {P, 4, "a\r\n\fb\rc\r\n", {{"a", 0, 0}, {"b", 0, 3}, {"c", 0, 4}}},
      {P, 1, x9 + "\fnext\n", {{x8, 4105, 0}, {"next", 0, 3}}},           // the cut rest ends at FF
      {P, 1, "ab", {{"ab", 0, 0}}},
      {P, 1, "a\f\fb\n", {{"a", 0, 0}, {"", 0, 3}, {"b", 0, 3}}},
  };
  int k = 0;
  for (const Case &c : cases) {
    std::string p = path("v" + std::to_string(k++));
    spit(p, c.data);
    for (int way = 0; way < 3; way++) {
      Opts o;
      o.fmt = c.fmt, o.term = c.term, o.lrecl = 8, o.kind = 1;
      o.buffered = way < 2, o.blksize = way == 0 ? 8192 : 3;
      File *x = open_ok(p, o);
      ASSERT_NE(x, nullptr);
      EXPECT_EQ(show(c.recs), show(read_all(x->f, SBCS))) << "case " << k - 1 << " way " << way;
      close(x);
    }
  }
}

// UTF-16LE: the byte-order mark goes at the start of every variable record,
// but in a fixed file only at the start of the file.
TEST_F(Engines, ByteOrderMarksArePassedOverWhereTheyBelong) {
  std::string p = path("bom16");
  spit(p, bytes("\xFF\xFE" "a\0\n\0" "\xFF\xFE" "b\0\n\0", 12));
  for (bool buf : {true, false}) {
    Opts o;
    o.encoding = 25, o.kind = 1, o.buffered = buf, o.lrecl = 8;
    File *x = open_ok(p, o);
    EXPECT_EQ(show({{"a", 0, -1}, {"b", 0, -1}}), show(read_all(x->f, 25))) << buf;
    close(x);
    o.fmt = F, o.lrecl = 2;
    x = open_ok(p, o);
    // F passes one over only at offset 0: the second one is data.
    std::vector<Rec> r = read_all(x->f, 25);
    ASSERT_EQ(3u, r.size()) << buf;
    EXPECT_EQ("a\n", r[0].text);
    close(x);
  }
}

// Two files read as one concatenation: 4099 between them, note tokens
// start again at 0 in the second.
TEST_F(Engines, AConcatenationStepsToItsNextFile) {
  std::string a = path("c1"), b = path("c2");
  spit(a, "one\ntwo");
  spit(b, "three\n");
  for (bool buf : {true, false}) {
    Opts o;
    o.kind = 1, o.buffered = buf;
    File *x = nullptr;
    ASSERT_EQ(0, open(x, {a, b}, o));
    EXPECT_EQ(show({{"one", 0, -1}, {"two", 0, -1}, {"", 4099, -1}, {"three", 0, -1}}), show(read_all(x->f, SBCS)));
    EXPECT_EQ(1, x->f.curfile);
    VX_POSTOK tok;
    ASSERT_EQ(0, x->f.dev.note(&x->f, &tok));
    int64_t off;
    memcpy(&off, tok.offset, 8);
    EXPECT_EQ('x', tok.tag);
    EXPECT_EQ(6, off);  // after "three\n" of the second file
    close(x);
  }
}

// Appending: a non-empty print file gets a first new page as the page
// break alone; a byte-order mark is only ever written into an empty file.
TEST_F(Engines, AppendingWritesNoBomIntoDataAndAPageBreakAlone) {
  struct Case {
    Fmt fmt;
    int encoding;
    bytes before;
    int cc;
    bytes after;
  } cases[] = {
      {P, SBCS, "old\n", 3, "old\n\fnew\n"},
      {P, SBCS, "", 3, "new\n"},
      {V, 25, bytes("\xFF\xFEo\0\n\0", 6), 0, bytes("\xFF\xFEo\0\n\0n\0e\0w\0\n\0", 14)},
      {V, 25, "", 0, bytes("\xFF\xFEn\0e\0w\0\n\0", 10)},
  };
  int k = 0;
  for (const Case &c : cases)
    for (bool buf : {true, false}) {
      std::string p = path("a" + std::to_string(k++));
      spit(p, c.before);
      Opts o;
      o.fmt = c.fmt, o.encoding = c.encoding, o.kind = 4, o.buffered = buf;
      File *x = open_ok(p, o);
      EXPECT_EQ((int64_t)c.before.size(), x->f.position);
      bytes n = enc("new", c.encoding);
      ASSERT_EQ(0, x->f.dev.write(&x->f, U(n.data()), (int32_t)n.size(), c.cc));
      ASSERT_EQ(0, close(x));
      EXPECT_EQ(c.after, slurp(p)) << "case " << k - 1;
    }
}

// A point to the start re-arms the byte-order mark, except where it would
// overwrite data that stays (append; update of a file that held data).
TEST_F(Engines, APointToTheStartRewritesTheBom) {
  for (bool buf : {true, false}) {
    std::string p = path(std::string("pt") + (buf ? "b" : "u"));
    Opts o;
    o.encoding = 20, o.kind = 2, o.buffered = buf;
    File *x = open_ok(p, o);
    ASSERT_EQ(0, x->f.dev.write(&x->f, U("a"), 1, 0));
    VX_POSTOK tok = {};
    ASSERT_EQ(0, x->f.dev.point(&x->f, &tok));
    ASSERT_EQ(0, x->f.dev.write(&x->f, U("b"), 1, 0));
    ASSERT_EQ(0, close(x));
    EXPECT_EQ("\xEF\xBB\xBF" "b\n", slurp(p).substr(0, 5));
    o.kind = 8, o.buffered = false;
    x = open_ok(p, o);
    ASSERT_EQ(0, x->f.dev.point(&x->f, &tok));
    ASSERT_EQ(0, x->f.dev.write(&x->f, U("c"), 1, 0));
    ASSERT_EQ(0, close(x));
    EXPECT_EQ("c\n" "\xBF" "b\n", slurp(p).substr(0, 5)) << "an update of data writes no BOM";
  }
}

// A full device: 0x80000804 with the physical name, buffered and not.
TEST_F(Engines, AFullDiskAnswersNoSpaceWithTheName) {
  for (bool buf : {true, false}) {
    Opts o;
    o.kind = 8, o.buffered = buf, o.blockupd = true, o.blksize = 16;  // the device cannot be truncated
    File *x = open_ok("/dev/full", o);
    ASSERT_NE(x, nullptr);
    int rc = 0;
    for (int i = 0; i < 10 && rc == 0; i++) rc = x->f.dev.write(&x->f, U("0123456789"), 10, 0);
    if (rc == 0) rc = x->f.dev.flush(&x->f);
    EXPECT_EQ(0x80000804u, (uint32_t)rc) << buf;
    x->f.dev.close(&x->f);
  }
}

namespace {
// A host write that takes `budget` bytes in all, then fails with ENOSPC.
int32_t g_budget;
int short_write(VX_FCB *f, const void *b, int32_t len, int32_t *count) {
  int32_t n = len < g_budget ? len : g_budget;
  g_budget -= n;
  int rc = vx_host_write(f, b, n, count);
  return rc ? rc : n < len ? 28 : 0;
}
int failing_seek(VX_FCB *, int64_t, int32_t, int64_t *) { return 5; }
}  // namespace

// Bytes a failing host write did write stay counted; after the disk has
// room again the flush writes the rest once: nothing lost or doubled.
TEST_F(Engines, APartlyFailedWriteLosesAndDoublesNothing) {
  std::string p = path("part");
  Opts o;
  o.kind = 2, o.blksize = 8;
  File *x = open_ok(p, o);
  x->f.hostm.write = short_write;
  g_budget = 5;
  int rc = x->f.dev.write(&x->f, U("abcdefghij"), 10, 0);
  EXPECT_EQ(0x80000804u, (uint32_t)rc);
  g_budget = 1000;
  ASSERT_EQ(0, x->f.dev.write(&x->f, U("k"), 1, 0));
  ASSERT_EQ(0, close(x));
  EXPECT_EQ("abcdefghk\n", slurp(p)) << "the five written bytes once, the three held once";
}

// Unbuffered note and point report a failed seek instead of success.
TEST_F(Engines, UnbufferedPointReportsAFailedSeek) {
  std::string p = path("seek");
  spit(p, "a\n");
  Opts o;
  o.buffered = false;
  File *x = open_ok(p, o);
  x->f.hostm.seek = failing_seek;
  VX_POSTOK tok = {'x', {}};
  EXPECT_EQ(0x8000101Au, (uint32_t)x->f.dev.point(&x->f, &tok));
  x->f.hostm.seek = vx_host_seek;
  close(x);
  o.buffered = true;
  x = open_ok(p, o);
  x->f.hostm.seek = failing_seek;
  EXPECT_EQ(0x8000101Au, (uint32_t)x->f.dev.point(&x->f, &tok));
  x->f.hostm.seek = vx_host_seek;
  close(x);
}

// Open errors and the host error table.
TEST_F(Engines, OpenErrorsAnswerTheirCodes) {
  File *x = nullptr;
  Opts o;
  EXPECT_EQ(0x80001002u, (uint32_t)open(x, {dir}, o)) << "a directory";
  EXPECT_EQ(0x80001006u, (uint32_t)open(x, {path("missing")}, o));
  struct Row { int err; uint32_t rc; } rows[] = {
      {-1, 0x8000100F}, {2, 0x80001006}, {6, 0x80000808}, {11, 0x80001019}, {12, 0x80000803},
      {13, 0x8000101D}, {17, 0x8000102E}, {19, 0x8000100B}, {20, 0x80001030}, {21, 0x80001011},
      {22, 0x8000100D}, {24, 0x8000101C}, {26, 0x80001019}, {28, 0x80000804}, {4100, 0x80001011},
      {4103, 0x8000100C}, {4104, 0x80001013}, {4112, 0x80001021}, {4113, 0x80001023},
      {4114, 0x8000100F}, {4116, 0x80001037}, {5, 0x8000101A}, {0, 0},
  };
  for (const Row &r : rows) EXPECT_EQ(r.rc, (uint32_t)vx_openwrcode(r.err, "/p", 2)) << r.err;
}

// Through the access-method vector the engines put their fast twins in
// place on first use; the twins cut over-long records and mend bad codes.
TEST_F(Engines, FastTwinsTakeTheirPlaceAndCheckWhatTheServiceWould) {
  std::string p = path("fast");
  Opts o;
  o.fmt = P, o.kind = 2, o.lrecl = 4, o.amvec = true;
  File *x = open_ok(p, o);
  ASSERT_EQ(0, vx_write_prmod(&x->f, U("ab"), 2, 0));
  EXPECT_EQ((void *)vx_fpwrite_prmod, x->f.amvec.rtn[1]);
  EXPECT_EQ(4105, vx_fpwrite_prmod(&x->f, U("cdefgh"), 6, 9)) << "4105 wins over 4097";
  EXPECT_EQ(4097, vx_fpwrite_prmod(&x->f, U("i"), 1, 9));
  ASSERT_EQ(0, close(x));
  EXPECT_EQ("ab\ncdef\ni\n", slurp(p));
  o.kind = 1;
  x = open_ok(p, o);
  uint8_t *r;
  int32_t len = 4;
  uint8_t cc;
  ASSERT_EQ(0, vx_read_prmod(&x->f, &r, &len, &cc));
  EXPECT_EQ((void *)vx_fpread_prmod, x->f.amvec.rtn[0]);
  VX_POSTOK tok;
  ASSERT_EQ(0, vx_note(&x->f, &tok));
  EXPECT_EQ((void *)vx_fpnote, x->f.amvec.rtn[2]);
  close(x);
}

// Carriage codes 0 to 6 on a new LF print file, as the first record (its
// leading line end, carriage return or new page is taken off) and as a
// later one; buffered and unbuffered write the same bytes.
TEST_F(Engines, PrintCarriageCodesAndTheFirstRecordTrimming) {
  struct Row { int cc; bytes first, later; } rows[] = {
      {0, "a\nb\n", "a\nb\n"},     {1, "\na\nb\n", "a\n\nb\n"}, {2, "\n\na\nb\n", "a\n\n\nb\n"},
      {3, "a\nb\n", "a\n\fb\n"},   {4, "a\nb\n", "a\rb\n"},     {5, "a\nb\n", "a\rb\n"},
      {6, "a\nb\n", "ab\n"},
  };
  int k = 0;
  for (const Row &r : rows)
    for (bool buf : {true, false})
      for (bool later : {false, true}) {
        std::string p = path("cc" + std::to_string(k++));
        Opts o;
        o.fmt = P, o.kind = 2, o.buffered = buf;
        File *x = open_ok(p, o);
        ASSERT_EQ(0, x->f.dev.write(&x->f, U("a"), 1, later ? 0 : r.cc));
        ASSERT_EQ(0, x->f.dev.write(&x->f, U("b"), 1, later ? r.cc : 0));
        ASSERT_EQ(0, close(x));
        EXPECT_EQ(later ? r.later : r.first, slurp(p)) << "code " << r.cc << " later " << later << " buf " << buf;
      }
}

// An unbuffered variable read takes LRECL bytes and more from the file but
// leaves it positioned right after the record's line end.
TEST_F(Engines, AnUnbufferedReadLeavesTheFileAfterItsRecord) {
  std::string p = path("pos");
  spit(p, "0123456789\nnext\n");
  Opts o;
  o.buffered = false;
  File *x = open_ok(p, o);
  uint8_t *r;
  int32_t len = x->f.lreclb;
  ASSERT_EQ(0, x->f.dev.read(&x->f, &r, &len, nullptr));
  EXPECT_EQ(10, len);
  EXPECT_EQ(11, x->f.position);
  EXPECT_EQ(11, (int64_t)lseek(x->f.host.fd, 0, SEEK_CUR));
  close(x);
}

// Files kept under golden/: written through the engines byte for byte,
// and read back record by record, buffered and unbuffered.
TEST_F(Engines, GoldenFilesAreWrittenExactlyAndReadBack) {
  struct Out { bytes text; int cc; };
  struct Case {
    const char *name;
    Fmt fmt;
    int term, encoding;
    int32_t lrecl;
    std::vector<Out> writes;
    std::vector<Rec> reads;
    int32_t want;  // binary read request in characters
  } cases[] = {
      {"v_crlf_utf16le_bom.txt", V, 4, 25, 80, {{"first", 0}, {"", 0}, {"x\ry", 0}},
       {{"first", 0, -1}, {"", 0, -1}, {"x\ry", 0, -1}}, 0},
      {"p_lf_sbcs.lst", P, 1, SBCS, 80, {{"a", 0}, {"b", 1}, {"c", 3}, {"d", 4}, {"e", 0}},
       {{"a", 0, 0}, {"", 0, 0}, {"b", 0, 0}, {"c", 0, 3}, {"d", 0, 4}, {"e", 0, 0}}, 0},
      {"f_utf32be.dat", F, 1, 26, 4, {{"ab", 0}, {"wxyz", 0}}, {{"ab  ", 0, -1}, {"wxyz", 0, -1}}, 0},
      {"n_utf8_bom.bin", N, 1, 20, 80, {{"hello", 0}, {" world", 0}}, {{"hello world", 0, -1}}, 11},
      {"v_cr_sbcs.txt", V, 2, SBCS, 80, {{"l1", 0}, {"l2", 0}}, {{"l1", 0, -1}, {"l2", 0, -1}}, 0},
  };
  std::string src = std::string(QEL_SOURCE_DIR) + "/tests/unit/extio_engines/golden/";
  for (const Case &c : cases) {
    bytes golden = slurp(src + c.name);
    ASSERT_FALSE(golden.empty()) << c.name;
    for (bool buf : {true, false}) {
      Opts o;
      o.fmt = c.fmt, o.term = c.term, o.encoding = c.encoding, o.lrecl = c.lrecl, o.kind = 2, o.buffered = buf;
      std::string p = path(std::string(c.name) + (buf ? ".b" : ".u"));
      File *x = open_ok(p, o);
      for (const Out &w : c.writes) {
        bytes b = enc(w.text, c.encoding);
        ASSERT_EQ(0, x->f.dev.write(&x->f, U(b.data()), (int32_t)b.size(), w.cc)) << c.name;
      }
      ASSERT_EQ(0, close(x));
      EXPECT_EQ(golden, slurp(p)) << c.name << " buffered " << buf;
      o.kind = 1;
      x = open_ok(src + c.name, o);
      int32_t want = c.want * (int32_t)enc("a", c.encoding).size();
      EXPECT_EQ(show(c.reads), show(read_all(x->f, c.encoding, want))) << c.name << " buffered " << buf;
      close(x);
    }
  }
}


// Through the record services on real files: a record longer than LRECL
// written with the bad code 9 is cut and written with code 0 (4105, the cut
// winning over 4097), a short one with code 9 answers 4097; the golden
// bytes read back, and the position conversions land where they say: F
// record n at (n - 1) x LRECL, an N byte number counted from 1 with the
// byte-order mark's bytes.
TEST_F(Engines, RecordServicesCutCodeNineAndConvertPositions) {
  std::string src = std::string(QEL_SOURCE_DIR) + "/tests/unit/extio_engines/golden/";
  struct Case {
    const char *name;
    Fmt fmt;
    std::vector<std::pair<bytes, int>> writes;  // record, answer (all with code 9 but the first)
    std::vector<Rec> reads;
  } cases[] = {
      {"f_code9_cut.dat", F, {{"ab", 0}, {"wxyz", 4097}, {"toolong", 4105}},
       {{"ab  ", 0, -1}, {"wxyz", 0, -1}, {"tool", 0, -1}}},
      {"v_code9_cut.txt", V, {{"abcdefg", 4105}, {"x", 4097}}, {{"abcd", 0, -1}, {"x", 0, -1}}},
  };
  for (const Case &c : cases)
    for (bool buf : {true, false}) {
      Opts o;
      o.fmt = c.fmt, o.lrecl = 4, o.kind = 2, o.buffered = buf;
      std::string p = path(std::string(c.name) + (buf ? ".b" : ".u"));
      File *x = open_ok(p, o);
      bool first = true;
      for (auto &w : c.writes) {
        EXPECT_EQ(w.second, wxwrite(&x->f, w.first.data(), (int32_t)w.first.size(), first && c.fmt == F ? 0 : 9))
            << c.name << " " << w.first;
        first = false;
      }
      ASSERT_EQ(0, close(x));
      EXPECT_EQ(slurp(src + c.name), slurp(p)) << c.name << " buffered " << buf;
      o.kind = 1;
      x = open_ok(src + c.name, o);
      EXPECT_EQ(show(c.reads), show(read_all(x->f, SBCS))) << c.name << " buffered " << buf;
      close(x);
    }
  // F: record 2 of the golden file, and the record a noted position names.
  for (bool buf : {true, false}) {
    Opts o;
    o.fmt = F, o.lrecl = 4, o.kind = 1, o.buffered = buf;
    File *x = open_ok(src + "f_code9_cut.dat", o);
    VX_POSTOK t{};
    ASSERT_EQ(0, wxr2pos(&x->f, 2, &t));
    ASSERT_EQ(0, wxpoint(&x->f, &t));
    void *rec = nullptr;
    int32_t len = 0;
    ASSERT_EQ(0, wxread(&x->f, &rec, &len, nullptr));
    EXPECT_EQ("wxyz", bytes((const char *)rec, (size_t)len)) << buf;
    ASSERT_EQ(0, wxnote(&x->f, &t));
    int32_t n = 0;
    ASSERT_EQ(0, wxpos2r(&x->f, &n, &t));
    EXPECT_EQ(3, n) << "after record 2 the next is 3, buffered " << buf;
    close(x);
  }
  // N: byte 4 of the UTF-8 file is the first after its three-byte mark.
  for (bool buf : {true, false}) {
    Opts o;
    o.fmt = N, o.encoding = 20, o.lrecl = 80, o.kind = 1, o.buffered = buf;
    File *x = open_ok(src + "n_utf8_bom.bin", o);
    VX_POSTOK t{};
    ASSERT_EQ(0, wxb2pos(&x->f, 4.0, &t));
    ASSERT_EQ(0, wxpoint(&x->f, &t));
    void *rec = nullptr;
    int32_t len = 5;
    ASSERT_EQ(0, wxread(&x->f, &rec, &len, nullptr));
    EXPECT_EQ("hello", bytes((const char *)rec, (size_t)len)) << buf;
    ASSERT_EQ(0, wxnote(&x->f, &t));
    double b = 0;
    ASSERT_EQ(0, wxpos2b(&x->f, &b, &t));
    EXPECT_EQ(9.0, b) << "the byte after \"hello\", buffered " << buf;
    close(x);
  }
}
