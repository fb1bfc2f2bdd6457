// hiinbc: builds the demand vector (two zero words, then the demand bridge
// in every word, its base the fourth word) and puts every module but 0 on
// demand.
#include "vi.h"

int hiinbc(void) {
  word *d = gcb_ptr<word>(GCB_DEMAND);
  d[0] = d[1] = 0;
  for (int i = 2; i < VI_DEMAND_WORDS; i++) d[i] = qw((void *)hidmand);
  word *vec = vi_vectors();
  for (int m = 1; m < QEL_MODULES; m++) vec[m] = qw(d + 3);
  return 0;
}
