// Handler stacks of task signals.
#pragma once
#include "vtsig.h"

// The word of a code-generator root that records that its handler has been
// put at the bottom of the task's signal-3 stack.
enum : int { CG_ROOT_HGEXCEPT = 0 };

// Pushes handler on the stack of signo (1-21), growing it; false when it
// cannot grow.
bool vt_hstk_push(WTTCB *t, word signo, wt_sighdl_fn handler);
// For signal 3 of a task with a code-generator root that has not had it:
// the code generator's handler at the bottom of the stack, once per root.
void vt_hstk_codegen(WTTCB *t);
