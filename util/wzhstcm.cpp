// wzhstcm: starts a host command as a named asynchronous task. Its exit
// status goes into the task's status variable (a session symbol) when it
// ends (childExit), its output into the log.
#include "wzlocal.h"
#include <stdio.h>

// Builds a zeroed item from the pool, settles its name, starts the command through hzexec and
// links the item into the registry only once that succeeds, so a failed start is never listed. The
// linked item's pipe then goes to wz_drain_add, and its process id into a symbol if one was named.
static int32_t serial;  // generated names: "task0", "task1", ...

extern "C" wrcode wzhstcm(WTREB *env, const char *cmd, int32_t cmdlen, WZ_HSTREQ *req) {
  if (!req) return WZECMDER;
  WZHTGCB *g = wz_block();
  if (!g) return W_ENOMEM;
  WMPOOL *pool = hz_main_pool();
  WZ_TASKITEM *t = (WZ_TASKITEM *)vmalloc_handler(pool, sizeof(WZ_TASKITEM), 0);
  if (!t) return W_ENOMEM;
  memset(t, 0, sizeof *t);
  t->outfd = -1;
  t->env = env;
  t->owner = env && env->root ? env->root->owner : nullptr;
  if (env && env->root && yp_vector()) t->scope = wz_scope(env);
  t->remove = req->remove == 1;
  if (!req->genname) {
    vtsgt(&g->sem, 0);
    // An empty name is refused like a used one. The match is exact, so names that differ only in
    // case can coexist.
    bool used = req->namelen <= 0 || wz_find_task(g, req->name, req->namelen, true) ||
                wz_find_trans(g, req->name, req->namelen, true);
    if (!used) t->name = hz_strdup(pool, req->name, req->namelen);
    vtsfr(&g->sem);
    if (used) {
      vmfree_handler(pool, t, sizeof *t, 0);
      return WZEINUSE;
    }
    t->namelen = req->namelen;
  } else {
    char name[16];
    int n = snprintf(name, sizeof name, "task%d", (int)serial++);
    t->name = hz_strdup(pool, name, n);
    t->namelen = n;
    if (req->name && req->namelen > 0) {
      // namelen is the buffer's room on entry and the copied length on return: "task12" with room
      // 4 gives "task" and 4, unterminated.
      int32_t k = n < req->namelen ? n : req->namelen;
      memcpy(req->name, name, (size_t)k);
      req->namelen = k;
    }
  }
  if (!t->name) {
    vmfree_handler(pool, t, sizeof *t, 0);
    return W_ENOMEM;
  }
  if (req->var && req->varlen > 0) {
    t->var = hz_strdup(pool, req->var, req->varlen);
    t->varlen = t->var ? req->varlen : 0;
    const char zero = 0;
    // Set before hzexec, so that this initial value cannot overwrite the exit status of a command
    // that ends quickly.
    if (t->var) wz_setsym(t->scope, t->var, t->varlen, &zero, 1);
  }
  wrcode rc = hzexec(env, cmd, cmdlen, req->shell, req->shpath, req->shlen, req->iconic, nullptr, &t->pid,
                     nullptr, &t->outfd, childExit, &t->gate);
  if (rc) {
    hz_strfree(pool, t->name, t->namelen);
    hz_strfree(pool, t->var, t->varlen);
    vmfree_handler(pool, t, sizeof *t, 0);
    hz_msg12(rc == WZENOPGM ? 149 : 148);
    return rc;
  }
  // The gate points at the ecb inside its HZ_CGATE; stepping back by the member's offset gives the
  // whole block, which wz_free_task needs.
  t->cgate = t->gate ? (HZ_CGATE *)((char *)t->gate - offsetof(HZ_CGATE, ecb)) : nullptr;
  t->state = WZT_RUNNING;
  t->next = g->tasks;
  g->tasks = t;
  wz_drain_add(t);
  if (req->pidvar && req->pidvarlen > 0) {
    char digits[16];
    int32_t len = (int32_t)sizeof digits;
    if (hzpdstg(&t->pid, digits, &len) == 0) wz_setsym(t->scope, req->pidvar, req->pidvarlen, digits, len);
  }
  return 0;
}
