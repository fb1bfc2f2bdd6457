/* The code-generator statement of QELXKERN: "icode [FLAGS] FILE" assembles
   the ICODE text in FILE (tools/icasm), writes its records into a
   record-mode memory file, opens, binds and runs the stream through module
   29's vector and the codeparm's run entry, logs the result and the value
   (32 bits) at every requested address, and closes the stream. FLAGS are
   the open flags (a number, default 0); a relative FILE is taken from the
   program file's folder. The text may call "log", a routine
   of the image that writes its two int arguments and answers their sum. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "image.h"
#include "icasm.h"
#include "qxcodegen.h"

int qi_callv(word target, int module, int slot, word a1, word a2, word a3, word a4, word a5, word a6);
void logf_line(const char *format, ...);

enum { S_WMCLOSE = 102, S_WMOPEN = 108, S_WMWRITE = 122, CG_MODULE = 29 };

static void *current_reb(void) {
  word *self = (word *)(uintptr_t)qi_gcb[QI_GCB_WTSELF];
  return self ? (void *)(uintptr_t)self[13] : NULL;
}

/* Called by generated code, whose stack keeps only 4-byte alignment. */
__attribute__((force_align_arg_pointer)) static int cg_log(int a, int b) {
  logf_line("icode log: %d %d", a, b);
  return a + b;
}

static int module_call(int slot, word a1, word a2) {
  unsigned char *bytes = (unsigned char *)(uintptr_t)qi_gcb[QI_GCB_TSSVEC];
  if (bytes) bytes[CG_MODULE] = 0;
  return qi_callv(qi_slot(CG_MODULE, slot), CG_MODULE, slot, a1, a2, 0, 0, 0, 0);
}

static char *read_file(const char *path) {
  FILE *f = fopen(path, "r");
  if (!f) return NULL;
  size_t cap = 4096, n = 0;
  char *text = malloc(cap);
  for (int c; text && (c = fgetc(f)) != EOF;) {
    if (n + 1 == cap) {
      char *t = realloc(text, cap *= 2);
      if (!t) {
        free(text);
        text = NULL;
        break;
      }
      text = t;
    }
    text[n++] = (char)c;
  }
  if (text) text[n] = 0;
  fclose(f);
  return text;
}

static void run_icode(char *rest) {
  word flags = 0;
  char path[512] = "";
  char *p = rest;
  if (*p >= '0' && *p <= '9') flags = (word)strtoul(p, &p, 0);
  while (*p == ' ') p++;
  if (*p == '/')
    snprintf(path, sizeof path, "%s", p);
  else
    snprintf(path, sizeof path, "%s%s", qx_program_dir(), p);
  char *text = read_file(path);
  if (!text) {
    logf_line("icode: cannot read %s", path);
    return;
  }
  struct ic_symbol syms[] = {{"log", (uint32_t)(uintptr_t)cg_log}};
  struct ic_stream ic;
  if (ic_assemble(text, syms, 1, &ic)) {
    logf_line("icode: %s", ic.error);
    ic_free(&ic);
    free(text);
    return;
  }
  free(text);
  void *file = NULL;
  int32_t rs = 65520;
  int rc = QI_SVC(int (*)(void **, int32_t *, int32_t, word, void *), S_WMOPEN)(&file, &rs, 1, 0, current_reb());
  uint32_t per = (uint32_t)rs / 24;
  for (uint32_t i = 0; rc == 0 && i < ic.nrec; i += per) {
    char *buf = NULL;
    rc = QI_SVC(int (*)(void *, void *, int32_t), S_WMWRITE)(file, &buf, 1);
    uint32_t n = ic.nrec - i < per ? ic.nrec - i : per;
    if (rc == 0) memcpy(buf, ic.records + i * 6, n * 24);
  }
  if (rc) {
    logf_line("icode memory file: %08X", (unsigned)rc);
  } else {
    word codeparm[24];
    memset(codeparm, 0, sizeof codeparm);
    codeparm[3] = flags;
    codeparm[4] = (word)(uintptr_t)current_reb();
    ic.bindparm[258] = (word)(uintptr_t)file;
    ic.bindparm[259] = per * 24;
    rc = module_call(2, (word)(uintptr_t)codeparm, 0);
    logf_line("icode open: %08X", (unsigned)rc);
    if (rc == 0) {
      rc = module_call(3, (word)(uintptr_t)codeparm, (word)(uintptr_t)ic.bindparm);
      logf_line("icode bind: %08X", (unsigned)rc);
      if (rc == 0) {
        int32_t result = 0;
        typedef int (*exec_fn)(word *, word, int32_t *);
        rc = ((exec_fn)(uintptr_t)codeparm[11])(codeparm, 0, &result);
        logf_line("icode run: %08X result %d", (unsigned)rc, (int)result);
        for (int i = 0; i < ic.nreq; i++)
          logf_line("icode %s=%d", ic.reqname[i], ic.reqaddr[i] ? *(int32_t *)(uintptr_t)ic.reqaddr[i] : 0);
      }
      module_call(4, (word)(uintptr_t)codeparm, 0);
    }
  }
  if (file) QI_SVC(int (*)(void *), S_WMCLOSE)(file);
  ic_free(&ic);
}

int qx_codegen(const char *verb, char *rest) {
  if (strcmp(verb, "icode") != 0) return 0;
  run_icode(rest);
  return 1;
}
