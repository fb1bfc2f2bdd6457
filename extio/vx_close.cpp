// vx_close: closes the host file of a buffered file.
#include "vx_eng.h"

extern "C" int vx_close(VX_FCB *f) { return f->hostm.close(f) != 0 ? (int)WXEIOERR : 0; }
