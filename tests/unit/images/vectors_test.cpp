// The executable's two service vectors: images call them by slot number
// only, so a service in a wrong slot is a silent fault. A sample from every
// family, both copies of the doubled services, the ends and some unnamed
// slots.
#include <gtest/gtest.h>
#include <stdint.h>

// The one list of services whose addresses are checked. A new row in a table below needs its
// service here first, or ADDR has no declaration to use.
#define SERVICES(X)                                                                             \
  X(vaterm) X(vacrash) X(wcclose) X(wccnob) X(wcopen) X(wcvfout) X(hiexprt) X(vid2g) X(wiloadv)  \
  X(wisfind) X(wkrread) X(wmglve) X(wmsetdef) X(wradle) X(wrtcpl) X(vtasync) X(wtdelet)         \
  X(wtmerge) X(vtsfr) X(vtsgt) X(wtnext) X(wtstpri) X(wurdstr) X(wxasgn) X(wxopen) X(wxwrite)    \
  X(wynever) X(wyrcset) X(wyrcget) X(wyrst26) X(wzctchr) X(wzstrup) X(wzrmchr) X(vtihttp)       \
  X(wztxdotr) X(wyrn6st) X(hiidb2f) X(hipath) X(vttrcbk) X(hx_disk_access) X(vartcor)            \
  X(varthst) X(hx_build_path) X(wxasgnl) X(wxvalid) X(wxexst2) X(wzsrini)

extern "C" {
extern uint32_t wtbl[], vtbl[];
// The signature is a dummy: the functions are never called here, only their addresses are taken,
// and C linkage carries no parameter types.
#define DECLARE(name) void name(void);
SERVICES(DECLARE)
}

namespace {

// Words before slot 0 in each vector. The tables below use slot numbers, so slot 1 is read from
// word 4 of the array.
enum { HEADER = 3 };
// Narrows an address to the 32-bit word a vector slot holds, going through uintptr_t so that the
// pointer is first converted at full width.
#define ADDR(name) (uint32_t)(uintptr_t)&name

// An expected slot. An address of 0 means the slot must be empty; the name only serves the failure
// message.
struct Slot {
  int slot;
  uint32_t addr;
  const char *name;
};

// Slots 195 and 372 must both hold vtsfr, and 196 and 373 both vtsgt. Rows may stand in any order,
// since each one is looked up by its own number.
TEST(Vectors, SupervisorVectorSlots) {
  const Slot table[] = {
      {0, 0, "always empty"}, {1, ADDR(vaterm), "vaterm"}, {2, ADDR(vacrash), "vacrash"},
      {4, 0, "unnamed"}, {9, 0, "unnamed"}, {10, ADDR(wcclose), "wcclose"},
      {11, ADDR(wccnob), "wccnob"}, {34, ADDR(wcopen), "wcopen"}, {43, 0, "unnamed"},
      {44, ADDR(wcvfout), "wcvfout"}, {71, ADDR(hiexprt), "hiexprt"}, {72, ADDR(vid2g), "vid2g"},
      {73, 0, "unnamed"}, {85, ADDR(wiloadv), "wiloadv"}, {88, ADDR(wisfind), "wisfind"},
      {96, ADDR(wkrread), "wkrread"}, {104, ADDR(wmglve), "wmglve"}, {124, ADDR(wmsetdef), "wmsetdef"},
      {132, ADDR(wradle), "wradle"}, {146, ADDR(wrtcpl), "wrtcpl"}, {147, ADDR(vtasync), "vtasync"},
      {159, ADDR(wtdelet), "wtdelet"}, {175, ADDR(wtmerge), "wtmerge"}, {195, ADDR(vtsfr), "vtsfr"},
      {196, ADDR(vtsgt), "vtsgt"}, {210, ADDR(wtnext), "wtnext"}, {213, ADDR(wtstpri), "wtstpri"},
      {214, ADDR(wurdstr), "wurdstr"}, {215, 0, "unnamed"}, {224, ADDR(wxasgn), "wxasgn"},
      {250, ADDR(wxopen), "wxopen"}, {259, ADDR(wxwrite), "wxwrite"}, {263, ADDR(wynever), "wynever"},
      {264, ADDR(wyrcset), "wyrcset"}, {265, ADDR(wyrcget), "wyrcget"}, {278, ADDR(wyrst26), "wyrst26"},
      {279, 0, "unnamed"}, {284, ADDR(wzctchr), "wzctchr"}, {315, 0, "unnamed"},
      {331, ADDR(wzstrup), "wzstrup"}, {338, ADDR(wzrmchr), "wzrmchr"}, {353, ADDR(vtihttp), "vtihttp"},
      {357, 0, "unnamed"}, {372, ADDR(vtsfr), "vtsfr"}, {373, ADDR(vtsgt), "vtsgt"},
      {399, 0, "unnamed"}, {402, ADDR(wztxdotr), "wztxdotr"}, {408, ADDR(wyrn6st), "wyrn6st"},
      {225, ADDR(wxasgnl), "wxasgnl"}, {258, ADDR(wxvalid), "wxvalid"}, {260, ADDR(wxexst2), "wxexst2"},
      {327, ADDR(wzsrini), "wzsrini"},
  };
  // EXPECT rather than ASSERT, so one run lists every wrong slot; a shift shows up as a whole
  // series of them.
  for (const Slot &s : table) EXPECT_EQ(wtbl[HEADER + s.slot], s.addr) << "wtbl slot " << s.slot << " " << s.name;
}

// The host vector has its own numbering: slot 1 is vaterm in both vectors, but slot 2, vacrash in
// the supervisor's, must be empty here.
TEST(Vectors, HostVectorSlots) {
  const Slot table[] = {
      {0, 0, "always empty"}, {1, ADDR(vaterm), "vaterm"}, {2, 0, "unnamed"},
      {11, 0, "unnamed"}, {12, ADDR(hiidb2f), "hiidb2f"}, {14, ADDR(hipath), "hipath"},
      {15, 0, "unnamed"}, {23, ADDR(vttrcbk), "vttrcbk"}, {26, ADDR(hx_disk_access), "hx_disk_access"},
      {43, ADDR(vartcor), "vartcor"}, {44, ADDR(varthst), "varthst"},
      {50, ADDR(hx_build_path), "hx_build_path"},
  };
  // Reads the array directly, header included, so the highest row, slot 50, is word 53.
  for (const Slot &s : table) EXPECT_EQ(vtbl[HEADER + s.slot], s.addr) << "vtbl slot " << s.slot << " " << s.name;
}

}  // namespace
