// vx_move_cltp: moves a cursor entry on to the next fileref of its walk.
// The cursor leaves its place; the fileref it was on is the first entry
// before it that is not a cursor, and it goes just behind the next such
// entry towards the head of the list. When the list has none, it goes to
// the tail of the nearest enclosing environment with filerefs (recorded as
// its environment), or, when there is none, it is left unlinked with no
// environment. Its index starts again at -1.
#include "vx_small.h"

namespace {
VX_FILEREF *behind(VX_FILEREF *f) {
  while (f && vx_is_cursor(f)) f = f->prev;
  return f;
}
// The environment whose filerefs a child sees next, as the lookup by name
// walks: the base environment recorded in the parent.
WTREB *ancestor(WTREB *r) {
  WTREB *p = r ? r->parent : nullptr;
  if (!p) return nullptr;
  WTREB *base = p->anchor ? p->anchor : p;
  return base == r ? nullptr : base;
}
}  // namespace

extern "C" int vx_move_cltp(VX_CURSOR *c, WTREB *env) {
  if (!c) return 0;
  VX_FILEREF *self = (VX_FILEREF *)c;
  WTREB *home = c->env ? c->env : env;
  // 1. Out of its list.
  VX_FILEREF *was = c->prev;
  VX_ANCHOR *a = home ? vx_anchor(home, 0) : nullptr;
  if (a) vx_unlink(a->frefs, self);
  else {
    if (c->prev) c->prev->next = c->next;
    if (c->next) c->next->prev = c->prev;
    c->next = c->prev = nullptr;
  }
  c->index = -1;
  // 2-3. Behind the next fileref towards the head of the same list.
  VX_FILEREF *on = behind(was);
  VX_FILEREF *to = on ? behind(on->prev) : nullptr;
  if (to) {
    c->prev = to;
    c->next = to->next;
    if (to->next) to->next->prev = self;
    to->next = self;
    c->env = home;
    return 0;
  }
  // 4. At the tail of the nearest enclosing environment that has filerefs.
  WTREB *r = home;
  for (int depth = 0; depth < 4096 && (r = ancestor(r)) != nullptr; depth++) {
    VX_ANCHOR *pa = vx_anchor(r, 0);
    if (!pa || !pa->frefs) continue;
    VX_FILEREF *tail = pa->frefs;
    while (tail->next) tail = tail->next;
    tail->next = self;
    c->prev = tail;
    c->next = nullptr;
    c->env = r;
    return 0;
  }
  c->env = nullptr;
  return 0;
}
