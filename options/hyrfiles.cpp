// Configuration files: the list of files read (each file once, by its
// identity), reading a whole file, the CONFIG notify routine, and the
// trust test for files taken from the current directory.
#include "hyrint.h"
#include "supervisor.h"
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One configuration-file record.
struct CFREC {
  CFREC *next;
  uint64_t dev, ino;
  char path[1025];
  int32_t len;
};
CFREC *cbase, *clast;
int32_t nfiles;

struct IDENT {
  uint64_t dev, ino;
};

WMPOOL *syspool() { return gcb_ptr<WMPOOL>(GCB_SYSPOOL); }

const char *errtext(int e) { return strerror(e); }

}  // namespace

int32_t config_not_been_read(const char *path, int32_t len) {
  IDENT id;
  if (hx_disk_unique(path, len, &id)) {
    HYR_LOGH("%1zCannot obtain status of \"%*s\": %s", len, path, errtext(errno));
    vaterm(VYR_EXIT_OPTION);
  }
  for (CFREC *r = cbase; r; r = r->next)
    if (r->dev == id.dev && r->ino == id.ino) return 0;
  return 1;
}

void add_file_tolist(const char *path, int32_t len, uint64_t dev, uint64_t ino) {
  CFREC *r = (CFREC *)vmalloc_handler(syspool(), sizeof(CFREC), WM_ZERO);
  if (!r) {
    HYR_LOGH("Out of memory.");
    vacrash();
    return;
  }
  r->dev = dev;
  r->ino = ino;
  // The record keeps at most 1,024 bytes of the path.
  r->len = len < 1024 ? len : 1024;
  memcpy(r->path, path, (size_t)r->len);
  if (clast) clast->next = r;
  else cbase = r;
  clast = r;
  nfiles++;
}

int32_t hyr_files_read(void) { return nfiles; }

const char *hyr_file_path(int32_t i, int32_t *len) {
  CFREC *r = cbase;
  while (r && i-- > 0) r = r->next;
  if (!r) return nullptr;
  *len = r->len;
  return r->path;
}

void hyr_free_files(void) {
  while (CFREC *r = cbase) {
    cbase = r->next;
    vmfree_handler(syspool(), r, sizeof(CFREC), 0);
  }
  clast = nullptr;
  nfiles = 0;
}

void hyr_free_text(char *text, int32_t len) {
  if (text) vmfree_handler(syspool(), text, (uint32_t)len + 1, 0);
}

int32_t read_config(const char *path, int32_t plen, char **text, int32_t *tlen, bool force) {
  *text = nullptr;
  *tlen = 0;
  // A file already read (CONFIG naming the files read, set after them, names
  // each again) is told by its identity before it is opened. A path whose
  // status cannot be had goes the whole way, so that its failure is told.
  IDENT seen;
  if (!force && hx_disk_unique(path, plen, &seen) == 0)
    for (CFREC *r = cbase; r; r = r->next)
      if (r->dev == seen.dev && r->ino == seen.ino) return -1;
  HX_FILE *block = nullptr;
  word lock = 0;
  int rc = hx_disk_open(&block, path, plen, 1, &lock);
  if (rc) {
    HYR_LOGH("%1zCannot open \"%*s\": %s", plen, path, errtext(rc == -1 ? errno : rc));
    vaterm(VYR_EXIT_OPTION);
  }
  if (hx_disk_is_dir(path, plen) == 0) {
    hx_disk_close(block);
    HYR_LOGH("%1zConfig file \"%*s\" is a directory.\n", plen, path);
    vaterm(VYR_EXIT_OPTION);
  }
  IDENT id;
  if (hx_disk_unique(path, plen, &id)) {
    int e = errno;
    hx_disk_close(block);
    HYR_LOGH("%1zCannot obtain status of \"%*s\": %s", plen, path, errtext(e));
    vaterm(VYR_EXIT_OPTION);
  }
  bool known = false;
  for (CFREC *r = cbase; r; r = r->next) known |= r->dev == id.dev && r->ino == id.ino;
  if (known && !force) {
    hx_disk_close(block);
    return -1;
  }
  if (!known) add_file_tolist(path, plen, id.dev, id.ino);
  int64_t size = 0;
  if (hx_disk_fsize(block, &size)) {
    int e = errno;
    hx_disk_close(block);
    HYR_LOGH("%1zCannot obtain status of \"%*s\": %s", plen, path, errtext(e));
    vaterm(VYR_EXIT_OPTION);
  }
  if (size > INT32_MAX - 1) {
    hx_disk_close(block);
    HYR_LOGH("%1z\"%*.*s\" is too large", plen, plen, path);
    vaterm(VYR_EXIT_OPTION);
  }
  char *buf = (char *)vmalloc_handler(syspool(), (uint32_t)size + 1, 0);
  if (!buf) {
    hx_disk_close(block);
    vyr_fail(nullptr, VYR_MNOMEM, VYR_EXIT_NOMEM);
  }
  int32_t count = 0;
  void *into = buf;
  rc = size ? hx_disk_read(block, &into, (int32_t)size, &count) : 0;
  hx_disk_close(block);
  if (rc) {
    vmfree_handler(syspool(), buf, (uint32_t)size + 1, 0);
    HYR_LOGH("%1zCannot read \"%*s\": %s", plen, path,
             rc == 4097 || rc == 4098 ? "short read" : errtext(rc));
    vaterm(VYR_EXIT_OPTION);
  }
  buf[size] = 0;
  *text = buf;
  *tlen = (int32_t)size;
  return 0;
}

