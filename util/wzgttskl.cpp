// wzgttskl: the tasks and transactions as a list of items from the caller's
// environment pool, each with its texts after its fixed fields.
#include "wzlocal.h"

namespace {

// The length starts as room - 1 so that the terminator still fits. A failed read, a negative
// length or a pointer moved off buf gives an empty text, not an error.
int32_t text(int32_t num, char *buf, int32_t room) {
  char *p = buf;
  int32_t len = room - 1;
  if (wkrread(HZ_MSGCOMP, num, &p, &len, nullptr) != 0 || len < 0 || p != buf) len = 0;
  buf[len] = 0;
  return len;
}

// The 4 is one terminator for each text: lengths 6, 3, 4 and 0 need 17 bytes after the fixed
// fields. Allocation and release must arrive at the same size.
uint32_t item_size(int32_t a, int32_t b, int32_t c, int32_t d) {
  return (uint32_t)(sizeof(WZ_LISTITEM) + a + b + c + d + 4);
}

// With a null var, varl must be 0, since free_list counts 0 for it.
wrcode add(WMPOOL *pool, WZ_LISTITEM **head, int32_t kind, const char *st, int32_t stl, const char *nm, int32_t nml,
           const char *kd, int32_t kdl, const char *var, int32_t varl) {
  uint32_t size = item_size(stl, nml, kdl, varl);
  WZ_LISTITEM *it = (WZ_LISTITEM *)vmalloc_handler(pool, size, 0);
  if (!it) return W_ENOMEM;
  // Leaves var null when the caller gives none; free_list tests that.
  memset(it, 0, size);
  char *p = (char *)(it + 1);
  // The texts lie inside the item's own block, so freeing the item frees them too.
  auto put = [&p](const char *s, int32_t n, char **out, int32_t *len) {
    *out = p;
    *len = n;
    if (n > 0) memcpy(p, s, (size_t)n);
    p[n] = 0;
    p += n + 1;
  };
  it->kind = kind;
  put(st, stl, &it->state, &it->statelen);
  put(nm, nml, &it->name, &it->namelen);
  put(kd, kdl, &it->kindtext, &it->kindlen);
  if (var) put(var, varl, &it->var, &it->varlen);
  // Items go in at the head, so the finished list runs backwards: transactions first, then tasks,
  // each in reverse chain order.
  it->next = *head;
  *head = it;
  return 0;
}

void free_list(WMPOOL *pool, WZ_LISTITEM *l) {
  while (l) {
    // Read before the block that holds it is freed.
    WZ_LISTITEM *n = l->next;
    vmfree_handler(pool, l, item_size(l->statelen, l->namelen, l->kindlen, l->var ? l->varlen : 0), 0);
    l = n;
  }
}

}  // namespace

extern "C" wrcode wzgttskl(WTREB *env, WZ_LISTITEM **list) {
  if (list) *list = nullptr;
  if (!yp_vector()) return 1;
  WZHTGCB *g = wz_block();
  if (!g) return W_ENOMEM;
  if (!list || (!g->tasks && !g->trans)) return 0;
  // Settles posted transactions in the shared chain itself, before their state texts are chosen
  // below.
  for (WZ_TRANSITEM *r = g->trans; r; r = r->next)
    if ((r->state == 1 || r->state == 3 || r->state == 4) && r->ecb.posted)
      r->state = r->ecb.code == 1 ? WZR_REMOTE : WZR_ENDED;
  WMPOOL *pool = env && env->pool ? env->pool : hz_main_pool();
  WZ_LISTITEM *head = nullptr;
  char st[200], kd[200], none[200];
  int32_t kdl = text(167, kd, sizeof kd), nonel = text(174, none, sizeof none);
  wrcode rc = 0;
  for (WZ_TASKITEM *t = g->tasks; t && !rc; t = t->next) {
    int32_t stl = text(wz_state_msg(t->state, 168), st, sizeof st);
    // A task without var shows text 174 instead, so its var is never null.
    rc = add(pool, &head, 0, st, stl, t->name, t->namelen, kd, kdl, t->var ? t->var : none,
             t->var ? t->varlen : nonel);
  }
  for (WZ_TRANSITEM *r = g->trans; r && !rc; r = r->next) {
    int32_t stl = text(wz_state_msg(r->state, 168), st, sizeof st);
    rc = add(pool, &head, 1, st, stl, r->name, r->namelen, r->kind, r->kindlen, nullptr, 0);
  }
  // A partial list is released whole, and *list stays null.
  if (rc) {
    free_list(pool, head);
    return rc;
  }
  *list = head;
  return 0;
}
