/* QELXKERN, the stand-in main image: runs the program file named by option
   SYSIN statement by statement in the kernel task. Each statement calls
   services of the system through the vectors of GCB word 0 and writes what
   came back to the log. The statements are described in README.md. */
#include <stdio.h>
#include <stdlib.h>
#include <ctype.h>
#include <sys/stat.h>
#include <dirent.h>
#include "image.h"
#include "qelxnum.h"
#include "qxsession.h"
#include "qxcodegen.h"
#include "qxmfile.h"
#include "qxcore.h"
#include "qxident.h"
#include "qxossig.h"
#include "qxsignals.h"
#include "qxmemory.h"
#include "qxmsgq.h"
#include "qxproc.h"
#include "qxfref.h"
#include "qxbag.h"
#include "qxmember.h"
#include "qxfile.h"
#include "qxrecords.h"
#include "qxlib.h"

int qi_callv(word target, int module, int slot, word a1, word a2, word a3, word a4, word a5, word a6);
int qx_numbers(const char *verb, char *rest); /* qxnumbers.c */
#include "qxmsg.h"
#include "qxtranscode.h"
#include "qxpath.h"

/* Supervisor vector slots. */
enum {
  S_VATERM = 1, S_VACRASH = 2, S_HIEXPRT = 71, S_VINAME = 75, S_WIDELET = 78, S_WIFIND = 80,
  S_WIINSTL = 84, S_WILOADV = 85, S_WTCREAT = 158, S_WTDELET = 159, S_WTGWAIT = 171, S_WTINFO = 173,
  S_WTMERGE = 175, S_WTNEXT = 210, S_WYRCSET = 264, S_WYRCGET = 265, S_WYRFREE = 268,
};

/* The core option message the kernel task is started with: {option table
   descriptor, MAIN's heap pool}. */
static word *core_msg;

static int run(char *stmt);
static int kern_program(void);

/* The folder of the program file ("" for the current one, else ending in
   "/"): statements that name other files take them from there. */
static char progdir[1024];
const char *qx_program_dir(void) { return progdir; }

/* The task entry of the subtasks of "tasks": runs one statement. */
static int task_entry(word arg1, word arg2) {
  (void)arg2;
  char *s = (char *)(uintptr_t)arg1;
  for (;;) {
    char *semi = strchr(s, ';');
    if (semi) *semi = 0;
    if (run(s) || !semi) break;
    s = semi + 1;
  }
  return 0;
}

static struct qi_mod task_mod = {0, 0, 0, {'q', 'e', 'l', 'x', 't', 'a', 's', 'k'}, 0,
                                 task_entry, 1, 0, 0, 0};

static void log_line(const char *text) { qi_log("%s", text); }

#include <stdarg.h>
void logf_line(const char *format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  log_line(buf);
}

static void name8(char *out, const char *s) {
  memset(out, ' ', 8);
  for (int i = 0; i < 8 && s[i]; i++) out[i] = s[i];
}

static void *current_reb(void) {
  word *self = (word *)(uintptr_t)qi_gcb[QI_GCB_WTSELF];
  return self ? (void *)(uintptr_t)self[13] : NULL;
}

/* An option's text value, or NULL; release with option_free. */
static char *option_text(const char *name, int32_t *len) {
  char *buf = NULL;
  *len = 0;
  int rc = QI_SVC(int (*)(const char *, int32_t, word, word, word, char **, int32_t *, void *),
                  S_WYRCGET)(name, (int32_t)strlen(name), 0, 0, 0x100, &buf, len, current_reb());
  if (rc < 0) return NULL;
  return buf;
}
static void option_free(char *text) {
  if (text) QI_SVC(int (*)(void *, char *), S_WYRFREE)(current_reb(), text);
}

/* One line per task of the ring, oldest first: name, priority and the
   parent's name ("-" for none). A task's id is the address of its block,
   whose word 11 holds the priority. */
static void list_tasks(void) {
  for (word t = QI_SVC(word (*)(word), S_WTNEXT)(0); t; t = QI_SVC(word (*)(word), S_WTNEXT)(t)) {
    word info[11], pinfo[11];
    if (QI_SVC(int (*)(word, word *), S_WTINFO)(t, info)) continue;
    const char *pname = "-";
    int plen = 1;
    if (info[4] && QI_SVC(int (*)(word, word *), S_WTINFO)(info[4], pinfo) == 0)
      pname = (const char *)(uintptr_t)pinfo[0], plen = (int)pinfo[1];
    logf_line("task %.*s %u %.*s", (int)info[1], (const char *)(uintptr_t)info[0],
              (unsigned)((word *)(uintptr_t)t)[11], plen, pname);
  }
}