bool hyr_trusted_file(const char *path, int32_t len, bool quiet) {
  char p[1025];
  if (len > 1024) return false;
  memcpy(p, path, (size_t)len);
  p[len] = 0;
  struct stat st;
  if (stat(p, &st)) return false;
  if ((st.st_uid == geteuid() || st.st_uid == 0) && !(st.st_mode & (S_IWGRP | S_IWOTH))) return true;
  if (!quiet)
    HYR_LOG("WARNING: \"%s\" is not read: it belongs to another user or others may write it.", p);
  return false;
}

namespace {

// How deep configuration files may name further files (CONFIG inside a
// file): each level parses within the one that named it, on one stack.
constexpr int32_t k_config_depth = 32;
int32_t config_depth;

}  // namespace

// Reads a configuration file (when it was not read already), processes its
// options, and frees its expanded path. A file named at a depth beyond the
// limit ends the start-up.
static void read_and_process(char *x, int xl, word source) {
  if (config_depth >= k_config_depth) {
    HYR_LOGH("%1zConfiguration files are nested more than %d deep: \"%*s\" is not read.",
             k_config_depth, xl, x);
    vaterm(VYR_EXIT_OPTION);
  }
  char *text;
  int32_t tl;
  if (read_config(x, xl, &text, &tl) == 0) {
    config_depth++;
    process_options(x, text, tl, source);
    config_depth--;
    hyr_free_text(text, tl);
  }
  hx_expand_path_free(x, xl, nullptr);
}

void hyr_read_and_parse(const char *name, int32_t nlen, word source, bool must_exist, bool owner_check) {
  char *x = nullptr;
  int xl = 0;
  if (hx_expand_path(name, nlen, &x, &xl, nullptr)) {
    if (must_exist) {
      HYR_LOGH("%1zCannot open \"%*s\": %s", nlen, name, errtext(ENOENT));
      vaterm(VYR_EXIT_OPTION);
    }
    return;
  }
  if (!must_exist && hx_disk_access(x, xl, 1) != 0) {
    hx_expand_path_free(x, xl, nullptr);
    return;
  }
  if (owner_check && !hyr_trusted_file(x, xl)) {
    hx_expand_path_free(x, xl, nullptr);
    return;
  }
  read_and_process(x, xl, source);
}

extern "C" wrcode hyr_config_notify(WYR_CALLBACK *cb) {
  const char *v = qp<const char>(cb->value);
  int32_t n = v ? (int32_t)cb->vlen : 0;
  if (n <= 0 || v[0] == '(') return 0;
  hyrStripQuotes(&v, &n);
  char *x = nullptr;
  int xl = 0;
  if (hx_expand_path(v, n, &x, &xl, nullptr)) return WYEBOPVL;
  // A file already read (the file itself, or one earlier in the chain) stops
  // the chain here.
  read_and_process(x, xl, WYR_SCONFIG);
  return 0;
}
