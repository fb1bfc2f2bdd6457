// A process that runs host disk file operations given as its arguments, one
// statement an argument, over the memory manager's harness and the real
// stand-in kernel library, and writes one line per statement with the
// status the host routine answered (and what it read). locks_test.py runs
// it against locks that another process holds.
//   filelocks N                 the FILELOCKS choice (1 NONE, 2 FAIL, 3 CONTINUE)
//   open X MODE LOCK PATH       hhx_disk_open into block X (a-z)
//   hopen X MODE LOCK PATH      hx_disk_open: a host-owned block X
//   write X TEXT | read X N | seek X OFFSET WHENCE | size X | trunc X LENGTH | close X
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "../memory/vmtest.h"
#include "extio.h"
#include "options.h"
#include "zn.h"

namespace {
HX_FILE fcbs[26][HX_FCB_BYTES / sizeof(HX_FILE) + 1];
HX_FILE *blocks[26];

HX_FILE *block_of(const char *name) {
  if (!name || name[0] < 'a' || name[0] > 'z' || name[1]) return nullptr;
  return blocks[name[0] - 'a'];
}

// Splits a statement at blanks: at most n words, the last one taking the rest.
int words(char *s, char **w, int n) {
  int k = 0;
  while (*s && k < n) {
    while (*s == ' ') s++;
    if (!*s) break;
    w[k++] = s;
    if (k == n) break;
    while (*s && *s != ' ') s++;
    if (*s) *s++ = 0;
  }
  return k;
}
}  // namespace

int main(int argc, char **argv) {
  const char *d = getenv("QEL_ZN_DIR");
  void *lib = dlopen((std::string(d ? d : "zn") + "/znmk.so").c_str(), RTLD_LAZY);
  if (!lib) {
    fprintf(stderr, "probe: %s\n", dlerror());
    return 2;
  }
  char err[128];
  int elen = 127;
  vm_harness::boot();
  zn_handle *h = ((zn_boot_fn)dlsym(lib, "znBoot"))(0, nullptr, err, &elen);
  if (!h) return 2;
  gcb_word(GCB_ZNHANDLE) = qw(h);
  hc_lockmode_host = 2;
  for (int i = 1; i < argc; i++) {
    std::string copy = argv[i];
    char *w[5] = {};
    // The text of a write is the rest of its statement.
    int n = words(copy.data(), w, copy.compare(0, 6, "write ") == 0 ? 3 : 5);
    if (n == 0) continue;
    std::string verb = w[0];
    HX_FILE *b = n > 1 ? block_of(w[1]) : nullptr;
    int rc = 0;
    if (verb == "filelocks" && n == 2) {
      hc_lockmode_host = (word)atoi(w[1]);
      printf("filelocks %s\n", w[1]);
      continue;
    }
    if ((verb == "open" || verb == "hopen") && n == 5 && w[1][0] >= 'a' && w[1][0] <= 'z' && !w[1][1]) {
      int k = w[1][0] - 'a';
      word mode = (word)strtoul(w[2], nullptr, 0), lock = (word)strtoul(w[3], nullptr, 0);
      if (verb == "open") {
        memset(fcbs[k], 0, sizeof fcbs[k]);
        blocks[k] = fcbs[k];
        rc = hhx_disk_open(blocks[k], w[4], -1, mode, &lock);
        if (rc) blocks[k] = nullptr;
      } else {
        rc = hx_disk_open(&blocks[k], w[4], -1, mode, &lock);
      }
      printf("%s %s: %d lock 0x%x\n", w[0], w[1], rc, (unsigned)lock);
    } else if (!b) {
      printf("%s: bad statement\n", argv[i]);
      continue;
    } else if (verb == "write" && n >= 3) {
      int32_t count = -1;
      rc = hx_disk_write(b, w[2], (int32_t)strlen(w[2]), &count);
      printf("write %s: %d count %d\n", w[1], rc, count);
    } else if (verb == "read" && n == 3) {
      char buf[256] = {};
      void *into = buf;
      int32_t want = atoi(w[2]), count = -1;
      if (want > 255) want = 255;
      rc = hx_disk_read(b, &into, want, &count);
      printf("read %s: %d count %d [%.*s]\n", w[1], rc, count, count > 0 ? count : 0, buf);
    } else if (verb == "seek" && n == 4) {
      int64_t pos = -1;
      rc = hx_disk_lseek(b, strtoll(w[2], nullptr, 0), atoi(w[3]), &pos);
      printf("seek %s: %d position %lld\n", w[1], rc, (long long)pos);
    } else if (verb == "size") {
      int64_t size = 0;
      rc = hx_disk_fsize(b, &size);
      printf("size %s: %d size %lld\n", w[1], rc, (long long)size);
    } else if (verb == "trunc" && n == 3) {
      rc = hx_disk_truncate(b, strtoll(w[2], nullptr, 0));
      printf("trunc %s: %d\n", w[1], rc);
    } else if (verb == "close") {
      rc = hx_disk_close(b);
      if (rc == 0) blocks[w[1][0] - 'a'] = nullptr;
      printf("close %s: %d\n", w[1], rc);
    } else {
      printf("%s: bad statement\n", argv[i]);
    }
    fflush(stdout);
  }
  h->head.destroy(h);
  return 0;
}
