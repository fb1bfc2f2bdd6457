// mv_ieee: the character that stands for each missing-value code, in code
// order: blank (not missing), underscore, period, A to Z.
#include "util.h"

const char mv_ieee[30] = " _.ABCDEFGHIJKLMNOPQRSTUVWXYZ";
