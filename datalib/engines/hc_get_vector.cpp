// hc_get_vector: the row of hc_vector for a device kind; null outside 0 to 4.
#include "datalib.h"

extern "C" HC_ROW *hc_get_vector(int kind) {
  return kind >= 0 && kind < HC_ROWS ? &hc_vector[kind] : nullptr;
}
