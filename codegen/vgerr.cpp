// The generator's fatal path: three lines to the stream's log, then the
// running task ends with 0x80000809.
#include "vg.h"
#include "tasks.h"

// Id of the last statement generated in any stream: (line << 8) + column.
word lastid;

void err(VGROOT *root, const char *message) {
  vg_log(root, "%1z%s", message);
  vg_log(root, "%3zProcessing ICODE number %d; next address is %08lx.", (int)(root ? root->icnum : 0), 0ul);
  if (lastid) vg_log(root, "%3zProcessing source line %d column %d.", (int)(lastid >> 8), (int)(lastid & 255));
  wtdelet(1, (wrcode)0x80000809u, 0);
}
