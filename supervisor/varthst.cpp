// varthst: runs the reclaim hooks that the mask selects, in the order of the
// table below, and answers the OR of their results. Nothing runs before a
// session layer is active or once the user has turned recovery off.
#include "supervisor.h"
#include "options.h"
#include "memory.h"

namespace {
// The hooks of the components that keep nothing they could give back.
int nothing(int) { return 0; }
int memory_hook(int kind) { return (int)vmrthf((uint32_t)kind); }

struct hook {
  uint32_t bit;
  int (*run)(int kind);
};
const hook hooks[] = {
    {VA_HKDATALIB, nothing},  // data libraries (vcrthf)
    {VA_HKMSGQ, nothing},     // message queues (vhrthf)
    {VA_HKIMAGES, virthf},    // images: unloads the images nobody uses
    {VA_HKMSGLIB, nothing},   // message library (vkrthf): its own hook keeps nothing
    {VA_HKMEMORY, memory_hook},  // memory: flushes every pool
    {VA_HKRETCODE, nothing},  // return codes (vrrthf)
    {VA_HKTASKS, nothing},    // tasks (vtrthf)
    {VA_HKDISPLAY, nothing},  // display (vurthf)
    {VA_HKEXTIO, nothing},    // external I/O (vxrthf)
    {VA_HKUTIL, nothing},     // utilities (vzrthf)
};
}  // namespace

extern "C" uint32_t varthst(uint32_t kind, uint32_t mask) {
  word *f = vyflags();
  if (!f || !(*f & YR_FSESSION) || !vartuse()) return 0;
  uint32_t r = 0;
  for (const hook &h : hooks)
    if (mask & h.bit) r |= (uint32_t)h.run((int)kind);
  return r;
}
