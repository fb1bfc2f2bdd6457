// The operation table of ICODE: handler, operand bytes, flags, the names the
// dump prints and the code-size estimates that images receive. Operations
// this generator does not translate yet stop generation through vvgunbuilt,
// which names them.
#include "vg.h"

const VGIINFO iinfo[VG_NOPS] = {
    {vvgnop, 0, 0, 0x1000000},  // 0 NOP_
    {vvghostop, 0, 0, 0x1000000},  // 1 HOST1_
    {vvghostop, 0, 0, 0x1000000},  // 2 HOST2_
    {vvghostop, 0, 0, 0x1000000},  // 3 HOST3_
    {vvghostop, 0, 0, 0x1000000},  // 4 HOST4_
    {vvghostop, 0, 0, 0x1000000},  // 5 HOST5_
    {vvghostop, 0, 0, 0x1000000},  // 6 HOST6_
    {vvghostop, 0, 0, 0x1000000},  // 7 HOST7_
    {vvghostop, 0, 0, 0x1000000},  // 8 HOST8_
    {vvghostop, 0, 0, 0x1000000},  // 9 HOST9_
    {vvgunbuilt, 4, 0, 0x1006040},  // 10 SLABEL_
    {vvgunbuilt, 4, 0, 0x1006040},  // 11 LABEL_
    {vvgopid, 4, 0, 0x1402002},  // 12 OPID_
    {vvgopid, 4, 0, 0x1402002},  // 13 STMTID_
    {vvgunbuilt, 4, 0, 0x406002},  // 14 SMEAR_
    {vvgnotused, 4, 0, 0},  // 15 NUSE1
    {vvgnotused, 4, 0, 0},  // 16 NUSE2
    {vvgunbuilt, 12, 0, 0},  // 17 ANDB_
    {vvgunbuilt, 12, 0, 0},  // 18 ORB_
    {vvgunbuilt, 12, 0, 0},  // 19 XORB_
    {vvgunbuilt, 8, 0, 0x200},  // 20 CVB_
    {vvgunbuilt, 8, 0, 0x400},  // 21 CVS_
    {vvgunbuilt, 8, 0, 0x2},  // 22 CVI_
    {vvgunbuilt, 8, 0, 0x100},  // 23 CVL_
    {vvgunbuilt, 8, 0, 0x20},  // 24 CVD_
    {vvgunbuilt, 12, 0, 0},  // 25 SUM_
    {vvgunbuilt, 12, 0, 0},  // 26 ADD_
    {vvgunbuilt, 12, 0, 0},  // 27 SUB_
    {vvgunbuilt, 12, 0, 0},  // 28 MUL_
    {vvgunbuilt, 12, 0, 0},  // 29 DIV_
    {vvgunbuilt, 8, 0, 0},  // 30 NEG_
    {vvgunbuilt, 12, 0, 0},  // 31 MOD_
    {vvgunbuilt, 12, 0, 0x100},  // 32 PTRDIF_
    {vvgnotused, 4, 0, 0},  // 33 NUSE3
    {vvgnotused, 4, 0, 0},  // 34 NUSE4
    {vvgnotused, 4, 0, 0},  // 35 NUSE5
    {vvgnotused, 4, 0, 0},  // 36 NUSE6
    {vvgunbuilt, 12, 0, 0x20002},  // 37 EQ_
    {vvgunbuilt, 12, 0, 0x38002},  // 38 NE_
    {vvgunbuilt, 12, 0, 0x30002},  // 39 GE_
    {vvgunbuilt, 12, 0, 0x30002},  // 40 GT_
    {vvgunbuilt, 12, 0, 0x28002},  // 41 LE_
    {vvgunbuilt, 12, 0, 0x28002},  // 42 LT_
    {vvgunbuilt, 12, 0, 0},  // 43 MAX_
    {vvgunbuilt, 12, 0, 0},  // 44 MIN_
    {vvgunbuilt, 8, 0, 0x2},  // 45 MISS_
    {vvgunbuilt, 8, 0, 0x2},  // 46 NOT_
    {vvgunbuilt, 12, 0, 0x2},  // 47 AND_
    {vvgunbuilt, 12, 0, 0x2},  // 48 OR_
    {vvgnotused, 4, 0, 0},  // 49 NUSE7
    {vvgnotused, 4, 0, 0},  // 50 NUSE8
    {vvgfunc, 8, 0, 0x100000},  // 51 FUNC_
    {vvgunbuilt, 4, 0, 0x6040},  // 52 BR_
    {vvgret, 0, 0, 0x4000},  // 53 RET_
    {vvgunbuilt, 8, 0, 0x46040},  // 54 RESET_
    {vvgunbuilt, 8, 0, 0x82040},  // 55 BF_
    {vvgunbuilt, 8, 0, 0x82040},  // 56 BT_
    {vvgunbuilt, 12, 0, 0x82040},  // 57 BEQ_
    {vvgunbuilt, 12, 0, 0x9a040},  // 58 BNE_
    {vvgunbuilt, 12, 0, 0x92040},  // 59 BGE_
    {vvgunbuilt, 12, 0, 0x92040},  // 60 BGT_
    {vvgunbuilt, 12, 0, 0x8a040},  // 61 BLE_
    {vvgunbuilt, 12, 0, 0x8a040},  // 62 BLT_
    {vvgunbuilt, 12, 0, 0x82040},  // 63 BFM_
    {vvgunbuilt, 12, 0, 0x82040},  // 64 BTM_
    {vvgunbuilt, 12, 0, 0x82040},  // 65 BFMISS_
    {vvgunbuilt, 12, 0, 0x82040},  // 66 BTMISS_
    {vvgunbuilt, 4, 0, 0x82040},  // 67 BFOVFL_
    {vvgunbuilt, 4, 0, 0x82040},  // 68 BTOVFL_
    {vvgunbuilt, 4, 0, 0x6040},  // 69 LINK_
    {vvgterm, 8, 0, 0x6002},  // 70 TERM_
    {vvgunbuilt, 0, 0, 0},  // 71 FPSYNC_
    {vvgnotused, 4, 0, 0},  // 72 NUSE10
    {vvgnotused, 4, 0, 0},  // 73 NUSE11
    {vvgnotused, 4, 0, 0},  // 74 NUSE12
    {vvgparm, 4, 0, 0x2000},  // 75 PARM_
    {nullptr, 12, 0, 0x1302100},  // 76 IPARM_
    {vvgunbuilt, 12, 0, 0x300001},  // 77 ADDR_
    {vvgmove, 12, 0, 0x201000},  // 78 MOV_
    {vvgunbuilt, 0, 0, 0},  // 79 MOVEGEN_
    {vvgunbuilt, 4, 0, 0x2},  // 80 CMPGEN_
    {vvgunbuilt, 12, 0, 0x100002},  // 81 TRANS_
    {vvgunbuilt, 12, 0, 0x300001},  // 82 ALIGN_
    {vvgunbuilt, 12, 0, 0x300000},  // 83 GETFLD
    {vvgunbuilt, 12, 0, 0x200001},  // 84 SETFLD
    {vvgunbuilt, 12, 0, 0},  // 85 CAT_
    {vvgunbuilt, 4, 0, 0},  // 86 PAD_
};

