// wzfrcgt: gives back the gate blocks of a completion gate.
#include "wzlocal.h"

extern "C" wrcode wzfrcgt(WTECB *gate) { return hzfrcgt(nullptr, gate); }
