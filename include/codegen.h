// Code generator: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"

// The code generator's block (GCB word 41), as far as the start-up order
// reads it: word 11 holds the debugging flags (0x400 initialised, 0x8 no
// tracking), which the start-up clears before configuration.
struct CGCB {
  word w0[11];              // 0-10
  word flags;               // 11
};
static_assert(offsetof(CGCB, flags) == 11 * 4);

// ---- Services of the code generator called by the core subsystems ----
extern "C" {
int vginit(void);
int vgterm(void);
int hgexcept(void *record);
wrcode vgopt_codegen(struct WYR_CALLBACK *cb);
wrcode hgopt_wgdebug(struct WYR_CALLBACK *cb);
}
// ---- end of services of the code generator called by the core subsystems ----
