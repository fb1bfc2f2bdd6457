// The growing result of the physical-name parsers: paths, their lengths and
// the joined text, all from one pool.
#pragma once
#include "hxlocal.h"

// The common start of the physical-name parsers: every output cleared, the
// text's length taken when it is negative and its leading blanks skipped.
// False when an output is missing or nothing but blanks is left.
static inline bool hx_plist_begin(const char *&text, int &len, int *count, char ***paths, int **lens,
                                  char **joined, int *jlen) {
  if (count) *count = 0;
  if (paths) *paths = nullptr;
  if (lens) *lens = nullptr;
  if (joined) *joined = nullptr;
  if (jlen) *jlen = 0;
  if (!text || !count || !paths || !lens || !joined || !jlen) return false;
  if (len < 0) len = (int)strlen(text);
  while (len > 0 && *text == ' ') text++, len--;
  return len > 0;
}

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

// The one scan of physical names, shared by hx_parse_path, hx_physname_parse
// and the file references' vx_parse_physname: leading blanks passed over;
// "(" opens a list and ")" closes it; inside a list blanks and commas
// separate items; a quoted item (single or double quotes, or double quotes
// only with HXS_DQUOTE) runs to its matching quote and is taken without the
// quotes; a plain item outside a list takes the rest of the text, trailing
// blanks removed; a line feed is ignored. A backslash escapes the next byte
// everywhere (the pair is kept: the expansion removes the escape), so an
// escaped quote, separator or blank is part of the item. Calls
// item(text, len, quoted, inlist) for each item (text NUL-terminated in
// area, HX_AREA_SMALL bytes), which answers 0 to go on or a status to stop.
// HXS_STRICT (a file reference's name): a list quoted as a whole is that
// list; only blanks may follow a closed list or a quoted path (-1); a list
// left open is -1; an empty item is 2. Answers the first status, or 0; 2
// for an item longer than 1,024 bytes.
enum : int { HXS_DQUOTE = 0x1, HXS_STRICT = 0x2 };
template <class F>
int hx_scan_items(const char *t, int len, int flags, char *area, F item) {
  int i = 0;
  while (i < len && t[i] == ' ') i++;
  if (flags & HXS_STRICT) {
    int e = len;
    while (e > i && t[e - 1] == ' ') e--;
    if (e - i >= 2 && (t[i] == '"' || t[i] == '\'') && t[e - 1] == t[i]) {
      int k = i + 1;
      while (k < e - 1 && t[k] == ' ') k++;
      if (k < e - 1 && t[k] == '(') i = k, len = e - 1;
    }
  }
  const bool strict = flags & HXS_STRICT;
  const int room = HX_AREA_SMALL - 1;
  bool inlist = false, done = false;
  while (i < len) {
    char c = t[i];
    if (c == '\n') {
      i++;
      continue;
    }
    if (done) {
      // A closed list or a quoted path ends a file reference's name.
      if (c != ' ') return -1;
      i++;
      continue;
    }
    if (c == ' ' && !inlist) {
      i++;
      continue;
    }
    if (inlist && (c == ' ' || c == ',')) {
      i++;
      continue;
    }
    if (c == '(' && !inlist) {
      inlist = true, i++;
      continue;
    }
    if (c == ')' && inlist) {
      inlist = false, i++;
      done = strict;
      continue;
    }
    int n = 0;
    bool quoted = c == '"' || (c == '\'' && !(flags & HXS_DQUOTE));
    if (quoted) {
      i++;
      while (i < len && t[i] != c) {
        if (t[i] == '\\' && i + 1 < len) {
          if (n + 2 > room) return 2;
          area[n++] = t[i++];
        }
        if (n >= room) return 2;
        area[n++] = t[i++];
      }
      if (i < len) i++;  // the closing quote
      if (!inlist) done = strict;
    } else {
      while (i < len) {
        char d = t[i];
        if (d == '\n') {
          i++;
          continue;
        }
        if (inlist && (d == ',' || d == ')' || d == ' ')) break;
        if (d == '\\' && i + 1 < len) {
          if (n + 2 > room) return 2;
          area[n++] = t[i++];
        } else if (n >= room) {
          return 2;
        }
        area[n++] = t[i++];
      }
      while (n > 0 && area[n - 1] == ' ' && !(n > 1 && area[n - 2] == '\\')) n--;
    }
    area[n] = 0;
    if (n == 0 && strict) return 2;
    if (int rc = item(area, n, quoted, inlist)) return rc;
  }
  if (strict && inlist) return -1;
  return 0;
}
