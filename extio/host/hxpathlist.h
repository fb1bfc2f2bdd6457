// The growing result of the physical-name parsers: paths, their lengths and
// the joined text, all from one pool.
#pragma once
#include "hxlocal.h"

struct HX_PLIST {
  WMPOOL *pool;
  int count = 0;
  char **paths = nullptr;
  int *lens = nullptr;
  void release() {
    for (int i = 0; i < count; i++) hx_free(pool, paths[i], (uint32_t)lens[i] + 1);
    hx_free(pool, paths, (uint32_t)count * sizeof(char *));
    hx_free(pool, lens, (uint32_t)count * sizeof(int));
    count = 0, paths = nullptr, lens = nullptr;
  }
  // Takes a path (a block of len + 1 bytes of the pool); 12 without memory
  // (the path is then freed too).
  int append(char *p, int len) {
    char **np = (char **)hx_alloc(pool, (uint32_t)(count + 1) * sizeof(char *));
    int *nl = (int *)hx_alloc(pool, (uint32_t)(count + 1) * sizeof(int));
    if (!np || !nl) {
      hx_free(pool, np, (uint32_t)(count + 1) * sizeof(char *));
      hx_free(pool, nl, (uint32_t)(count + 1) * sizeof(int));
      hx_free(pool, p, (uint32_t)len + 1);
      return 12;
    }
    if (count) {
      memcpy(np, paths, (size_t)count * sizeof(char *));
      memcpy(nl, lens, (size_t)count * sizeof(int));
    }
    hx_free(pool, paths, (uint32_t)count * sizeof(char *));
    hx_free(pool, lens, (uint32_t)count * sizeof(int));
    paths = np, lens = nl;
    paths[count] = p, lens[count] = len;
    count++;
    return 0;
  }
  // The joined text: the one path, or "('a' 'b')".
  int join(char **joined, int *jlen) {
    int n = 0;
    if (count == 1) n = lens[0];
    else {
      n = 1;
      for (int i = 0; i < count; i++) n += lens[i] + 3;
    }
    char *j = (char *)hx_alloc(pool, (uint32_t)n + 1);
    if (!j) return 12;
    if (count == 1) memcpy(j, paths[0], (size_t)n);
    else {
      int k = 0;
      j[k++] = '(';
      for (int i = 0; i < count; i++) {
        j[k++] = '\'';
        memcpy(j + k, paths[i], (size_t)lens[i]);
        k += lens[i];
        j[k++] = '\'';
        j[k++] = ' ';
      }
      j[k - 1] = ')';
    }
    j[n] = 0;
    *joined = j;
    *jlen = n;
    return 0;
  }
};

// The scan shared by both parsers: calls item(text, len, quoted) for each
// item, which answers 0 to go on or a status to stop. dquote_only: only
// double quotes quote. Answers the first status, or 0.
template <class F>
int hx_scan_items(const char *t, int len, bool dquote_only, char *area3, F item) {
  bool inlist = false;
  int i = 0;
  while (i < len) {
    char c = t[i];
    if (c == '\n') {
      i++;
    } else if (c == '(') {
      inlist = true, i++;
    } else if (c == ')') {
      inlist = false, i++;
    } else if (inlist && (c == ' ' || c == ',')) {
      i++;
    } else if (c == '"' || (c == '\'' && !dquote_only)) {
      int j = i + 1;
      while (j < len && t[j] != c) j++;
      int n = j - i - 1;
      if (n > HX_AREA_SMALL - 1) return 2;
      memcpy(area3, t + i + 1, (size_t)n);
      area3[n] = 0;
      i = j < len ? j + 1 : len;
      if (int rc = item(area3, n, true, inlist)) return rc;
    } else if (!inlist && (c == ' ')) {
      i++;
    } else {
      int n = 0;
      int j = i;
      while (j < len && (!inlist || (t[j] != ',' && t[j] != ')' && t[j] != ' '))) {
        if (t[j] != '\n') {
          if (n >= HX_AREA_SMALL - 1) return 2;
          area3[n++] = t[j];
        }
        j++;
      }
      while (n > 0 && area3[n - 1] == ' ') n--;
      area3[n] = 0;
      i = j;
      if (int rc = item(area3, n, false, inlist)) return rc;
    }
  }
  return 0;
}
