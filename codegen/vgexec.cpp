// Runs a generated stream: the task's current root is this stream's for the
// length of the call, and nested runs restore it in reverse order.
#include "vg.h"
#include "tasks.h"

typedef int32_t (*vg_entry_fn)(word *codeparm);

static VGROOT *open_root(word *codeparm) {
  VGROOT *root = codeparm ? qp<VGROOT>(codeparm[CP_ROOT]) : nullptr;
  return root && vg_root_is_open(root) && root->run_entry ? root : nullptr;
}

extern "C" wrcode vgexec(word *codeparm, word unused, int32_t *result) {
  (void)unused;
  VGROOT *root = open_root(codeparm);
  if (!root) return (wrcode)0x80000809u;
  root->hpushed = 0;
  WTTCB *t = vt_current();
  root->prevroot = t ? qp<VGROOT>(t->cur_root) : nullptr;
  if (t) t->cur_root = qw(root);
  int32_t r = ((vg_entry_fn)(uintptr_t)root->run_entry)(codeparm);
  if (result) *result = r;
  if (t) t->cur_root = qw(root->prevroot);
  // A floating-point handler pushed while the stream ran had the
  // generator's handler put beneath it: that one goes again.
  if (root->hpushed && t) wtspop(qw(t), 3);
  return 0;
}
