// Opens a stream: its root from the pool of the caller's run environment, and
// the run-time entries in the caller's codeparm.
#include "vg.h"
#include "memory.h"
#include "tasks.h"

// The register list and the code-size estimates that images receive.
word opt_reg_list[3];

// Entry i names bit i of the open flags, so the order must follow the bits.
static const char *const flag_names[] = {"WGEXCP", "WGMISS", "WGXGOTO", "WGXLINK", "WGLNKRET",
                                         "WGSTMTLC", "WGOVFL", "WGXSTOP", "WGSTKENV"};

extern "C" wrcode vgopen(word *codeparm) {
  if (!codeparm) return W_ENOMEM;
  WTREB *reb = qp<WTREB>(codeparm[CP_REB]);
  CGCB *cg = gcb_ptr<CGCB>(GCB_CGCB);
  if (!reb || !reb->pool || !cg) return W_ENOMEM;
  // Zeroed memory matters: vgbind takes a set mem or run_entry as a stream bound already.
  VGROOT *root = (VGROOT *)vmalloc_handler(reb->pool, sizeof(VGROOT), WM_ZERO);
  if (!root) return W_ENOMEM;
  word flags = codeparm[CP_FLAGS];
  // WG_NOWAIT switches the exception mode off even where WGEXCP is set.
  root->excmode = (flags & WGEXCP) && !(flags & WG_NOWAIT);
  root->oflags = flags;
  root->reb = reb;
  // Stands until vgbind finds an exception routine in its parameters.
  root->excroutine = qw(vvgdefexcept);
  root->stmtcount = 2;
  root->dflags = cg->flags;
  root->notrack = cg->flags & CG_NOTRACK;
  for (int i = 0; i < 5; i++) codeparm[CP_VGEXEC + i] = cg->entries[i];
  codeparm[CP_ROOT] = qw(root);
  codeparm[CP_REGLIST] = qw(opt_reg_list);
  codeparm[CP_W10] = 0;
  codeparm[CP_ICSIZET] = qw(icsizet);
  codeparm[CP_W19] = 8;
  // vgclose clears this mark before it gives the root back.
  memcpy(root->eye, "VG_ROOT ", 8);
  if (root->dflags & CG_V) {
    vg_log(root, "WGOPEN on codeparm %8X", (unsigned)qw(root));
    char names[256];
    size_t n = 0;
    names[0] = 0;
    for (int i = 0; i < 9; i++) {
      if (!(flags & (1u << i))) continue;
      size_t l = strlen(flag_names[i]);
      // Two spare bytes hold the blank and the closing zero; WGEXCP moves n from 0 to 7.
      if (n + l + 2 > sizeof names) break;
      memcpy(names + n, flag_names[i], l);
      names[n + l] = ' ';
      n += l + 1;
      names[n] = 0;
    }
    vg_log(root, "Open flags: %s", names);
  }
  return 0;
}
