// Handler stacks of task signals.
#pragma once
#include "vtsig.h"
#include "codegen.h"

// The word of a code-generator root that records that its handler has been
// put at the bottom of the task's signal-3 stack (the root's handler-pushed
// word, which vgexec clears at the start of a run and acts on at its end).
enum : int { CG_ROOT_HGEXCEPT = offsetof(VGROOT, hpushed) / 4 };

// Pushes handler on the stack of signo (1-21), growing it; false when it
// cannot grow.
bool vt_hstk_push(WTTCB *t, word signo, wt_sighdl_fn handler);
// For signal 3 of a task with a code-generator root that has not had it:
// the code generator's handler at the bottom of the stack, once per root.
void vt_hstk_codegen(WTTCB *t);
