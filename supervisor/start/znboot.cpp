// znBoot: finds the kernel library "znmk.so", loads it and calls its own
// boot entry of the same name. The search (bk_find_zn, bk_load_znmk) goes
// through the directory lists of ZNMK, ZNPATH and the installed
// Install_ZNPATH; the first directory that holds the file decides.
#include "supervisor.h"
#include "tasks.h"
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

// Loading the library runs its code in this process, so a copy that others
// may replace is not taken, as with images: a "znmk.so" that every user can
// write, or one in a directory that every user can write, is passed over
// with a note on standard error and the search goes on.
static bool writable_by_all(const char *path, const struct stat &st) {
  if (st.st_mode & S_IWOTH) return true;
  char dir[4096];
  size_t n = strlen(path);
  if (n >= sizeof dir) return false;
  memcpy(dir, path, n + 1);
  char *slash = strrchr(dir, '/');
  if (!slash) return false;
  if (slash == dir) slash[1] = 0;
  else *slash = 0;
  struct stat dst;
  return stat(dir, &dst) == 0 && (dst.st_mode & S_IWOTH);
}

// Sets the search block's text, cut to its room.
static void bk_error(bk_search_block *sb, const char *fmt, const char *a, const char *b) {
  int n = snprintf(sb->errtext, BK_ERRTEXT, fmt, a, b);
  if (n < 0) n = 0;
  if (n > BK_ERRTEXT - 1) n = BK_ERRTEXT - 1;
  sb->errlen = n;
}

// The user's variables are not honoured for a set-user-id or set-group-id
// run (secure_getenv), so that nobody can choose the code that such a
// process loads first.
static const char *user_env(const char *name) { return secure_getenv(name); }

int bk_load_znmk(const char *list, bk_search_block *sb) {
  char path[4096];
  bool found = false;
  const char *p = list;
  while (*p && !found) {
    while (*p == ':') p++;  // a run of colons is one separator
    const char *start = p;
    while (*p && *p != ':') p++;
    size_t n = (size_t)(p - start);
    if (n == 0) break;
    if (n + sizeof("/" QEL_ZN_LIBRARY) > sizeof path) continue;  // no such directory can exist
    memcpy(path, start, n);
    memcpy(path + n, "/" QEL_ZN_LIBRARY, sizeof("/" QEL_ZN_LIBRARY));
    struct stat st;
    if (stat(path, &st) != 0) continue;
    if (writable_by_all(path, st)) {
      fprintf(stderr, "ERROR:  LIBRARY FILE %s IS WRITABLE BY ALL USERS AND IS NOT LOADED.\n", path);
      fflush(stderr);
      continue;
    }
    found = true;
  }
  if (!found) return 0;  // no text: the next list is searched
  void *lib = dlopen(path, RTLD_LAZY);
  if (!lib) {
    const char *why = dlerror();
    bk_error(sb, " Cannot dlopen [%s] : [%s]\n", QEL_ZN_LIBRARY, why ? why : "");
    return 0;
  }
  void *entry = dlsym(lib, "znBoot");
  if (!entry) {
    dlclose(lib);
    bk_error(sb, " 'znBoot'  Entry point missing : [%s]\n", QEL_ZN_LIBRARY, "");
    return 0;
  }
  if (user_env("WHICHZN")) {
    printf("ZN: [%s]\n", path);
    fflush(stdout);
  }
  sb->entry = (zn_boot_fn)entry;
  sb->loader = lib;
  qeltb_refresh();  // tracebacks name the library's frames
  return 1;
}

int bk_find_zn(int argc, char **argv, bk_search_block *sb) {
  (void)argc; (void)argv;
  putenv(install_znpath);
  const char *inst = getenv("Install_ZNPATH");
  bool only_installed = inst && inst[0] == '1';
  putenv(default_options);
  if (!only_installed) {
    static const char *const vars[] = {"ZNMK", "ZNPATH"};
    for (const char *var : vars) {
      const char *v = user_env(var);
      if (!v) continue;
      if (bk_load_znmk(v, sb)) return 1;
      if (sb->errlen) return 0;
    }
  }
  inst = getenv("Install_ZNPATH");
  if (inst) {
    if (bk_load_znmk(inst[0] ? inst + 1 : inst, sb)) return 1;
    if (sb->errlen) return 0;
  }
  bk_error(sb, " Cannot Locate [%s]\n", QEL_ZN_LIBRARY, "");
  return 0;
}

zn_handle *znBoot(int argc, char **argv, char *errbuf, int *errlen) {
  bk_search_block sb;
  memset(&sb, 0, sizeof sb);
  if (bk_find_zn(argc, argv, &sb)) {
    zn_handle *h = sb.entry(argc, argv, errbuf, errlen);
    if (!h) return nullptr;  // the library wrote its own text
    h->loader_handle = sb.loader;
    znloaded();
    znextent(h);
    return h;
  }
  if (errbuf && errlen && *errlen > 0) {
    int n = sb.errlen < *errlen ? sb.errlen : *errlen;
    memcpy(errbuf, sb.errtext, (size_t)n);
    errbuf[n] = 0;
    *errlen = n;
  }
  return nullptr;
}