const char opname[VG_NOPS][10] = {
    " NOP_    ", " HOST1_  ", " HOST2_  ", " HOST3_  ", " HOST4_  ", " HOST5_  ", " HOST6_  ", " HOST7_  ",
    " HOST8_  ", " HOST9_  ", " SLABEL_ ", " LABEL_  ", " OPID_   ", " STMTID_ ", " SMEAR_  ", " NUSE1   ",
    " NUSE2   ", " ANDB_   ", " ORB_    ", " XORB_   ", " CVB_    ", " CVS_    ", " CVI_    ", " CVL_    ",
    " CVD_    ", " SUM_    ", " ADD_    ", " SUB_    ", " MUL_    ", " DIV_    ", " NEG_    ", " MOD_    ",
    " PTRDIF_ ", " NUSE3   ", " NUSE4   ", " NUSE5   ", " NUSE6   ", " EQ_     ", " NE_     ", " GE_     ",
    " GT_     ", " LE_     ", " LT_     ", " MAX_    ", " MIN_    ", " MISS_   ", " NOT_    ", " AND_    ",
    " OR_     ", " NUSE7   ", " NUSE8   ", " FUNC_   ", " BR_     ", " RET_    ", " RESET_  ", " BF_     ",
    " BT_     ", " BEQ_    ", " BNE_    ", " BGE_    ", " BGT_    ", " BLE_    ", " BLT_    ", " BFM_    ",
    " BTM_    ", " BFMISS_ ", " BTMISS_ ", " BFOVFL_ ", " BTOVFL_ ", " LINK_   ", " TERM_   ", " FPSYNC_ ",
    " NUSE10  ", " NUSE11  ", " NUSE12  ", " PARM_   ", " IPARM_  ", " ADDR_   ", " MOV_    ", " MOVEGEN_",
    " CMPGEN_ ", " TRANS_  ", " ALIGN_  ", " GETFLD  ", " SETFLD  ", " CAT_    ", " PAD_    ",
};

// One row per operation, the same estimate for each of the eleven types.
#define VG_SZ(n) {n, n, n, n, n, n, n, n, n, n, n}
const int16_t icsizet[VG_NOPS][11] = {
    VG_SZ(0), VG_SZ(0), VG_SZ(0), VG_SZ(0), VG_SZ(0), VG_SZ(0), VG_SZ(0), VG_SZ(0), VG_SZ(0), VG_SZ(0),
    VG_SZ(6), VG_SZ(6), VG_SZ(0), VG_SZ(0), VG_SZ(60), VG_SZ(0), VG_SZ(0), VG_SZ(54), VG_SZ(54), VG_SZ(54),
    VG_SZ(34), VG_SZ(60), VG_SZ(76), VG_SZ(76), VG_SZ(32), VG_SZ(170), VG_SZ(144), VG_SZ(144), VG_SZ(144),
    VG_SZ(144), VG_SZ(88), VG_SZ(54), VG_SZ(48), VG_SZ(0), VG_SZ(0), VG_SZ(0), VG_SZ(0), VG_SZ(244),
    VG_SZ(244), VG_SZ(244), VG_SZ(244), VG_SZ(244), VG_SZ(244), VG_SZ(244), VG_SZ(244), VG_SZ(54), VG_SZ(108),
    VG_SZ(188), VG_SZ(188), VG_SZ(0), VG_SZ(0), VG_SZ(102), VG_SZ(52), VG_SZ(30), VG_SZ(62), VG_SZ(96),
    VG_SZ(96), VG_SZ(230), VG_SZ(230), VG_SZ(230), VG_SZ(230), VG_SZ(230), VG_SZ(230), VG_SZ(56), VG_SZ(56),
    VG_SZ(62), VG_SZ(62), VG_SZ(20), VG_SZ(20), VG_SZ(40), VG_SZ(50), VG_SZ(2), VG_SZ(0), VG_SZ(0), VG_SZ(0),
    VG_SZ(0), VG_SZ(0), VG_SZ(54), VG_SZ(72), VG_SZ(124), VG_SZ(132), VG_SZ(102), VG_SZ(60), VG_SZ(66),
    VG_SZ(66), VG_SZ(52), VG_SZ(28),
};
