// Register tracking, loads and stores: what the back end remembers of the
// registers between instructions, and the code it emits because of it.
#include "../../../codegen/vg.h"
#include "../memory/vmtest.h"
#include <gtest/gtest.h>
#include "hexbytes.h"
#include <cstdio>
#include <string>
#include <vector>

namespace {

class Tracking : public ::testing::Test {
 protected:
  VGROOT root{};
  alignas(16) uint8_t code[4096]{};
  VGOPND A{}, B{}, R{};

  void SetUp() override {
    vm_harness::boot();
    root.reb = &vm_harness::host;
    ASSERT_EQ(wmtpcf(&root.cellpool, sizeof(VGOPND), 50, 50, 0, (void *)1), 0);
    root.pos = root.istart = code;
    root.bufend = code + sizeof code;
    root.cur[0] = &A;
    root.cur[1] = &B;
    root.cur[2] = &R;
    root.icnum = 1;
    root.excroutine = (word)(uintptr_t)vvgdefexcept;
  }
  void TearDown() override {
    for (int r = 0; r < 10; r++) rclr(&root, r);
    wmpoold(root.cellpool);
  }
  // Ends an instruction as the generation loop does: locks go.
  void next() {
    ulkall(&root);
    root.icnum++;
  }
  std::string since(uint8_t *start) { return hex(start, root.pos); }
};

VGOPND absop(word address, uint16_t type) {
  VGOPND d{};
  d.attr = VG_AINUSE;
  d.type = type;
  d.kind = VG_KABS;
  d.address = d.daddr = address;
  d.reg = -1;
  return d;
}

VGOPND literal(word v) {
  VGOPND d{};
  d.attr = VG_AINUSE | VG_ALIT | VG_AKNOWN;
  d.type = WG_INT;
  d.kind = VG_KIMM;
  d.address = d.value = v;
  d.reg = -1;
  return d;
}

TEST_F(Tracking, ASecondReadOfAnIntUsesTheRegisterOfTheFirst) {
  VGOPND x = absop(0x1000, WG_INT);
  int r1 = ldrl(&root, rl_int, &x);
  next();
  uint8_t *second = root.pos;
  int r2 = ldrl(&root, rl_int, &x);
  EXPECT_EQ(r1, r2);
  EXPECT_EQ(since(second), "");
  EXPECT_EQ(since(code), "A1 00 10 00 00");
}

TEST_F(Tracking, WithoutTrackingEveryReadLoadsAgain) {
  root.notrack = 1;
  VGOPND x = absop(0x1000, WG_INT);
  ldrl(&root, rl_int, &x);
  next();
  ldrl(&root, rl_int, &x);
  EXPECT_EQ(since(code), "A1 00 10 00 00 A1 00 10 00 00");
}

TEST_F(Tracking, ALockedRegisterIsNeverFoundAndNeverChosen) {
  VGOPND x = absop(0x1000, WG_INT);
  int r = ldrl(&root, rl_int, &x);  // eax, locked for this instruction
  EXPECT_EQ(fndr(&root, rl_int, &x), -1);
  EXPECT_NE(selr(&root, rl_int), r);
}

TEST_F(Tracking, AStoreForgetsOverlappingAliasesOnly) {
  VGOPND d = absop(0x0FFC, WG_DOUBLE);  // 0x0FFC..0x1004 overlaps the store at 0x1000
  VGOPND far = absop(0x1004, WG_INT);   // 0x1004..0x1008 does not
  VGOPND ind{};
  ind.kind = VG_KBASE;
  ind.type = WG_INT;
  ind.base = nullptr;
  addr(&root, VG_ECX, &d);
  addr(&root, VG_EDX, &far);
  addr(&root, VG_EBX, &ind);
  R = absop(0x1000, WG_INT);
  delalias(&root, &R);
  EXPECT_EQ(root.regs[VG_ECX].state, 0u);
  EXPECT_NE(root.regs[VG_EDX].state, 0u);
  EXPECT_EQ(root.regs[VG_EBX].state, 0u);  // a store may change what any pointer reaches
  EXPECT_EQ(fndr(&root, rl_int, &far), VG_EDX);
}

TEST_F(Tracking, AStoreThroughAPointerOrOfAnAreaForgetsEverything) {
  for (int kind : {0, 1}) {
    VGOPND x = absop(0x2000, WG_INT);
    addr(&root, VG_ESI, &x);
    if (kind == 0) {
      R = absop(0x9000, WG_AREA);
    } else {
      R = absop(0x9000, WG_INT);
      R.kind = VG_KBASE;
    }
    delalias(&root, &R);
    EXPECT_EQ(root.regs[VG_ESI].state, 0u) << kind;
  }
}

TEST_F(Tracking, OldAliasesGoAndRecentOnesStay) {
  VGOPND a = absop(0x1000, WG_INT), b = absop(0x2000, WG_INT);
  addr(&root, VG_EAX, &a);  // last use 1
  root.icnum = 5;
  addr(&root, VG_ECX, &b);  // last use 5
  delold(&root, 5);
  EXPECT_EQ(root.regs[VG_EAX].state, 0u);
  EXPECT_NE(root.regs[VG_ECX].state, 0u);
}

TEST_F(Tracking, ConstantsLoadOnceAndZeroIsAnXorThatForgetsTheFlags) {
  VGOPND t = absop(0x1000, WG_INT);
  cc(&root, &t, 5);
  ASSERT_NE(root.regs[VG_FLAGS].state, 0u);
  int r0 = lcnsrl(&root, rl_int, 0);
  EXPECT_EQ(root.regs[VG_FLAGS].state, 0u);
  next();
  uint8_t *mark = root.pos;
  EXPECT_EQ(lcnsrl(&root, rl_int, 0), r0);
  int r7 = lcnsrl(&root, rl_int, 7);
  next();
  EXPECT_EQ(lcnsrl(&root, rl_int, 7), r7);
  EXPECT_EQ(since(code), "31 C0 B9 07 00 00 00");
  EXPECT_EQ(since(mark), "B9 07 00 00 00");
}

TEST_F(Tracking, IndexedOperandsLoadTheirPartsIntoRegisters) {
  // base: a pointer cell at 0x3000; index: an int at 0x3004; scale 4.
  VGOPND base = absop(0x3000, WG_PTR), index = absop(0x3004, WG_INT), out{};
  ASSERT_NE(mkbaseind(&root, WG_INT, &base, &index, 4, &out), nullptr);
  int r = ldrl(&root, rl_int, &out);
  // The result's register is chosen first: mov ecx,[0x3004]; mov edx,[0x3000];
  // mov eax,[edx+ecx*4]
  EXPECT_EQ(since(code), "8B 0D 04 30 00 00 8B 15 00 30 00 00 8B 04 8A");
  EXPECT_EQ(r, VG_EAX);
  frop(&root, out.base);
  frop(&root, out.index);
}

TEST_F(Tracking, AKnownBaseWithAKnownIndexIsAnAbsoluteAddress) {
  VGOPND base = literal(0x4000), index = literal(3), out{};
  ASSERT_NE(mkbaseind(&root, WG_INT, &base, &index, 8, &out), nullptr);
  EXPECT_EQ(out.kind, (word)VG_KABS);
  EXPECT_EQ(out.address, 0x4018u);
}

TEST_F(Tracking, AnIndexWithoutABaseUsesTheSibFormWithADisplacement) {
  VGOPND base = literal(0x1000), index = absop(0x3004, WG_INT), out{};
  ASSERT_NE(mkbaseind(&root, WG_INT, &base, &index, 4, &out), nullptr);
  int r = ldrl(&root, rl_int, &out);
  // mov ecx,[0x3004]; mov eax,[ecx*4+0x1000]
  EXPECT_EQ(since(code), "8B 0D 04 30 00 00 8B 04 8D 00 10 00 00");
  EXPECT_EQ(r, VG_EAX);
  frop(&root, out.index);
}

TEST_F(Tracking, PreferPutsALiteralIntoTheSecondPlace) {
  // prefer(0x11, 0x8, 0): a literal A and a variable B are swapped ...
  A = literal(5);
  B = absop(0x1000, WG_INT);
  EXPECT_EQ(prefer(&root, 0x11, 0x8, 0), 1);
  EXPECT_EQ(B.kind, (word)VG_KIMM);
  // ... unless a register holds the literal and none holds B.
  A = literal(5);
  B = absop(0x1000, WG_INT);
  int r = lcnsrl(&root, rl_int, 5);
  next();
  (void)r;
  EXPECT_EQ(prefer(&root, 0x11, 0x8, 0), 0);
  EXPECT_EQ(A.kind, (word)VG_KIMM);
  // When only B is in a register the first rule set swaps them.
  for (int i = 0; i < 10; i++) rclr(&root, i);
  A = absop(0x2000, WG_INT);
  B = absop(0x1000, WG_INT);
  ldrl(&root, rl_int, &B);
  next();
  EXPECT_EQ(prefer(&root, 0x11, 0x8, 0), 1);
  EXPECT_EQ(A.address, 0x1000u);
}

TEST_F(Tracking, AnIntResultIsStoredAndRemembered) {
  R = absop(0x5000, WG_SHORT);
  rslt(&root, VG_ECX);
  EXPECT_EQ(since(code), "66 89 0D 00 50 00 00");
  next();
  EXPECT_EQ(fndr(&root, rl_int, &R), VG_ECX);
}

TEST_F(Tracking, ADoubleResultPatchesTheRestartLoadAndWaits) {
  ldrst(&root);  // mov edi,0
  uint8_t *store = root.pos;
  R = absop(0x6000, WG_DOUBLE);
  rslt(&root, VG_FPTOP);
  // mov edi,<the store's address>; fstp qword [0x6000]; fwait
  uint32_t at = (uint32_t)(uintptr_t)store;
  EXPECT_EQ(since(code), "BF " + hex((uint8_t *)&at, (uint8_t *)&at + 4) + " DD 1D 00 60 00 00 9B");
  EXPECT_EQ(root.laststore, store);
  EXPECT_EQ(root.pendrestart, nullptr);
}

TEST_F(Tracking, TheWaitIsLeftOutUnderOpenFlag2000) {
  root.oflags = 0x2000;
  R = absop(0x6000, WG_DOUBLE);
  rsltFPA(&root, VG_FPTOP);
  EXPECT_EQ(since(code), "DD 1D 00 60 00 00");
}

TEST_F(Tracking, RecoveryTurnsTheLastStoreIntoANonPoppingOne) {
  R = absop(0x6000, WG_DOUBLE);
  rslt(&root, VG_FPTOP);
  rcvr(&root);
  EXPECT_EQ(hex(code, code + 2), "DD 15");
}

TEST_F(Tracking, ADoubleIsAlwaysReadBackFromMemory) {
  R = absop(0x6000, WG_DOUBLE);
  rslt(&root, VG_FPTOP);
  next();
  uint8_t *mark = root.pos;
  ldrl(&root, rl_double, &R);
  EXPECT_EQ(since(mark), "DD 05 00 60 00 00");
}

TEST_F(Tracking, WithAnOwnExceptionRoutineAStoreForgetsEverything) {
  VGOPND x = absop(0x1000, WG_INT);
  addr(&root, VG_EBX, &x);
  root.excroutine = 0x1234;
  ldrst(&root);
  R = absop(0x6000, WG_DOUBLE);
  rslt(&root, VG_FPTOP);
  EXPECT_EQ(root.regs[VG_EBX].state, 0u);
}

TEST_F(Tracking, DoubleTestsAgainstZeroAndTheMissingValue) {
  VGOPND d = absop(0x7000, WG_DOUBLE);
  A = d;
  word c = testz(&root, &d, 0);
  EXPECT_EQ(c, 5u);
  // mov eax,[d+4]; and eax,0x7FFFFFFF; or eax,[d]
  EXPECT_EQ(since(code), "A1 04 70 00 00 25 FF FF FF 7F 0B 05 00 70 00 00");
  next();
  uint8_t *mark = root.pos;
  testz(&root, &d, 1);
  // the missing pre-test jumps over the zero test with ZF set
  std::string t = since(mark);
  EXPECT_EQ(t.substr(0, 2), "8B");
  EXPECT_NE(t.find("74 10"), std::string::npos) << t;
}

}  // namespace
