// The task manager's misuse reporter, at the depth the semaphores need: the
// error level (clamped to the caller's range) chooses between ignoring the
// misuse (0), returning the code (1), deleting the task (2) and the crash
// road (3); the message goes to the log when the reporter's message flag is on.
#include "vtlocal.h"

enum : word { VTE_MESSAGE = 0x100, VTE_TRACEBACK = 0x200, VTE_DUMP = 0x400 };

extern "C" int vterror(wrcode code, const char *module, const char *text, const char *prefix,
                       int minlevel, int maxlevel) {
  WTTGCB *tg = vt_tgcb();
  int level = (int)tg->errlevel;
  if (level < minlevel) level = minlevel;
  if (level > maxlevel) level = maxlevel;
  WTTCB *t = vt_current();
  if (tg->errflags & VTE_MESSAGE)
    vvypslog("%n(TASK:%s) %s %s%n", t ? t->fullname : "", prefix ? prefix : "", text);
  (void)module;
  if ((tg->errflags & VTE_TRACEBACK) && level < 3 && t) vttrcbk(t->self, "Traceback", 50, "vterror", 0, 0);
  if (tg->errflags & VTE_DUMP) vt_dump_task_state();
  switch (level) {
    case 0: return 0;
    case 1: return code;
    case 2: wtdelet(1, code, 0); return code;
    default: vacrash(); return code;
  }
}