/* The program file as the main image's own option processing takes it: the
   validate routine in SYSIN's callback slot of the supervisor table, reached
   through the option table descriptor of the core option message, turns the
   value into a full path and fills LOG and PRINT when they have no value. */
struct cb_record {
  void *reb;
  const char *name;
  word namelen;
  void *tokctx;
  word source;
  word value, vlen;
  const void *rec;
  word flags;
};
static void take_sysin(void) {
  word *desc = core_msg ? (word *)(uintptr_t)core_msg[0] : NULL;
  if (!desc) {
    log_line("sysin: no option table descriptor");
    return;
  }
  /* Descriptor words 4 to 6: the supervisor table, its size, its slots;
     records are 100 bytes with the name first; a slot is six words, the
     validate routine in word 3. */
  const char *table = (const char *)(uintptr_t)desc[4];
  word **slots = (word **)(uintptr_t)desc[6];
  const void *rec = NULL;
  word *slot = NULL;
  for (word i = 0; i < desc[5]; i++) {
    const char *nm = *(const char *const *)(table + 100 * i);
    if (strcmp(nm, "SYSIN") == 0) rec = table + 100 * i, slot = slots ? slots[i] : NULL;
  }
  if (!slot || !slot[3]) {
    log_line("sysin: no callback");
    return;
  }
  int32_t len = 0;
  char *v = option_text("SYSIN", &len);
  struct cb_record cb = {current_reb(), "SYSIN", 5, NULL, 0x08000000u,
                         (word)(uintptr_t)v, v ? (word)len : 0, rec, 0};
  unsigned rc = (unsigned)((int (*)(struct cb_record *))(uintptr_t)slot[3])(&cb);
  /* A replaced value is a copy in the pool of the kernel task's run
     environment, which goes with it; the queried text is given back. */
  logf_line("sysin: %08X SYSIN=%.*s", rc, (int)cb.vlen, cb.value ? (const char *)(uintptr_t)cb.value : "");
  option_free(v);
}

static int run_tasks(int n, char *stmt) {
  /* The sub-image goes with the last use of it, so it is named again each
     time (a name that still exists is refused with 0x80002803 and kept). */
  int vrc = QI_SVC(int (*)(const char *, void *, void *, void *), S_VINAME)("qelxtask", (void *)task_entry,
                                                                         &task_mod, qi_pidb);
  if (vrc && (unsigned)vrc != 0x80002803u) {
    logf_line("tasks: viname %08X", (unsigned)vrc);
    return vrc;
  }
  if (n < 1 || n > 16) n = 1;
  static char text[16][1024];
  word ecb[16][5];
  word *list[16];
  memset(ecb, 0, sizeof ecb);
  for (int i = 0; i < n; i++) {
    word id = 0;
    char tname[9];
    snprintf(tname, sizeof tname, "QELTASK%d", i + 1 < 10 ? i + 1 : 9);
    int rc = QI_SVC(int (*)(word *, const char *, int, word, word), S_WTCREAT)(&id, tname, 8, 1, 0);
    if (rc) {
      logf_line("tasks: wtcreat %08X", (unsigned)rc);
      return rc;
    }
    void *use = NULL;
    rc = QI_SVC(int (*)(void **, const char *, word, word, word, word), S_WILOADV)(&use, "qelxtask", 256, 1, 0, id);
    if (rc) {
      logf_line("tasks: wiloadv %08X", (unsigned)rc);
      return rc;
    }
    snprintf(text[i], sizeof text[i], "%s", stmt);
    rc = QI_SVC(int (*)(word, void *, word, void *, void *, word, word, void *), S_WTMERGE)(
        id, use, 0, NULL, ecb[i], (word)(uintptr_t)text[i], 0, current_reb());
    if (rc) {
      logf_line("tasks: wtmerge %08X", (unsigned)rc);
      return rc;
    }
    list[i] = ecb[i];
  }
  int index = 0;
  QI_SVC(int (*)(int *, int, int, word **), S_WTGWAIT)(&index, n, n, list);
  logf_line("tasks: %d ended", n);
  return 0;
}

