// wghtbl: the vector of module 29, exported when CODEGEN is on.
#include "vg.h"

extern "C" {
word wghtbl[] = {0, 0, 0, 0, qw(vgterm), qw(vgopen), qw(vgbind), qw(vgclose)};
}
