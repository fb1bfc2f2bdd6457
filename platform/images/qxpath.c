/* The host path statements of QELXKERN, through the host vector (module 1:
   hx_disk_access 26, hx_expand_path 39, hx_split_path 41,
   hx_expand_path_free 46, hx_build_path 50) and the supervisor vector
   (hxfpath 221):
     path expand TEXT       "path expand: STATUS [PATH]"
     path fpath TEXT        "path fpath: STATUS [PATH]"
     path build D|N|E       "path build: STATUS [PATH]" (a part may be empty)
     path split [ROOM] P    "path split: STATUS dir=[D] base=[B] ext=[E]"
     path access MODE P     "path access: STATUS"
     hostlayer              "hostlayer: lp L io F term NAME fd OPEN locks K perms P"
                            from the host global block (GCB word 43)
     stdrefs                "stdref NAME dev D fd F flags X phys P" for each
                            pre-assigned stream found from the running task's
                            run environment up through its parents
   TEXT is the rest of the line as it stands, blanks included. */
#include <stdlib.h>
#include <string.h>
#include "image.h"
#include "qelxnum.h"
#include "qxpath.h"

enum { V_ACCESS = 26, V_EXPAND = 39, V_SPLIT = 41, V_EXPFREE = 46, V_BUILD = 50, S_HXFPATH = 221 };

typedef int (*expand_fn)(const char *, int, char **, int *, void *);
typedef int (*free_fn)(char *, int, void *);
typedef int (*build_fn)(const char *, int, const char *, int, const char *, int, char **, int *, void *);
typedef int (*split_fn)(const char *, int, char *, int *, char *, int *, char *, int *);
typedef int (*access_fn)(const char *, int, int);
typedef int (*fpath_fn)(const char *, char *);

static expand_fn v_expand(void) { return (expand_fn)(uintptr_t)qi_slot(1, V_EXPAND); }
static free_fn v_free(void) { return (free_fn)(uintptr_t)qi_slot(1, V_EXPFREE); }

static void st_expand(const char *text) {
  char *x = NULL;
  int n = 0;
  int rc = v_expand()(text, (int)strlen(text), &x, &n, NULL);
  logf_line("path expand: %d [%s]", rc, x ? x : "");
  if (x) v_free()(x, n, NULL);
}

static void st_fpath(const char *text) {
  static char out[8097];
  out[0] = 0;
  int rc = QI_SVC(fpath_fn, S_HXFPATH)(text, out);
  logf_line("path fpath: %d [%s]", rc, rc == 0 ? out : "");
}

static void st_build(char *text) {
  char *parts[3] = {text, (char *)"", (char *)""};
  char *bar = strchr(text, '|');
  if (bar) {
    *bar = 0;
    parts[1] = bar + 1;
    bar = strchr(parts[1], '|');
    if (bar) {
      *bar = 0;
      parts[2] = bar + 1;
    }
  }
  char *r = NULL;
  int n = 0;
  int rc = ((build_fn)(uintptr_t)qi_slot(1, V_BUILD))(parts[0], (int)strlen(parts[0]), parts[1],
                                                        (int)strlen(parts[1]), parts[2], (int)strlen(parts[2]),
                                                        &r, &n, NULL);
  logf_line("path build: %d [%s]", rc, r ? r : "");
  if (r) v_free()(r, n, NULL);
}

static void st_split(char *text) {
  int room = 1024;
  if (*text >= '0' && *text <= '9') {
    char *e = NULL;
    room = (int)strtol(text, &e, 10);
    if (room < 0 || room > 1024) room = 1024;
    text = e;
    while (*text == ' ') text++;
  }
  char d[1024], b[1024], x[1024];
  int dl = room, bl = room, xl = room;
  d[0] = b[0] = x[0] = 0;
  int rc = ((split_fn)(uintptr_t)qi_slot(1, V_SPLIT))(text, (int)strlen(text), d, &dl, b, &bl, x, &xl);
  if (rc) logf_line("path split: %d", rc);
  else logf_line("path split: %d dir=[%.*s] base=[%.*s] ext=[%.*s]", rc, dl, d, bl, b, xl, x);
}

