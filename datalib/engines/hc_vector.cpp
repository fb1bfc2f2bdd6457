// hc_vector: the member-engine table, one row of 23 operations per device
// kind. A null slot is an operation the row does not have; every caller
// tests it and answers its own code. The rows are filled as their engines
// are built (the fifth at run time from its image).
#include "datalib.h"

HC_ROW hc_vector[HC_ROWS] = {};
