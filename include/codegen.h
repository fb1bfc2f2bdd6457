// Code generator: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"

// ---- Services of the code generator called by the core subsystems ----
extern "C" {
int vginit(void);
int vgterm(void);
int hgexcept(void *record);
int vgopt_codegen(void *cb);
int hgopt_wgdebug(void *cb);
}
// ---- end of services of the code generator called by the core subsystems ----
