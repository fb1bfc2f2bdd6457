// wmerc: a code with bit 22 or bit 27 set carries the file's WORK member
// name block (64 bytes) as a message insert; the code is answered.
#include "wmfile.h"
#include "supervisor.h"

extern "C" wrcode wmerc(void *handle, wrcode code) {
  WMHD *h = wm_hd(handle);
  if (h && ((uint32_t)code & ((1u << 22) | (1u << 27)))) wrmksub(1, h->name, 64);
  return code;
}
