// Streams assembled from text, bound and run in a task world: the frame,
// calls of outside routines, TERM_, scalar moves, register reuse, binding's
// layout and the chained code buffers.
#include "../../../codegen/vg.h"
#include "../tasks/world.h"
#include "icasm.h"
#include "../../../supervisor/images/vi.h"
#include <gtest/gtest.h>
#include "hexbytes.h"
#include <cstring>
#include <string>
#include <vector>

using namespace world;

extern "C" {
extern char cg_called[256];
extern int cg_calls;
int cg_three_ints(int a, int b, int c);
double cg_double_int(double d, int i);
int cg_two_shorts(int32_t packed);
}

namespace {

struct Stream {
  ic_stream ic{};
  word codeparm[24]{};
  void *file = nullptr;
  WTREB *reb = nullptr;
  wrcode bound = 1;
  std::string error;

  // Assembles text, writes its records into a memory file and binds it.
  Stream(WTREB *r, const char *text, word oflags = 0, std::vector<ic_symbol> syms = {}) : reb(r) {
    if (ic_assemble(text, syms.data(), (int)syms.size(), &ic)) {
      error = ic.error;
      return;
    }
    int32_t rs = 65520;
    if (wmopen(&file, &rs, 1, 0, reb)) {
      error = "wmopen";
      return;
    }
    int per = rs / 24;
    for (uint32_t i = 0; i < ic.nrec; i += (uint32_t)per) {
      char *b = nullptr;
      if (wmwrite(file, &b, 1)) {
        error = "wmwrite";
        return;
      }
      uint32_t n = ic.nrec - i < (uint32_t)per ? ic.nrec - i : (uint32_t)per;
      memcpy(b, ic.records + i * 6, n * 24);
    }
    ic.bindparm[BP_FILE] = qw(file);
    ic.bindparm[BP_RECBYTES] = (word)per * 24;
    codeparm[CP_FLAGS] = oflags;
    codeparm[CP_REB] = qw(reb);
    if (vgopen(codeparm)) {
      error = "vgopen";
      return;
    }
    bound = vgbind(codeparm, ic.bindparm);
  }
  ~Stream() {
    if (codeparm[CP_ROOT]) vgclose(codeparm);
    if (file) wmclose(file);
    ic_free(&ic);
  }
  VGROOT *root() const { return qp<VGROOT>(codeparm[CP_ROOT]); }
  int32_t run() {
    int32_t r = -12345;
    EXPECT_EQ(0, vgexec(codeparm, 0, &r));
    return r;
  }
  word req(const char *name) const {
    for (int i = 0; i < ic.nreq; i++)
      if (strcmp(ic.reqname[i], name) == 0) return ic.reqaddr[i];
    return 0;
  }
};

class Run : public ::testing::TestWithParam<int> {
 protected:
  WTREB *reb = nullptr;
  CGCB cg{};
  word savedcg = 0;
  void SetUp() override {
    boot(GetParam());
    savedcg = gcb_word(GCB_CGCB);
    cg.extra = 256;
    gcb_word(GCB_CGCB) = qw(&cg);
    ASSERT_EQ(0, wtrcrt(1, vt_tgcb()->kernelreb, "CGTEST", 6, 0, 0, 0, &reb));
    cg_called[0] = 0;
    cg_calls = 0;
  }
  void TearDown() override {
    if (reb) wtrdel(reb);
    gcb_word(GCB_CGCB) = savedcg;
    shutdown();
  }
};

TEST_P(Run, AStreamWithoutStubsHasTheEndCodeAndTheEntryOnly) {
  Stream s(reb, "");
  ASSERT_EQ("", s.error);
  ASSERT_EQ(0, s.bound);
  VGROOT *r = s.root();
  const uint8_t *c = r->cstart;
  EXPECT_EQ(hex(c, 5), "5B 5E 5F 5D C3");
  const uint8_t *e = qp<uint8_t>(r->entry);
  EXPECT_EQ(e - c, 8);  // padded to 4
  uint32_t sr = (uint32_t)(uintptr_t)&r->sp_restore, ss = (uint32_t)(uintptr_t)&r->sp_reset;
  uint32_t root = (uint32_t)(uintptr_t)r;
  std::string want = "55 57 56 53 89 25 " + hex((uint8_t *)&sr, 4) + " 89 25 " + hex((uint8_t *)&ss, 4) +
                     " B9 " + hex((uint8_t *)&root, 4);
  EXPECT_EQ(hex(e, 21), want);
  EXPECT_EQ(s.codeparm[CP_ENTRY], r->entry);
  s.run();  // runs off the end into the end code
}

TEST_P(Run, WithExceptionsTheResumeAndMissingValueStubsComeFirst) {
  Stream s(reb, "", WGEXCP);
  ASSERT_EQ(0, s.bound);
  VGROOT *r = s.root();
  auto le = [](const void *p) {
    uint32_t a = (uint32_t)(uintptr_t)p;
    return hex((uint8_t *)&a, 4);
  };
  // resume: fstp st(0); fld qword [save]; mov dword [exc], 0; jmp edi
  EXPECT_EQ(hex(qp<uint8_t>(r->resume), 20),
            "DD D8 DD 05 " + le(&r->save) + " C7 05 " + le(&r->excaddr) + " 00 00 00 00 FF E7");
  // missing exit: fstp st(0); mov [exc], edi; the six pushes; call [routine]
  std::string m = hex(qp<uint8_t>(r->missexit), 40);
  std::string head = "DD D8 89 3D " + le(&r->excaddr) + " 6A 00 6A 00 68";
  EXPECT_EQ(m.substr(0, head.size()), head);
  EXPECT_NE(m.find("6A 05 FF 15 " + le(&r->excroutine) + " 83 C4 18 85 C0"), std::string::npos) << m;
  EXPECT_GT(r->entry, r->missexit);
  Stream plain(reb, "", WGMISS);
  ASSERT_EQ(0, plain.bound);
  EXPECT_EQ(0u, plain.root()->resume);
  EXPECT_NE(plain.root()->missexit, plain.root()->term_entry);
  EXPECT_EQ(1u, s.root()->excmode);
  EXPECT_EQ(0u, plain.root()->excmode);
}

TEST_P(Run, TermWithLiteralsAndATestedCondition) {
  const char *text =
      "area A int 16\n"
      "area N num 16\n"
      "var one int A = 1\n"
      "var x int N\n"
      "var r int N\n"
      "req x\n"
      "TERM_ int #0 0 r\n"   // literal 0: no code
      "TERM_ int x 0 #3\n"   // ends with 3 when x is not zero
      "TERM_ int #1 0 #4\n"; // ends with 4
  Stream s(reb, text);
  ASSERT_EQ("", s.error);
  ASSERT_EQ(0, s.bound);
  *qp<int32_t>(s.req("x")) = 0;
  EXPECT_EQ(4, s.run());
  *qp<int32_t>(s.req("x")) = 9;
  EXPECT_EQ(3, s.run());
}

TEST_P(Run, ParametersReachAnOutsideRoutineInTheirOrder) {
  const char *text =
      "area N num 64\n"
      "var a int N = 1\n"
      "var b int N = 2\n"
      "var c int N = 3\n"
      "var r int N\n"
      "ext f three\n"
      "req r\n"
      "PARM_ int 0 0 a\n"
      "PARM_ int 0 0 b\n"
      "PARM_ int 0 0 c\n"
      "FUNC_ int f 0 r\n"
      "TERM_ int 0 0 r\n";
  Stream s(reb, text, 0, {{"three", (uint32_t)(uintptr_t)cg_three_ints}});
  ASSERT_EQ("", s.error);
  ASSERT_EQ(0, s.bound);
  EXPECT_EQ(123, s.run());
  EXPECT_STREQ("1,2,3", cg_called);
  // 12 bytes removed after the call.
  EXPECT_NE(hex(s.root()->cstart, 200).find("83 C4 0C"), std::string::npos);
}

TEST_P(Run, ADoubleParameterTakesEightBytesAndADoubleResultIsStoredWithAWait) {
  const char *text =
      "area N num 64\n"
      "var d double N = 2.5\n"
      "var i int N = 4\n"
      "var r double N\n"
      "var back int N\n"
      "ext g di\n"
      "req r\n"
      "PARM_ double 0 0 d\n"
      "PARM_ int 0 0 i\n"
      "FUNC_ double g 0 r\n"
      "TERM_ int 0 0 #0\n";
  Stream s(reb, text, 0, {{"di", (uint32_t)(uintptr_t)cg_double_int}});
  ASSERT_EQ("", s.error);
  ASSERT_EQ(0, s.bound);
  s.run();
  EXPECT_STREQ("25,4", cg_called);
  EXPECT_EQ(10.0, *qp<double>(s.req("r")));
  uint32_t ra = s.req("r");
  EXPECT_NE(hex(s.root()->cstart, 240).find("DD 1D " + hex((uint8_t *)&ra, 4) + " 9B"), std::string::npos);
}

TEST_P(Run, ShortsUnderNoPromotionArePushedAsSixteenBits) {
  const char *text =
      "area N num 64\n"
      "var a short N = 5\n"
      "var b short N = -6\n"
      "var r int N\n"
      "ext f shorts\n"
      "PARM_ short WGNOPROM 0 0 a\n"
      "PARM_ short WGNOPROM 0 0 b\n"
      "FUNC_ int f 0 r\n"
      "TERM_ int 0 0 r\n";
  Stream s(reb, text, 0, {{"shorts", (uint32_t)(uintptr_t)cg_two_shorts}});
  ASSERT_EQ("", s.error);
  ASSERT_EQ(0, s.bound);
  EXPECT_EQ(7, s.run());
  EXPECT_STREQ("5,-6", cg_called);
}

TEST_P(Run, MovesOfScalarsWithAndWithoutTracking) {
  const char *text =
      "area N num 64\n"
      "var a int N = 41\n"
      "var b int N\n"
      "var c int N\n"
      "var d double N = 1.25\n"
      "var e double N\n"
      "var s short N = -2\n"
      "var t short N\n"
      "req b\nreq c\nreq e\nreq t\n"
      "MOV_ int a 0 b\n"
      "MOV_ int a 0 c\n"
      "MOV_ double d 0 e\n"
      "MOV_ short s 0 t\n"
      "MOV_ int #7 0 a\n"
      "TERM_ int 0 0 a\n";
  for (int track : {1, 0}) {
    cg.flags = track ? 0 : CG_NOTRACK;
    Stream s(reb, text);
    ASSERT_EQ("", s.error);
    ASSERT_EQ(0, s.bound);
    EXPECT_EQ(7, s.run()) << track;
    EXPECT_EQ(41, *qp<int32_t>(s.req("b")));
    EXPECT_EQ(41, *qp<int32_t>(s.req("c")));
    EXPECT_EQ(1.25, *qp<double>(s.req("e")));
    EXPECT_EQ(-2, *qp<int16_t>(s.req("t")));
    // The second MOV_ of a reuses its register only with tracking; TERM_
    // always loads its result.
    uint32_t a = s.req("b") - 4;
    std::string code = hex(s.root()->cstart, 200), load = "A1 " + hex((uint8_t *)&a, 4);
    int loads = 0;
    for (size_t at = code.find(load); at != std::string::npos; at = code.find(load, at + 1)) loads++;
    EXPECT_EQ(track ? 2 : 3, loads) << code;
  }
  cg.flags = 0;
}

TEST_P(Run, BindingLaysTheDataOutAsDeclared) {
  const char *text =
      "area Z num 1\n"
      "area B num 0\n"
      "area S char 40\n"
      "var six area(6) B 3 = 'ABCDEF'\n"
      "var f char(5) S = 'ab'\n"
      "var v charv(5) S = 'ab'\n"
      "obj o1 17\n"
      "obj o2 18\n"
      "ext e1 100\n"
      "ext e2 200\n"
      "req six\nreq f\nreq v\nreq e2\n";
  Stream s(reb, text);
  ASSERT_EQ("", s.error);
  ASSERT_EQ(0, s.bound);
  VGROOT *r = s.root();
  EXPECT_EQ(84u, r->segs[3].size);  // an area of 1 byte
  EXPECT_EQ(80u, r->segs[4].size);  // of 0 bytes
  // three elements of 6 bytes, 8 apart
  const char *six = qp<char>(s.req("six"));
  EXPECT_EQ(0, memcmp(six, "ABCDEF", 6));
  EXPECT_EQ(0, memcmp(six + 8, "ABCDEF", 6));
  EXPECT_EQ(0, memcmp(six + 16, "ABCDEF", 6));
  const WGDESC *f = qp<WGDESC>(s.req("f")), *v = qp<WGDESC>(s.req("v"));
  EXPECT_EQ(0, memcmp(f->ptr, "ab   ", 5));
  EXPECT_EQ(5, f->cur);
  EXPECT_EQ(5, f->max);
  EXPECT_EQ(2, v->cur);
  // operand words: the first data object at 4, externals in segment 2
  word *objs = qp<word>(qp<word>(s.ic.bindparm[BP_OBJECTS])[1]);
  word *orec = qp<word>(objs[4]);
  EXPECT_EQ(4u, orec[2]);
  EXPECT_EQ(8u, orec[7 + 2]);
  word *erec = qp<word>(qp<word>(qp<word>(s.ic.bindparm[BP_EXTERNALS])[1])[4]);
  EXPECT_EQ(0x10000000u, erec[2]);
  EXPECT_EQ(0x10000004u, erec[7 + 2]);
  EXPECT_EQ(200u, *qp<word>(s.req("e2")));
  // the area of list index 6 is segment 3
  EXPECT_EQ(3u, r->segmap[6]);
}

TEST_P(Run, ClosingGivesEveryByteBack) {
  { Stream warm(reb, ""); }  // the REB keeps the list of its memory files
  int32_t before = reb->pool->inuse;
  {
    Stream s(reb, "area N num 8\nvar a int N = 3\nTERM_ int 0 0 a\n");
    ASSERT_EQ(0, s.bound);
    EXPECT_EQ(3, s.run());
  }
  EXPECT_EQ(before, reb->pool->inuse);
}

TEST_P(Run, LongStreamsChainBuffersAndStatementsAreFoundInThem) {
  std::string text = "area N num 64\nvar a int N = 1\nvar b int N\n";
  for (int i = 1; i <= 600; i++) {
    text += "OPID_ int 0 0 #" + std::to_string(i << 8) + "\n";
    text += "MOV_ int a 0 b\n";
    text += "MOV_ int #" + std::to_string(i) + " 0 a\n";
  }
  text += "TERM_ int 0 0 a\n";
  Stream s(reb, text.c_str());
  ASSERT_EQ("", s.error);
  ASSERT_EQ(0, s.bound);
  VGROOT *r = s.root();
  ASSERT_NE(nullptr, r->buf0.next);
  EXPECT_EQ(600, s.run());
  // The statement that starts in the chained buffer is found there.
  VGBUFD *b = r->buf0.next;
  VGSTMT *e = b->firststmt + 2;
  r->excaddr = e->addr;
  word id = 0;
  EXPECT_EQ(0, vgstmt(s.codeparm, &id));
  EXPECT_EQ(e->id, id);
  r->excaddr = e->addr + 1;  // inside it
  EXPECT_EQ(0, vgstmt(s.codeparm, &id));
  EXPECT_EQ(e->id, id);
  r->excaddr = 0;
  EXPECT_EQ(0, vgstmt(s.codeparm, &id));
  EXPECT_EQ(0u, id);
  // The code is not writable once bound.
  EXPECT_EQ(0, vgclose(s.codeparm));
  EXPECT_EQ(0, vgstmt(s.codeparm, &id));  // a closed stream has no statement
  int32_t res = 0;
  EXPECT_NE(0, vgexec(s.codeparm, 0, &res));
  s.codeparm[CP_ROOT] = 0;
}

TEST_P(Run, NestedRunsRestoreTheCurrentRootInReverse) {
  Stream inner(reb, "area N num 8\nvar a int N = 5\nTERM_ int 0 0 a\n");
  ASSERT_EQ(0, inner.bound);
  static Stream *in;
  static word seen;
  in = &inner;
  struct local {
    // Called from generated code, whose stack keeps only 4-byte alignment.
    __attribute__((force_align_arg_pointer)) static int call(void) {
      int32_t r = 0;
      vgexec(in->codeparm, 0, &r);
      seen = vt_current()->cur_root;
      return r + 1;
    }
  };
  Stream outer(reb, "area N num 8\nvar r int N\next f call\nFUNC_ int f 0 r\nTERM_ int 0 0 r\n", 0,
               {{"call", (uint32_t)(uintptr_t)local::call}});
  ASSERT_EQ("", outer.error);
  ASSERT_EQ(0, outer.bound);
  word before = vt_current()->cur_root;
  EXPECT_EQ(6, outer.run());
  EXPECT_EQ(qw(outer.root()), seen);
  EXPECT_EQ(before, vt_current()->cur_root);
}

// A floating-point handler that a called routine pushes while the stream
// runs gets the generator's handler beneath it; the run's end pops one.
TEST_P(Run, AHandlerPushedDuringARunIsPoppedAtItsEnd) {
  struct local {
    static word handler(word *record) {
      (void)record;
      return 0;
    }
    __attribute__((force_align_arg_pointer)) static int push(void) {
      wtspush(1, 3, handler);
      return 0;
    }
  };
  Stream s(reb, "area N num 8\nvar r int N\next f push\nFUNC_ int f 0 r\nTERM_ int 0 0 r\n", 0,
           {{"push", (uint32_t)(uintptr_t)local::push}});
  ASSERT_EQ(0, s.bound);
  WTTCB *t = vt_current();
  word before = t->hstab ? t->hstab[2].count : 0;  // the table comes with the first push
  EXPECT_EQ(0, s.run());
  EXPECT_EQ(1u, s.root()->hpushed);
  // pushed: the routine's handler and the generator's beneath it; popped: one
  EXPECT_EQ(before + 1, t->hstab[2].count);
}

// The code generator's start installs QELWGP as module 346 and fills the
// run-time entries once; when module 346 is another image that is loaded,
// the installation's code is the start's, so that start-up stops there.
TEST_P(Run, StartInstallsItsImageAndFailsWithTheInstallationsCode) {
  qname8 *names = vi_modnames();
  CGCB fresh{};
  gcb_word(GCB_CGCB) = qw(&fresh);
  EXPECT_EQ(0, vginit());
  EXPECT_EQ(0, strncasecmp(names[346].c, "QELWGP  ", 8)) << std::string(names[346].c, 8);
  EXPECT_EQ(qw(vgexec), fresh.entries[0]);
  EXPECT_EQ(qw(hgstop), fresh.entries[4]);
  EXPECT_EQ(256u, fresh.extra);
  EXPECT_NE(0u, fresh.flags & CG_INIT);
  EXPECT_EQ(0u, hm_extend_memory);
  CGCB mapped{};
  mapped.flags = CG_MMAP;
  gcb_word(GCB_CGCB) = qw(&mapped);
  EXPECT_EQ(0, vginit());
  EXPECT_EQ(1u, hm_extend_memory);
  hm_extend_memory = 0;
  // Another image holds module 346 and is loaded.
  word saved = vi_vectors()[346];
  qname8 savedname = names[346];
  static word other[8];
  memcpy(names[346].c, "QELOTHER", 8);
  vi_vectors()[346] = qw(other);
  CGCB second{};
  gcb_word(GCB_CGCB) = qw(&second);
  EXPECT_EQ((int)WIEOTHER, vginit());
  vi_vectors()[346] = saved;
  names[346] = savedname;
  gcb_word(GCB_CGCB) = qw(&cg);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, Run, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS));

}  // namespace
