// Wildcard expansion of a pattern by the WORK task, one expansion at a time
// (the glob semaphore of the host global block keeps the error word to one
// expansion). No match: 2, with the pattern as message inserts; out of
// memory 12; a directory error stops it with that error number.
#include "hxlocal.h"
#include "supervisor.h"
#include <glob.h>

struct HX_GLOB {
  glob64_t g;
};

extern "C" int hx_match_wildpath_error(const char *, int err) {
  if (HX_GCB *h = hx_gcb()) h->globerr = err;
  return -1;
}

extern "C" int hx_match_wildpath(const char *pattern, int len, char ***names, int **lens, int *count,
                                 HX_GLOB **handle) {
  if (names) *names = nullptr;
  if (lens) *lens = nullptr;
  if (count) *count = 0;
  if (handle) *handle = nullptr;
  HX_GCB *h = hx_gcb();
  if (!pattern || !h || !names || !lens || !count || !handle) return -1;
  if (len < 0) len = (int)strlen(pattern);
  WMPOOL *p = hx_global_pool();
  HX_GLOB *g = (HX_GLOB *)hx_alloc(p, sizeof(HX_GLOB));
  if (!g) return 12;
  bool locked = vtsgt(&h->globsem, 0) != (int)W_ENOMEM;
  h->globerr = 0;
  int rc = ht_work_glob(pattern, GLOB_ERR, hx_match_wildpath_error, &g->g);
  int err = h->globerr;
  if (locked) vtsfr(&h->globsem);
  if (rc == 0 && g->g.gl_pathc == 0) rc = GLOB_NOMATCH;
  int32_t plen = len;
  int answer = 0;
  if (rc == GLOB_NOSPACE) answer = 12;
  else if (rc == GLOB_NOMATCH) {
    wrmksub(2, &plen, 4, pattern, plen);
    answer = 2;
  } else if (rc != 0) {
    wrmksub(2, &plen, 4, pattern, plen);
    answer = err ? err : -1;
  }
  int *l = nullptr;
  if (!answer) {
    l = (int *)hx_alloc(p, (uint32_t)g->g.gl_pathc * sizeof(int));
    if (!l) answer = 12;
  }
  if (answer) {
    if (rc != -1) globfree64(&g->g);
    hx_free(p, g, sizeof *g);
    return answer;
  }
  for (size_t i = 0; i < g->g.gl_pathc; i++) l[i] = (int)strlen(g->g.gl_pathv[i]);
  *names = g->g.gl_pathv;
  *lens = l;
  *count = (int)g->g.gl_pathc;
  *handle = g;
  return 0;
}

extern "C" void hx_match_wildpath_free(char **, int *lens, int count, HX_GLOB *handle) {
  WMPOOL *p = hx_global_pool();
  hx_free(p, lens, (uint32_t)count * sizeof(int));
  if (handle) {
    globfree64(&handle->g);
    hx_free(p, handle, sizeof *handle);
  }
}