/* Runs one statement; returns non-zero when the program must stop. */
/* The program fault of statement "fault": a store through the address. It is
 * the fault itself that is wanted, so the undefined-behaviour checker of a
 * sanitizer build is not to report the store first. It is kept out of line,
 * so that the fault is met in a frame of its own in every build. */
__attribute__((noinline, no_sanitize("undefined"))) static void fault_at(uintptr_t address) {
  *(volatile int *)address = 1;
}

static int run(char *stmt) {
  while (isspace((unsigned char)*stmt)) stmt++;
  char *end = stmt + strlen(stmt);
  while (end > stmt && isspace((unsigned char)end[-1])) *--end = 0;
  if (*stmt == 0 || *stmt == '#') return 0;
  char verb[16];
  int vl = 0;
  while (stmt[vl] && !isspace((unsigned char)stmt[vl]) && vl < 15) vl++;
  memcpy(verb, stmt, (size_t)vl);
  verb[vl] = 0;
  char *rest = stmt + vl;
  while (isspace((unsigned char)*rest)) rest++;

  if (strcmp(verb, "put") == 0) {
    log_line(rest);
  } else if (strcmp(verb, "option") == 0) {
    int32_t len = 0;
    char *v = option_text(rest, &len);
    logf_line("%s=%.*s", rest, v ? (int)len : 0, v ? v : "");
    option_free(v);
  } else if (strcmp(verb, "set") == 0) {
    int nl = 0;
    while (rest[nl] && !isspace((unsigned char)rest[nl])) nl++;
    const char *value = rest + nl;
    while (isspace((unsigned char)*value)) value++;
    int rc = QI_SVC(int (*)(const char *, int32_t, word, word, word, const char *, int32_t, void *), S_WYRCSET)(
        rest, nl, 0, 0, 0, value, (int32_t)strlen(value), current_reb());
    logf_line("set %.*s: %08X", nl, rest, (unsigned)rc);
  } else if (strcmp(verb, "tasklist") == 0) {
    list_tasks();
  } else if (strcmp(verb, "sysin") == 0) {
    take_sysin();
  } else if (strcmp(verb, "call") == 0) {
    int m = 0, k = 0;
    long a = 0;
    if (sscanf(rest, "%d %d %ld", &m, &k, &a) < 2 || m < 0 || m > 521 || k < 0 || k > 511) {
      logf_line("call: bad statement: %s", rest);
      return 0;
    }
    unsigned char *bytes = (unsigned char *)(uintptr_t)qi_gcb[QI_GCB_TSSVEC];
    if (bytes) bytes[m] = 0;
    int r = qi_callv(qi_slot(m, k), m, k, (word)a, 0, 0, 0, 0, 0);
    logf_line("call %d %d: %d", m, k, r);
  } else if (strcmp(verb, "load") == 0 || strcmp(verb, "find") == 0) {
    char nm[64] = "";
    int type = 1;
    sscanf(rest, "%63s %d", nm, &type);
    char n8[8];
    name8(n8, nm);
    int rc;
    if (verb[0] == 'l') {
      void *use = NULL;
      rc = QI_SVC(int (*)(void **, const char *, word, word, word, word), S_WILOADV)(&use, n8, 256, (word)type, 0, 1);
    } else {
      rc = QI_SVC(int (*)(const char *, word), S_WIFIND)(n8, 0);
    }
    logf_line("%s %s: %08X", verb, nm, (unsigned)rc);
  } else if (strcmp(verb, "install") == 0) {
    int m = 0;
    char nm[64] = "";
    sscanf(rest, "%d %63s", &m, nm);
    char n8[8];
    name8(n8, nm);
    int rc = QI_SVC(int (*)(int, const char *, word), S_WIINSTL)(m, n8, 0);
    logf_line("install %d %s: %08X", m, nm, (unsigned)rc);
  } else if (strcmp(verb, "rc") == 0) {
    word *vagc = (word *)(uintptr_t)qi_gcb[QI_GCB_VAGC];
    vagc[5] = (word)strtol(rest, NULL, 0);
  } else if (strcmp(verb, "exit") == 0) {
    QI_SVC(void (*)(int), S_VATERM)((int)strtol(rest, NULL, 0));
  } else if (strcmp(verb, "end") == 0) {
    QI_SVC(int (*)(word, word, word), S_WTDELET)(1, (word)strtol(rest, NULL, 0), 0);
  } else if (strcmp(verb, "crash") == 0) {
    QI_SVC(void (*)(void), S_VACRASH)();
  } else if (strcmp(verb, "fault") == 0) {
    fault_at(rest[0] ? strtoul(rest, NULL, 0) : 0);
  } else if (strcmp(verb, "threads") == 0) {
    /* The threads of the process, one entry each under /proc/self/task. */
    int n = 0;
    DIR *d = opendir("/proc/self/task");
    for (struct dirent *e; d && (e = readdir(d));) n += e->d_name[0] != '.';
    if (d) closedir(d);
    logf_line("threads: %d", n);
  } else if (strcmp(verb, "tasks") == 0) {
    char *p = NULL;
    long n = strtol(rest, &p, 10);
    while (p && isspace((unsigned char)*p)) p++;
    run_tasks((int)n, p ? p : (char *)"");
  } else if (qx_codegen(verb, rest)) {
  } else if (qx_num_statement(verb, rest)) {
  } else if (qx_numbers(verb, rest)) {
  } else if (qx_mfile(verb, rest)) {
  } else if (qx_msg(verb, rest)) {
  } else if (qx_transcode(verb, rest)) {
  } else if (qx_core(verb, rest)) {
  } else if (qx_ident(verb, rest)) {
  } else if (qx_ossig(verb, rest)) {
  } else if (qx_signals(verb, rest)) {
  } else if (qx_memory(verb, rest)) {
  } else if (qx_msgq(verb, rest)) {
  } else if (qx_proc(verb, rest)) {
  } else if (qx_path(verb, rest)) {
  } else if (qx_fref(verb, rest)) {
  } else if (qx_bag(verb, rest)) {
  } else if (qx_member(verb, rest)) {
  } else if (qx_file(verb, rest)) {
  } else if (qx_records(verb, rest)) {
  } else if (qx_lib(verb, rest)) {
  } else {
    logf_line("ERROR: QELXKERN: unknown statement: %s", verb);
    return 1;
  }
  return 0;
}

