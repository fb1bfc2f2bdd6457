// vu_parse_xt: notify callback of the X Toolkit options. Each set option
// adds its command-line word (and its value) to the X argument vector of
// the display block, which the display image hands to the toolkit. A
// switch option set off (NOICONIC) adds nothing.
#include "vuint.h"

namespace {

struct xt_option {
  const char *word;
  const char *resource;
  int kind;  // 0 no argument, 3 a separate argument, 4 a resource line
};

// The standard command-line options of the toolkit, sorted.
const xt_option qelOptionTable[] = {
    {"+rv", "*reverseVideo", 0},
    {"+synchronous", "*synchronous", 0},
    {"-background", "*background", 3},
    {"-bd", "*borderColor", 3},
    {"-bg", "*background", 3},
    {"-bordercolor", "*borderColor", 3},
    {"-borderwidth", ".borderWidth", 3},
    {"-bw", ".borderWidth", 3},
    {"-display", ".display", 3},
    {"-fg", "*foreground", 3},
    {"-fn", "*font", 3},
    {"-font", "*font", 3},
    {"-foreground", "*foreground", 3},
    {"-geometry", ".geometry", 3},
    {"-iconic", ".iconic", 0},
    {"-name", ".name", 3},
    {"-reverse", "*reverseVideo", 0},
    {"-rv", "*reverseVideo", 0},
    {"-selectiontimeout", ".selectionTimeout", 3},
    {"-synchronous", "*synchronous", 0},
    {"-title", ".title", 3},
    {"-xnllanguage", ".xnlLanguage", 3},
    {"-xrm", nullptr, 4},
    {"-xtsessionid", ".sessionID", 3},
};

const xt_option *find(const char *w) {
  for (const xt_option &o : qelOptionTable)
    if (strcmp(o.word, w) == 0) return &o;
  return nullptr;
}

// Adds n words (copies) to the vector: the first time with the empty
// element 0 in front, later into a vector n elements longer.
bool add_words(VUGCB *d, const char *const *w, const int32_t *lens, int n) {
  int32_t old = d->xargc;
  int32_t count = (old ? old : 1) + n;
  char **v = (char **)vu_alloc((uint32_t)count * sizeof(char *));
  if (!v) return false;
  if (old) memcpy(v, d->xargv, (size_t)old * sizeof(char *));
  for (int i = 0; i < n; i++) {
    v[count - n + i] = vu_dup(w[i], (uint32_t)lens[i]);
    if (!v[count - n + i]) {
      for (int k = 0; k < i; k++) vu_free(v[count - n + k], (uint32_t)lens[k] + 1);
      vu_free(v, (uint32_t)count * sizeof(char *));
      return false;
    }
  }
  if (old) vu_free(d->xargv, (uint32_t)old * sizeof(char *));
  d->xargv = v;
  d->xargc = count;
  return true;
}

}  // namespace

extern "C" wrcode vu_parse_xt(WYR_CALLBACK *cb) {
  VUGCB *d = vu_gcb();
  if (!d || !cb || !cb->name || !cb->rec) return 0;
  bool is_bool = (cb->rec->type & WYR_KMASK) == WYR_KBOOL;
  const char *value = " ";
  int32_t vlen = 1;
  if (!is_bool && cb->value && cb->vlen > 0) {
    value = qp<const char>(cb->value);
    vlen = (int32_t)cb->vlen;
  }
  if (strcmp(cb->name, "DISPLAY") == 0 && !is_bool && cb->value && cb->vlen > 0) {
    char *c = vu_dup(value, (uint32_t)vlen);
    if (c) d->xdisplay = c;
  }
  char w[40];
  size_t n = strlen(cb->name);
  if (n + 2 > sizeof w) return 0;
  YRGCB *g = yr_gcb();
  bool plus = g && g->prefix == '+' &&
              (strcmp(cb->name, "RV") == 0 || strcmp(cb->name, "SYNCHRONOUS") == 0);
  w[0] = plus ? '+' : '-';
  for (size_t i = 0; i <= n; i++) {
    char c = cb->name[i];
    w[i + 1] = c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
  }
  const xt_option *o = find(w);
  if (!o) return 0;
  if (o->kind == 0) {
    // A switch set off adds nothing.
    if (is_bool && cb->value == 0) return 0;
    const char *one[1] = {w};
    int32_t l[1] = {(int32_t)n + 1};
    add_words(d, one, l, 1);
  } else {
    const char *two[2] = {w, value};
    int32_t l[2] = {(int32_t)n + 1, vlen};
    add_words(d, two, l, 2);
  }
  return 0;
}
