/* QELMOTIF, the stand-in toolkit display image (modules 8 and 5). Its start
   (entry with (0, 0)) exports both modules' vectors and fills the display
   block's requestor, sound and termination entries (words 3, 15, 17); each
   entry writes its call to the log. The requestor answers a selection with
   the first choice and a text request with the reply "motif"; a hidden
   request's reply is not shown. */
#include <stdio.h>
#include "image.h"

enum { QI_GCB_DISPLAY = 25, D_REQUEST = 3, D_SOUND = 15, D_TERM = 17 };

static int32_t motif_request(int32_t kind, const char *text, const char *title, char *reply,
                             int32_t *result, int32_t size) {
  qi_log("QELMOTIF: request kind %d size %d title %s text %s", kind, size, title ? title : "",
         kind == 4 ? "(hidden)" : (text ? text : ""));
  if (kind == 3 || kind == 4) {
    int32_t n = size < 5 ? size : 5;
    if (reply) memcpy(reply, "motif", (size_t)n);
    if (result) *result = n;
  } else if (result) {
    *result = 0;
  }
  return 0;
}

static int32_t motif_sound(int32_t a, int32_t b) {
  char line[64];
  snprintf(line, sizeof line, "QELMOTIF: sound %d %d", (int)a, (int)b);
  qi_log("%s", line);
  return 0;
}

static void motif_term(void) { qi_log("%s", "QELMOTIF: terminated"); }

static int motif_end(void) { return 0; }
static word vec8[3 + 2], vec5[3 + 2];
static int started;

static int motif_entry(word a, word b) {
  if (a || b) return 0;
  if (started) return 0;
  started = 1;
  vec8[3 + 1] = (word)(uintptr_t)motif_end;
  vec5[3 + 1] = (word)(uintptr_t)motif_end;
  word *d = (word *)(uintptr_t)qi_gcb[QI_GCB_DISPLAY];
  if (d) {
    d[D_REQUEST] = (word)(uintptr_t)motif_request;
    d[D_SOUND] = (word)(uintptr_t)motif_sound;
    d[D_TERM] = (word)(uintptr_t)motif_term;
  }
  qi_log("%s", "NOTE: QELMOTIF: display started.");
  int rc = qi_export(8, vec8);
  int rc5 = qi_export(5, vec5);
  return rc ? rc : rc5;
}

static struct qi_mod mod = {0, 0, 0, {'q', 'e', 'l', 'm', 'o', 't', 'i', 'f'}, 0, motif_entry, 1, 0, 0, 0};
static struct qi_mod *mods[] = {&mod, 0};
QI_INFO(info, QI_MAGIC, QI_MODLIST, mods);
QI_MAIN(info)
