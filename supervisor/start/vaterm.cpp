// vaterm: the shut-down order, ending the kernel thread with the exit code.
// This early form has no subsystems to end: a code of 0 becomes the system
// return code (VAGC word 5), and the thread ends through haexit.
#include "supervisor.h"
#include "memory.h"

void vaterm(int code) {
  word *vagc = gcb_ptr<word>(GCB_VAGC);
  if (code == 0 && vagc) code = (int)vagc[VAGC_SYSRC];
  vmterm();
  haexit(code);
}
