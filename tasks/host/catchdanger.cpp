// catchdanger: low page space. This host has no such signal, so the handler
// is in the table but never installed; it does nothing.
#include "htlocal.h"

extern "C" void catchdanger(int, siginfo_t *, void *) {}
