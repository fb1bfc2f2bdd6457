// wcpfre (wtbl 36): frees a member option record.
#include "vcbag.h"

extern "C" int wcpfre(VC_MEMOPTS *record) {
  vc_give(vc_gpool(), record, sizeof(VC_MEMOPTS));
  return 0;
}
