// The configuration targets' world; see fzworld.h.
#include "fzworld.h"
#include "hyrint.h"
#include "options.h"
#include "util.h"
#include "memory.h"
#include "supervisor.h"
#include "zn.h"
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

extern "C" char **environ;

namespace {

word gcb[GCB_WORDS];
word printv[YP_SLOTS];
YRGCB yr;
WMPOOL pool;
std::unordered_map<void *, uint32_t> *live;
std::vector<std::string> *saved_env;
char dir[512];
zn_handle *kernel;

// The options whose values the configuration mirrors into the kernel
// library's store; they are taken out again after every input.
const char *const mirrored[] = {"SSLCALISTLOC", "SSLCERTLOC", "SSLCRLLOC", "SSLPVTKEYLOC",
                                "SSLPVTKEYPASS"};

sigjmp_buf exit_to;
bool armed;
int exit_code;

// A block freed with another length than it was allocated with, or never
// allocated, corrupts a real pool: the fuzzer reports it as a crash.
[[noreturn]] void bad_free(void *p, uint32_t len, long had) {
  if (had < 0) fprintf(stderr, "fuzz pool: free of %p (%u bytes) that the pool never gave\n", p, len);
  else fprintf(stderr, "fuzz pool: free of %p with %u bytes, allocated with %ld\n", p, len, had);
  abort();
}

void *pool_alloc(WMPOOL *, uint32_t len, uint32_t flags) {
  void *p = (flags & WM_ZERO) ? calloc(1, len ? len : 1) : malloc(len ? len : 1);
  if (!p) return nullptr;
  if (!(flags & WM_ZERO)) memset(p, 0xA5, len);
  (*live)[p] = len;
  return p;
}

void pool_free(WMPOOL *, void *p, uint32_t len, uint32_t) {
  if (!p) return;
  auto it = live->find(p);
  if (it == live->end()) bad_free(p, len, -1);
  if (it->second != len) bad_free(p, len, it->second);
  live->erase(it);
  free(p);
}

void fresh_world() {
  memset(gcb, 0, sizeof gcb);
  memset(printv, 0, sizeof printv);
  memset(&yr, 0, sizeof yr);
  memset(&pool, 0, sizeof pool);
  pool.alloc = pool_alloc;
  pool.free = pool_free;
  gcb[GCB_PRINTV] = qw(printv);
  gcb[GCB_SYSPOOL] = qw(&pool);
  gcb[GCB_YRGCB] = qw(&yr);
  gcb[GCB_ZNHANDLE] = qw(kernel);
  v_global_gcb_anchor = gcb;
  vyinitbc();
  // The process-wide words of the configuration as a new process has them.
  objectServermode = 0;
  hyr_locked = 0;
  hc_lockmode_engines = hc_lockmode_host = 2;
}

void remove_dir() {
  if (dir[0]) {
    std::string d(dir);
    for (const char *f : {"/in.cfg", "/root/qelv9.cfg"}) unlink((d + f).c_str());
    for (const char *f : {"/root", "/home", ""}) rmdir((d + f).c_str());
  }
}

[[noreturn]] void ended(int code) {
  if (!armed) {
    fprintf(stderr, "fuzz: termination with code %d outside an input\n", code);
    abort();
  }
  armed = false;
  exit_code = code;
  siglongjmp(exit_to, 1);
}

}  // namespace

// The termination services, as the harness links them (-Wl,--wrap).
extern "C" {
[[noreturn]] void __wrap_vaterm(int code) { ended(code); }
[[noreturn]] void __wrap_haexit(int code) { ended(code); }
[[noreturn]] void __wrap_vacrash_no_tb(void) { ended(VA_XCRASH); }
void __wrap_vacrash(void) { ended(VA_XCRASH); }
}

