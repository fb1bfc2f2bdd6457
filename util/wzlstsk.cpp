// wzlstsk: lists tasks and transactions to the log: every one with the all
// flag, else the first task, or else the first transaction, of the name.
#include "wzlocal.h"

namespace {

// Writes a short group of messages for each chosen item, tasks before transactions. Names are
// looked up case-blind, and a transaction is tried only when no task matches. The result is 0 when
// something was listed, otherwise the number of the message written, or an early error code.
const char PREFIX[] = "     ";

word w(const void *p) { return (word)(uintptr_t)p; }

void list_task(WZ_TASKITEM *t) {
  hz_msg12(150, w(""), w(t->name));
  hz_msg12(151, w(PREFIX));
  hz_msg12(wz_state_msg(t->state, 152), w(PREFIX));
  if (t->var) hz_msg12(158, w(PREFIX), w(t->var));
  else hz_msg12(159, w(PREFIX));
}

void list_trans(WZ_TRANSITEM *r) {
  // Listing also updates the item: a posted gate marks it ended, unless it is already completed.
  if (r->ecb.posted && r->state != WZR_COMPLETED) r->state = WZR_ENDED;
  hz_msg12(150, w(""), w(r->name));
  hz_msg12(160, w(PREFIX), w(r->kind));
  hz_msg12(wz_state_msg(r->state, 152), w(PREFIX));
}

}  // namespace

extern "C" wrcode wzlstsk(int32_t all, const char *name, int32_t len) {
  if (!yp_vector()) return 1;
  WZHTGCB *g = wz_block();
  if (!g) return W_ENOMEM;
  if (all) {
    if (!g->tasks && !g->trans) {
      hz_msg12(162);
      return 162;
    }
    for (WZ_TASKITEM *t = g->tasks; t; t = t->next) list_task(t);
    for (WZ_TRANSITEM *r = g->trans; r; r = r->next) list_trans(r);
    return 0;
  }
  // Must come before the strlen, which a null name with a negative length would otherwise reach.
  if (!name) len = 0;
  if (len < 0) len = (int32_t)strlen(name);
  if (WZ_TASKITEM *t = wz_find_task(g, name, len, false)) {
    list_task(t);
    return 0;
  }
  if (WZ_TRANSITEM *r = wz_find_trans(g, name, len, false)) {
    list_trans(r);
    return 0;
  }
  char buf[256];
  // The name may lack a terminator, so a copy is printed; 300 characters are cut to 255, leaving
  // room for the zero.
  int32_t k = len < 255 ? len : 255;
  if (k > 0) memcpy(buf, name, (size_t)k);
  buf[k] = 0;
  hz_msg12(161, w(buf));
  return 161;
}
