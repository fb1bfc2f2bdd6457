/* QELXKERN's external file statements, on the file environment of the
   fileref statements (qxfref.c):

   open NAME MODE [RECFM [LRECL [ENCODING]]]
                       wxopen (slot 250) with the open parameter block
                       (MODE and RECFM are numbers, 0x.. for hex; an
                       ENCODING sets mode bit 0x800000 and word 6); logs
                       "open NAME: RC" and, when open, the FCB's merged
                       settings: "fcb NAME: recfm R omode M lrecl L blksize
                       B term T reserve V files N bom K"
   close NAME          wxclose (slot 227): "close NAME: RC"

   Open files are kept by fileref name, at most QX_MAXFILES at a time.
   The record statements (read, write, note, point, flush, copy) join this
   family below the open and the close. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "image.h"
#include "qxcore.h"
#include "qxfile.h"
#include "qxfref.h"

void logf_line(const char *format, ...); /* qelxkern.c */

enum { S_WXCLOSE = 227, S_WXOPEN = 250, QX_MAXFILES = 16 };
/* Words of the FCB that the statements show (the FCB's layout). */
enum {
  FCB_FILES = 15, FCB_RECFM = 22, FCB_OMODE = 23, FCB_LRECL = 26, FCB_BLKSIZE = 27, FCB_BOMLEN = 35,
  FCB_TERM = 39, FCB_RESERVE = 40,
};

static struct {
  char name[8];
  void *fcb;
} files[QX_MAXFILES];

static void name8(char *out, const char *s) {
  memset(out, ' ', 8);
  for (int i = 0; i < 8 && s[i]; i++) out[i] = s[i] >= 'a' && s[i] <= 'z' ? (char)(s[i] - 32) : s[i];
}

static int slot_of(const char *name) {
  for (int i = 0; i < QX_MAXFILES; i++)
    if (files[i].fcb && memcmp(files[i].name, name, 8) == 0) return i;
  return -1;
}

static void show(const char *name, const word *f) {
  const word *list = (const word *)(uintptr_t)f[FCB_FILES];
  logf_line("fcb %.8s: recfm %08X omode %08X lrecl %d blksize %d term %d reserve %d files %d bom %d", name,
            (unsigned)f[FCB_RECFM], (unsigned)f[FCB_OMODE], (int)f[FCB_LRECL], (int)f[FCB_BLKSIZE],
            (int)f[FCB_TERM], (int)f[FCB_RESERVE], list ? (int)list[0] : 0, (int)f[FCB_BOMLEN]);
}

static void st_open(char *rest) {
  char *p = rest;
  char *nm = qx_word(&p), *mode = qx_word(&p), *recfm = qx_word(&p), *lrecl = qx_word(&p),
       *enc = qx_word(&p);
  if (!nm || !mode) {
    logf_line("open: bad statement: %s", rest);
    return;
  }
  char name[8];
  name8(name, nm);
  int free_slot = -1;
  for (int i = 0; i < QX_MAXFILES && free_slot < 0; i++)
    if (!files[i].fcb) free_slot = i;
  if (free_slot < 0) {
    logf_line("open %.8s: no room for another file", name);
    return;
  }
  word parm[7] = {0};
  parm[0] = (word)strtoul(mode, NULL, 0);
  parm[1] = recfm ? (word)strtoul(recfm, NULL, 0) : 0;
  parm[2] = lrecl ? (word)strtol(lrecl, NULL, 0) : 0;
  if (enc) parm[0] |= 0x800000u, parm[6] = (word)strtol(enc, NULL, 0);
  void *fcb = NULL;
  int rc = QI_SVC(int (*)(void **, const char *, void *, word *), S_WXOPEN)(&fcb, name, qx_fref_env(), parm);
  logf_line("open %.8s: %08X", name, (unsigned)rc);
  if (rc != 0 || !fcb) return;
  memcpy(files[free_slot].name, name, 8);
  files[free_slot].fcb = fcb;
  show(name, (const word *)fcb);
}

static void st_close(char *rest) {
  char *p = rest;
  char *nm = qx_word(&p);
  if (!nm) {
    logf_line("close: bad statement: %s", rest);
    return;
  }
  char name[8];
  name8(name, nm);
  int i = slot_of(name);
  if (i < 0) {
    logf_line("close %.8s: not open", name);
    return;
  }
  int rc = QI_SVC(int (*)(void *), S_WXCLOSE)(files[i].fcb);
  files[i].fcb = NULL;
  logf_line("close %.8s: %08X", name, (unsigned)rc);
}

/* forget NAME: the statements let go of a file that its environment's end
   closed (the FCB is gone then). */
static void st_forget(char *rest) {
  char name[8];
  while (*rest == ' ') rest++;
  name8(name, rest);
  int i = slot_of(name);
  if (i >= 0) files[i].fcb = NULL;
  logf_line("forget %.8s: %s", name, i >= 0 ? "done" : "not open");
}

int qx_file(const char *verb, char *rest) {
  if (strcmp(verb, "open") == 0) st_open(rest);
  else if (strcmp(verb, "close") == 0) st_close(rest);
  else if (strcmp(verb, "forget") == 0) st_forget(rest);
  /* The record statements go here. */
  else return 0;
  return 1;
}

/* ---- Record statements' access to the open files (qxrecords.c) ---- */
void *qx_file_handle(const char *name) {
  char n[8];
  name8(n, name);
  int i = slot_of(n);
  return i < 0 ? NULL : files[i].fcb;
}
/* ---- end of the record statements' access ---- */