void fz_start() {
  if (live) return;
  live = new std::unordered_map<void *, uint32_t>;
  saved_env = new std::vector<std::string>;
  for (char **e = environ; e && *e; e++) saved_env->emplace_back(*e);
  // Under TMPDIR when it is set (the replay tests and campaigns set it to a
  // build directory, where a run that is killed leaves its directory).
  const char *tmp = getenv("TMPDIR");
  int dn = snprintf(dir, sizeof dir, "%s/qelfuzzXXXXXX", tmp && *tmp ? tmp : "/tmp");
  if (dn < 0 || dn >= (int)sizeof dir) snprintf(dir, sizeof dir, "/tmp/qelfuzzXXXXXX");
  if (!mkdtemp(dir)) {
    perror("fuzz: mkdtemp");
    abort();
  }
  atexit(remove_dir);
  // No configuration or autoexec file of the user is found: home is the
  // empty harness directory, and the variables that name such files are
  // removed. The working directory stays (the fuzzer's corpus and artifact
  // paths are relative to it); one holding a configuration file of its own
  // would be read by every input.
  // The installation root is a directory of the harness with an empty
  // qelv9.cfg, as an installed system has its own (patched into the
  // executable's field as its installer does).
  std::string root = std::string(dir) + "/root", home = std::string(dir) + "/home";
  if (mkdir(root.c_str(), 0700) || mkdir(home.c_str(), 0700)) abort();
  if (FILE *f = fopen((root + "/qelv9.cfg").c_str(), "w")) fclose(f);
  snprintf(UsrLocalQel, QEL_INSTALL_FIELD, "Install_Directory=0%s", root.c_str());
  // The stand-in kernel library of this build, found and booted as the
  // process start finds and boots it; its handle serves every input.
  setenv("ZNPATH", QEL_FUZZ_ZN_DIR, 1);
  unsetenv("ZNMK");
  {
    char arg0[] = "qel";
    char *argv[] = {arg0, nullptr};
    char err[256] = "";
    int errlen = (int)sizeof err - 1;
    kernel = znBoot(1, argv, err, &errlen);
    if (!kernel) {
      fprintf(stderr, "fuzz: the kernel library does not boot: %.*s\n", errlen, err);
      abort();
    }
    Exported_ZNHandle = kernel;
  }
  struct stat st;
  if (stat("qelv9.cfg", &st) == 0 || stat("autoexec.qel", &st) == 0)
    fprintf(stderr, "fuzz: warning: the working directory holds a configuration or autoexec file\n");
  setenv("HOME", home.c_str(), 1);
  for (const char *v : {"QELV9_OPTIONS", "QELV9_CONFIG", "QELCFGPATH", "QELROOT"}) unsetenv(v);
  saved_env->clear();
  for (char **e = environ; e && *e; e++) saved_env->emplace_back(*e);
}

const char *fz_dir() { return dir; }

// With QEL_FUZZ_SHOW set, the outcome and the log text the input queued go
// to standard error (to see what a corpus file does).
void show(const fz_outcome &o) {
  if (!getenv("QEL_FUZZ_SHOW")) return;
  for (YP_LOGNODE *l = vystate()->queue.first; l; l = l->next)
    fprintf(stderr, "log: %.*s\n", (int)l->len, l->text);
  if (o.ended) fprintf(stderr, "ended with exit code %d\n", o.code);
  else fprintf(stderr, "configuration returned\n");
}

fz_outcome fz_configure(int argc, char **argv, void (*body)(void *), void *arg) {
  fresh_world();
  armed = true;
  exit_code = 0;
  fz_outcome o{false, 0};
  if (sigsetjmp(exit_to, 0)) {
    o = {true, exit_code};
  } else {
    hyrcfg(argc, argv);
    if (body) body(arg);
    armed = false;
  }
  show(o);
  return o;
}

void fz_finish() {
  // A configuration step that ended early leaves its file list.
  hyr_free_files();
  // The environment list's texts live in this world's system pool.
  vzosend();
  for (const char *m : mirrored) {
    zn_char32 name[64];
    int n = zn_c32(name, 64, m);
    kernel->ops->config_delete(kernel, name, n);
  }
  for (auto &e : *live) free(e.first);
  live->clear();
  v_global_gcb_anchor = nullptr;
  clearenv();
  for (const std::string &s : *saved_env) {
    size_t eq = s.find('=');
    if (eq == std::string::npos) continue;
    setenv(s.substr(0, eq).c_str(), s.c_str() + eq + 1, 1);
  }
}