int qx_statement(char *stmt) { return run(stmt); }

/* The kernel task's entry: (1, a word holding the core option message). */
static int kern_main(word arg1, word arg2) {
  (void)arg1;
  core_msg = arg2 ? (word *)(uintptr_t)*(word *)(uintptr_t)arg2 : NULL;
  qx_session_install();
  qx_lib_start();
  int rc = kern_program();
  qx_lib_end();
  qx_fref_end();
  qx_session_remove();
  return rc;
}

/* Runs the program file named by SYSIN. */
static int kern_program(void) {
  int32_t len = 0;
  char *sysin = option_text("SYSIN", &len);
  if (!sysin || len == 0) {
    option_free(sysin);
    log_line("NOTE: QELXKERN: no program file.");
    return 0;
  }
  char path[1024];
  snprintf(path, sizeof path, "%.*s", (int)len, sysin);
  snprintf(progdir, sizeof progdir, "%s", path);
  char *slash = strrchr(progdir, '/');
  if (slash)
    slash[1] = 0;
  else
    progdir[0] = 0;
  option_free(sysin);
  /* A directory opens for reading but reads nothing: it is no program file. */
  struct stat st;
  FILE *f = fopen(path, "r");
  if (f && (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {
    fclose(f);
    f = NULL;
  }
  if (!f) {
    logf_line("ERROR: QELXKERN: cannot open program file %s.", path);
    word *vagc = (word *)(uintptr_t)qi_gcb[QI_GCB_VAGC];
    vagc[5] = 8;
    return 0;
  }
  char line[1024];
  while (fgets(line, sizeof line, f))
    if (run(line)) break;
  fclose(f);
  return 0;
}

static struct qi_mod kern_mod = {0, 0, 0, {'q', 'e', 'l', 'x', 'k', 'e', 'r', 'n'}, 0, kern_main, 1, 0, 0, 0};
static struct qi_mod *mods[] = {&kern_mod, NULL};
QI_INFO(info, QI_MAGIC, QI_MODLIST, mods);
QI_MAIN(info)
