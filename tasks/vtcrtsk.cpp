// Creates a system task running a routine of the executable. The routine is
// registered as a built-in program of the task's name under the executable's
// image descriptor, described by a program record (vtpgmcon) of its own; the
// task is given a use of that program and merged under its parent's current
// run environment, so that the merge takes the entry from the image manager
// and the task's deletion drops the use (and with the last use the
// registration).
//
// The program record is a module entry in the executable's memory: words 0
// and 1 mark it as one of ours (a mark and its own address), word 8 is the
// stack word (16,384 when 0 is given), which the merge reads as word 2 of
// the image information. A non-zero stack word gives the task a stack of its
// own in user-context mode, as every task but MAIN has there anyway.
//
// A name that is registered already (a second start of the idle or event
// task while the first still holds its use) is used again when it is our own
// registration of the same routine, or of any routine while no task uses it;
// any other holder of the name keeps it and the creation fails with the
// image manager's answer.
#include "vtlocal.h"
#include "util.h"

namespace {

enum : word { PGM_MARK = 0x4D475056u, PGM_STACK = 16384 };

PIDB *executable() { return gcb_ptr<PIDB>(GCB_PIDB); }

bool ours(const VI_MODENTRY *m) { return m && m->w0 == PGM_MARK && m->w1 == qw(m); }

// Our registration of a name: a named sub-image of the executable with one
// of our program records.
PIDB *registration(const char *low8) {
  PIDB *p = vvilkup(low8);
  if (!p || !(p->flags & VI_PSUBNAME) || p->main != executable() || !ours(p->modentry))
    return nullptr;
  return p;
}

void lower8(char *out, const char *in) {
  const uint8_t *low = vz_lowtable();
  for (int i = 0; i < 8; i++) out[i] = (char)low[(uint8_t)in[i]];
}

VI_MODENTRY *new_record(const char *low8, vi_modentry_fn entry, word stack) {
  WMPOOL *sys = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  VI_MODENTRY *m = sys ? (VI_MODENTRY *)vmalloc_handler(sys, sizeof(VI_MODENTRY), WM_ZERO) : nullptr;
  if (!m) return nullptr;
  memset(m, 0, sizeof *m);
  m->w0 = PGM_MARK;
  m->w1 = qw(m);
  memcpy(m->name, low8, 8);
  m->entry = entry;
  m->apptype = VI_CAP;
  m->w8 = stack;
  return m;
}

void free_record(VI_MODENTRY *m) {
  WMPOOL *sys = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  m->w0 = m->w1 = 0;
  if (sys) vmfree_handler(sys, m, sizeof(VI_MODENTRY), 0);
}

// Registers the routine under the name, or finds the registration to use
// again.
int enrol(const char *n8, vi_modentry_fn entry, word stack) {
  char low8[8];
  lower8(low8, n8);
  VI_MODENTRY *m = new_record(low8, entry, stack);
  if (!m) return W_ENOMEM;
  int rc = viname(n8, entry, m, executable());
  if (rc == 0) return 0;
  free_record(m);
  if ((wrcode)rc != (wrcode)WIESUBEX) return rc;
  PIDB *p = registration(low8);
  if (!p || (p->entry != entry && p->uses)) return rc;
  // Ours: the routine and the stack word of this creation describe the
  // program from now on (a task merged already has taken both).
  p->entry = entry;
  p->modentry->entry = entry;
  p->modentry->w8 = stack;
  return 0;
}

}  // namespace

// Called by the deletion around the subsystem ends: the program record of a
// task's registration before its uses are dropped, and its release once the
// registration has gone with the last use.
VI_MODENTRY *vt_pgm_held(WTTCB *t) {
  if (!(t->classflags & WTC_SYSTEM) || !vi_gcb() || !vi_gcb()->idbpool) return nullptr;
  char low8[8];
  lower8(low8, t->name);
  PIDB *p = registration(low8);
  return p ? p->modentry : nullptr;
}

void vt_pgm_release(VI_MODENTRY *m) {
  if (!m) return;
  PIDB *p = registration(m->name);
  if (p && p->modentry == m) return;
  free_record(m);
}

extern "C" int vtcrtsk(word parent, const char *name, void (*entry)(word, word), word priority,
                       word stack, word *id) {
  char n8[8];
  int len = 0;
  while (len < 8 && name[len]) { n8[len] = name[len]; len++; }
  for (int i = len; i < 8; i++) n8[i] = ' ';
  int rc = wtcreat(id, n8, len, parent, WTCR_SYSTEM);
  if (rc) return rc;
  wtstpri(*id, priority);
  vi_modentry_fn fn = (vi_modentry_fn)(void *)entry;
  rc = enrol(n8, fn, stack ? stack : (word)PGM_STACK);
  IDB *use = nullptr;
  if (rc == 0) rc = wiloadv(&use, n8, 256, VI_CAP, 0, *id);
  if (rc == 0) {
    WTTCB *p = vt_tcb(parent);
    rc = p ? wtmerge(*id, use, 0, nullptr, nullptr, 0, 0, p->curreb) : WTENOTSK;
  }
  if (rc) {
    // The task never started: its deletion gives back the block, the use and
    // the registration that only it held.
    word failed = *id;
    *id = 0;
    wtdelet(failed, rc, 0);
  }
  return rc;
}
