// wiloadv: finds or loads an image by name and gives the task a use record
// of it. An image is loaded once for the whole process; its record is
// checked, its modules are recorded, and the module that matches the name
// asked for becomes the descriptor's entry point.
#include "vi.h"


// A name is taken when it consists of letters, digits and underscores (plain
// shared libraries may also hold ".", "-" and "+"), padded with blanks: a
// name can never step out of the search directories.
static bool valid_name(const char *name, word type) {
  const uint8_t *cls = vz_classtable();
  if (!(cls[(uint8_t)name[0]] & (VZC_UPPER | VZC_LOWER | VZC_DIGIT))) return false;
  int i = 1;
  for (; i < 8 && name[i] != ' '; i++) {
    uint8_t c = (uint8_t)name[i];
    if (cls[c] & (VZC_UPPER | VZC_LOWER | VZC_DIGIT)) continue;
    if (c == '_' || (vi_plain(type) && (c == '.' || c == '-' || c == '+'))) continue;
    return false;
  }
  for (; i < 8; i++)
    if (name[i] != ' ') return false;
  return true;
}

static int fail(PIDB *mainp, const char *name8, wrcode code) {
  vi_insert_name(name8);
  if (mainp) {
    if (vi_task()) vtsfr((WTSEM *)mainp->sem);
    vi_hold_down();
  }
  return code;
}

static int drop(PIDB *p, const char *name8, wrcode code) {
  vvilder(p);
  vi_insert_name(name8);
  return code;
}

static bool loaded(const PIDB *p) { return p->codestart != 0; }

static int load_once(IDB **out, const char *name, word type, word task) {
  VI_GCB *g = vi_gcb();
  if (out) *out = nullptr;
  if (!name || !valid_name(name, type)) {
    if (name) vi_insert_name(name);
    return WIENFND;
  }
  char n8[8];
  vi_name8(n8, name, vi_plain(type));
  word owner = vi_taskid(task);

  PIDB *p = vvilkup(n8);
  if (!p) {
    PIDB *np = (PIDB *)vi_alloc(g->pidbpool, sizeof(PIDB), WM_NORECL);
    if (!np) np = (PIDB *)vi_alloc(g->pidbpool, sizeof(PIDB));
    if (!np) return fail(nullptr, n8, W_ENOMEM);
    // The second allocation may have let another task create it meanwhile.
    p = vvilkup(n8);
    if (p) {
      vi_free(g->pidbpool, np, sizeof(PIDB));
    } else {
      p = np;
      wtsini((WTSEM *)p->sem);
      memcpy(p->name, n8, 8);
      p->type = type;
      vi_hold2_up();
      p->next = g->chain;
      if (g->chain) g->chain->prev = p;
      g->chain = p;
      vi_hold2_down();
    }
  }
  PIDB *mp = p->main ? p->main : p;
  vi_hold_up();
  if (vi_task()) vtsgt((WTSEM *)mp->sem, 0);

  if (!mp->path) {
    int plen = 0;
    wrcode code = 0;
    char *found = hipath(n8, &plen, nullptr, type, &code);
    if (!found) {
      vvilder(mp);
      if (code != WIENFND) return code;  // the search attached its inserts
      return WIENFND;
    }
    mp->path = vi_strdup(found);
    if (!mp->path) return drop(mp, n8, W_ENOMEM);
    VI_INFO *(*entry)(word *, PIDB *) = nullptr;
    int rc = hiload(mp->path, mp, &entry);
    if (rc) {
      vvilder(mp);
      wradle(rc);
      vi_insert_name(n8);
      return WIELOADC;
    }
    if (vi_rtrace()) vartrct(1, "FILE OPENED:", mp->path);
    if (!vi_plain(type)) {
      VI_INFO *info = entry(v_global_gcb_anchor, mp);
      mp->info = info;
      if (!info || info->magic != VI_INFO_MAGIC || !(info->flags & VI_INFO_MODLIST)) {
        if (!(*vyflags() & YR_FSESSION)) {
          char shown[9];
          memcpy(shown, n8, 8);
          shown[8] = 0;
          vi_console("ERROR:  LOAD MODULE %8s NOT COMPATIBLE WITH QEL SYSTEM REVISION.", qw(shown));
        }
        return drop(mp, n8, WIENCOMP);
      }
      VI_MODENTRY *match = nullptr;
      for (VI_MODENTRY **m = info->modules; m && *m; m++) {
        if (memcmp((*m)->name, n8, 8) == 0 && !match) {
          match = *m;
          mp->modentry = match;
          mp->entry = match->entry;
          mp->flags |= match->flags;
        } else if (!vvifake(mp, *m)) {
          return drop(mp, n8, W_ENOMEM);
        }
        if ((*m)->flags & VI_MUNLOAD) mp->flags |= VI_PUNLOAD;
      }
      if (!match) return drop(mp, n8, WIENOMOD);
      if (type >= VI_ENG && type <= VI_CAPUS && type != match->apptype)
        return drop(mp, n8, WIETYPE);
    }
  } else {
    if (mp->flags & VI_PUNLOAD)
      for (IDB *u = p->uses; u; u = u->dnext)
        if (u->kind == VI_KLOAD && u->owner != owner) return fail(mp, n8, WIEINUSE);
    if (!loaded(mp)) {
      wradle(WIENOMOD);
      return fail(mp, n8, WIELOADC);
    }
    if (type >= VI_ENG && type <= VI_CAPUS && p->modentry && type != p->modentry->apptype)
      return fail(mp, n8, WIETYPE);
  }
  IDB *u = vi_new_use(p, owner, 0, VI_KLOAD);
  if (!u) return fail(mp, n8, W_ENOMEM);
  if (out) *out = u;
  if (vi_task()) vtsfr((WTSEM *)mp->sem);
  vi_hold_down();
  return 0;
}

// A load that failed for want of memory or of descriptors asks the reclaim
// hooks and, failing them, the user (the out-of-resources dialogue), each
// release followed by one more try of the whole load.
namespace {
struct retry_ctx {
  IDB **out;
  const char *name;
  word type, task;
  int rc;
};
}  // namespace

static uint32_t retry_load(void *arg) {
  retry_ctx *c = (retry_ctx *)arg;
  c->rc = load_once(c->out, c->name, c->type, c->task);
  return c->rc == 0;
}

int wiloadv(IDB **out, const char *name, word, word type, word, word task) {
  int rc = load_once(out, name, type, task);
  uint32_t kind, mask;
  if (rc == (int)W_ENOMEM) {
    kind = 2;
    mask = 0x7C;
  } else if (rc == (int)WIEMFILE) {
    kind = 16;
    mask = 0x211;
  } else {
    return rc;
  }
  retry_ctx c = {out, name, type, task, rc};
  varthnc(kind, mask, retry_load, &c);
  return c.rc;
}