static void st_access(char *text) {
  char *e = NULL;
  long mode = strtol(text, &e, 10);
  if (e == text) {
    logf_line("path: bad statement: access %s", text);
    return;
  }
  while (*e == ' ') e++;
  int rc = ((access_fn)(uintptr_t)qi_slot(1, V_ACCESS))(e, (int)strlen(e), (int)mode);
  logf_line("path access: %d", rc);
}

/* The host global block's words: 1 print style, 2 I/O flags, 3 and 4 the
   terminal name and length, 5 its descriptor, 6 the lock setting, 8 the
   WORK permissions. */
enum { QI_GCB_HXGCB = 43 };
static void st_hostlayer(void) {
  word *g = (word *)(uintptr_t)qi_gcb[QI_GCB_HXGCB];
  const char *term = (const char *)(uintptr_t)g[3];
  logf_line("hostlayer: lp %u io %u term %.*s fd %s locks %u perms %o", (unsigned)g[1], (unsigned)g[2],
            term ? (int)g[4] : 4, term ? term : "none", (int32_t)g[5] >= 0 ? "open" : "none", (unsigned)g[6],
            (unsigned)g[8]);
}

/* Words of the blocks walked: the task's current run environment (task word
   13), a run environment's parent (word 2) and its resource slot 6 (word
   31 + 6), the anchor's file-reference list (word 0), a file reference's
   next (0), name (2-3), physical name and length (4, 5), effective device
   (7), host bag (13) and flags (15, 0x2 a pre-assigned stream); the bag's
   descriptor (0) and flags (byte 304). */
static void st_stdrefs(void) {
  word *task = (word *)(uintptr_t)qi_gcb[QI_GCB_WTSELF];
  word *reb = task ? (word *)(uintptr_t)task[13] : NULL;
  int n = 0;
  for (int depth = 0; reb && depth < 16; depth++, reb = (word *)(uintptr_t)reb[2]) {
    word *anchor = (word *)(uintptr_t)reb[31 + 6];
    for (word *f = anchor ? (word *)(uintptr_t)anchor[0] : NULL; f; f = (word *)(uintptr_t)f[0]) {
      if (!(f[15] & 0x2)) continue;
      const char *bag = (const char *)(uintptr_t)f[13];
      int32_t fd = -1;
      word flags = 0;
      if (bag) {
        memcpy(&fd, bag, 4);
        memcpy(&flags, bag + 304, 4);
      }
      logf_line("stdref %.8s dev %d fd %d flags %X phys %.*s", (const char *)&f[2], (int)f[7], (int)fd,
                (unsigned)flags, (int)f[5], (const char *)(uintptr_t)f[4]);
      n++;
    }
  }
  logf_line("stdrefs: %d", n);
}

int qx_path(const char *verb, char *rest) {
  if (strcmp(verb, "stdrefs") == 0) {
    st_stdrefs();
    return 1;
  }
  if (strcmp(verb, "hostlayer") == 0) {
    st_hostlayer();
    return 1;
  }
  if (strcmp(verb, "path") != 0) return 0;
  char *p = rest;
  char *word = p;
  while (*p && *p != ' ') p++;
  int wl = (int)(p - word);
  if (*p) p++;
  if (wl == 6 && strncmp(word, "expand", 6) == 0) st_expand(p);
  else if (wl == 5 && strncmp(word, "fpath", 5) == 0) st_fpath(p);
  else if (wl == 5 && strncmp(word, "build", 5) == 0) st_build(p);
  else if (wl == 5 && strncmp(word, "split", 5) == 0) st_split(p);
  else if (wl == 6 && strncmp(word, "access", 6) == 0) st_access(p);
  else logf_line("path: bad statement: %s", rest);
  return 1;
}
