// vyr_parse_string: turns an option string into registry entries.
//
// This is the registry's own reading of option strings, enough for the
// compiled defaults and the run-time sets: the tokens, the option marks,
// the NO forms, the pass path to the main image, the value checks of the
// records (value list, range, maximum length, quote stripping, upper case)
// and the parse, validate and notify routines of the callback slots. The
// host hook for unknown options, the session layer's tokenizer and the
// number notation with MIN, MAX, hexadecimal and multipliers come with the
// full option parser; their call sites are marked below.
#include "vyrint.h"
#include "supervisor.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\n' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) {
  const uint8_t *t = v_global_gcb_anchor ? gcb_ptr<const uint8_t>(GCB_UPCASE) : nullptr;
  if (t) return (char)t[(uint8_t)c];
  return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c;
}
bool same_nocase(const char *a, int32_t alen, const char *b) {
  int32_t i = 0;
  for (; i < alen && b[i]; i++)
    if (upper(a[i]) != upper(b[i])) return false;
  return i == alen && !b[i];
}

// Source state and token of one parse.
struct TOK {
  char *pos, *end;
  wrcode last;   // WYWNSPOP before the first token, 0 after one, WYWPCEOV, WYWPCEOT
  char *text;
  int32_t len;
  char *start;
};

wrcode next(TOK &t) {
  // Blanks and comments.
  for (;;) {
    while (t.pos < t.end && blank(*t.pos)) t.pos++;
    if (t.pos + 1 < t.end && t.pos[0] == '/' && t.pos[1] == '*') {
      char *q = t.pos + 1;
      while (q + 1 < t.end && !(q[0] == '*' && q[1] == '/')) q++;
      t.pos = q + 1 < t.end ? q + 2 : t.end;
      continue;
    }
    if (t.pos < t.end && *t.pos == '#' &&
        (t.last == (wrcode)WYWNSPOP || (t.pos > t.start && t.pos[-1] == '\n'))) {
      while (t.pos < t.end && *t.pos != '\n') t.pos++;
      continue;
    }
    break;
  }
  t.text = t.pos;
  t.len = 0;
  if (t.pos >= t.end) return t.last = (wrcode)WYWPCEOT;
  char c = *t.pos;
  if (t.last == 0 && (c == ';' || c == 0x01 ||
                      (c == '-' && !(t.pos + 1 < t.end && digit(t.pos[1])))))
    return t.last = (wrcode)WYWPCEOV;
  char *s = t.pos;
  if (c == '"' || c == '\'') {
    char *q = s + 1;
    if (q >= t.end) {
      t.pos = t.end;
    } else {
      for (;;) {
        while (q < t.end && *q != c) q++;
        if (q >= t.end) {
          t.pos = t.end;
          return t.last = (wrcode)WYWPCEOT;
        }
        if (q + 1 < t.end && q[1] == c) {
          q += 2;
          continue;
        }
        break;
      }
      q++;
      if (q < t.end && (*q == 'X' || *q == 'x')) q++;
      t.pos = q;
    }
  } else if (c == '(') {
    int depth = 0;
    char *q = s;
    for (; q < t.end; q++) {
      if (blank(*q)) *q = ' ';
      if (*q == '(') depth++;
      else if (*q == ')' && --depth == 0) {
        q++;
        break;
      }
    }
    t.pos = q;
  } else if (c == ';') {
    if (s + 1 >= t.end) {
      t.pos = t.end;
      return t.last = (wrcode)WYWPCEOT;
    }
    t.pos = s + 1;
  } else if (c == '=') {
    t.pos = s + 1;
  } else {
    char *q = s;
    while (q < t.end && !blank(*q) && *q != '=' && *q != ';' &&
           !(q + 1 < t.end && q[0] == '/' && q[1] == '*'))
      q++;
    t.pos = q;
  }
  t.text = s;
  t.len = (int32_t)(t.pos - s);
  return t.last = 0;
}

// The value token of an option: the next token, one "=" token skipped.
bool value_token(TOK &t) {
  if (next(t)) return false;
  if (t.len == 1 && *t.text == '=' && next(t)) return false;
  return true;
}

// Decimal text to a number, with the words MIN and MAX. (The full notation
// of the value converters adds hexadecimal and multiplier suffixes.)
wrcode to_number(const char *s, int32_t len, int64_t lo, int64_t hi, int64_t *v) {
  *v = 0;
  while (len > 0 && s[len - 1] == ' ') len--;
  while (len > 0 && *s == ' ') s++, len--;
  if (len < 1) return (wrcode)WYEBOPVL;
  if (same_nocase(s, len, "MIN")) return (wrcode)WYWMINVL;
  if (same_nocase(s, len, "MAX")) return (wrcode)WYWMAXVL;
  bool neg = false;
  int32_t i = 0;
  if (s[0] == '-' || s[0] == '+') neg = s[0] == '-', i = 1;
  if (i >= len) return (wrcode)WYEBOPVL;
  uint64_t m = 0, limit = neg ? (uint64_t)0 - (uint64_t)lo : (uint64_t)hi;
  for (; i < len; i++) {
    if (!digit(s[i])) return (wrcode)WYEBOPVL;
    m = m * 10 + (uint64_t)(s[i] - '0');
    if (m > limit) return (wrcode)WYEBOPVL;
  }
  *v = neg ? (int64_t)(0 - m) : (int64_t)m;
  return 0;
}

struct PARSE {
  void *reb;
  word source;
  YRGCB *g;
  WYR_DESC *d;
};

char *copy_token(PARSE &p, const char *s, int32_t len) {
  char *c = vyr_dup(p.reb, s, (uint32_t)len);
  if (!c) vyr_fail(p.reb, 1, VYR_EXIT_NOMEM);
  return c;
}

// A pass node at the head of the pass list; a node of the same known
// option is replaced.
void add_pass(PARSE &p, const char *name, int32_t nlen, const char *value, int32_t vlen,
              const WYR_OPTION *rec, word form, word source) {
  WYR_PNODE *n = (WYR_PNODE *)vyr_alloc(p.reb, sizeof(WYR_PNODE));
  if (!n) vyr_fail(p.reb, 1, VYR_EXIT_NOMEM);
  memset(n, 0, sizeof *n);
  n->name = copy_token(p, name, nlen);
  n->namelen = (word)nlen;
  if (value) {
    n->value = copy_token(p, value, vlen);
    n->vlen = (word)vlen;
  }
  if (rec)
    n->typeflags = rec->type | (word)rec->flag1 << 8 | (word)rec->flag2 << 16 |
                   (word)rec->flag3 << 24;
  n->reb = p.reb;
  n->source = source & WYR_SMASK;
  n->index = form;
  if (form) {
    for (WYR_PNODE **pp = &p.d->pass; *pp; pp = &(*pp)->next) {
      WYR_PNODE *o = *pp;
      if (o->index != form) continue;
      *pp = o->next;
      vyr_free(o->reb, o->name, o->namelen + 1);
      if (o->value) vyr_free(o->reb, o->value, o->vlen + 1);
      vyr_free(o->reb, o, sizeof *o);
      break;
    }
  }
  n->next = p.d->pass;
  p.d->pass = n;
}

// A value node in index-form order, replacing the option's earlier node.
void add_value(PARSE &p, const WYR_OPTION *rec, word form, word value, word vlen) {
  vyr_clear_option(form & WYR_TABMASK, form & WYR_NUMMASK);
  WYR_VNODE *n = (WYR_VNODE *)vyr_alloc(p.reb, sizeof(WYR_VNODE));
  if (!n) vyr_fail(p.reb, 1, VYR_EXIT_NOMEM);
  n->reb = p.reb;
  n->id = (p.source & WYR_SMASK) | form;
  n->value = value;
  n->vlen = vlen;
  WYR_VNODE **pp = &p.d->values;
  while (*pp && ((*pp)->id & ~WYR_SMASK) < form) pp = &(*pp)->next;
  n->next = *pp;
  *pp = n;
}

WYR_CBSLOT *slot_of(PARSE &p, word tc, word ix) {
  WYR_CBSLOT **slots = tc == WYR_HOST ? p.g->hostslots : p.g->supvslots;
  word n = tc == WYR_HOST ? p.g->nhost : p.g->nsupv;
  return slots && ix < n ? slots[ix] : nullptr;
}

// Upper-cases a text value in place outside quoted stretches.
void normalize(PARSE &p, char *v, int32_t len) {
  char q = 0;
  int32_t from = 0;
  for (int32_t i = 0; i < len; i++) {
    if (q) {
      if (v[i] == q) q = 0;
    } else if (v[i] == '"' || v[i] == '\'') {
      q = v[i];
      from = i;
    } else {
      v[i] = upper(v[i]);
    }
  }
  if (q) vyr_fail(p.reb, 48, VYR_EXIT_OPTION, v + from);
}

// One known option on the callback path.
void callback_path(PARSE &p, TOK &t, const WYR_OPTION *rec, word tc, word ix, char *name,
                   bool noform) {
  WYR_CBSLOT *slot = slot_of(p, tc, ix);
  WYR_CALLBACK cb{};
  cb.reb = p.reb;
  cb.name = name;
  cb.namelen = rec->namelen;
  cb.tokctx = &t;
  cb.source = p.source;
  cb.rec = rec;
  word kind = noform ? (word)WYR_KBOOL : (word)(rec->type & WYR_KMASK);
  word form = tc | ix;
  char *value = nullptr;
  int32_t vlen = 0;
  if (!noform && (kind == WYR_KTEXT || kind == WYR_KINT || kind == WYR_KINT64)) {
    if (slot && slot->parse) {
      TOK peek = t;
      if (!next(peek) && peek.len == 1 && *peek.text == '=') t = peek;
      wrcode rc = slot->parse(&cb);
      if (rc == (wrcode)WYWNEWVL) value = qp<char>(cb.value), vlen = (int32_t)cb.vlen;
      else if (rc == (wrcode)WYEBOPVX || rc == (wrcode)WYEBOPVL)
        vyr_fail(p.reb, 44, VYR_EXIT_OPTION, qp<char>(cb.value), name);
      else if (rc == (wrcode)W_ENOMEM) vyr_fail(p.reb, 1, VYR_EXIT_NOMEM);
      else if (rc) vyr_fail(p.reb, 42, VYR_EXIT_OPTION, name);
    } else {
      if (!value_token(t)) vyr_fail(p.reb, 42, VYR_EXIT_OPTION, name);
      value = copy_token(p, t.text, t.len);
      vlen = t.len;
    }
  }
  wrcode mark = 0;
  if (kind == WYR_KINT || kind == WYR_KINT64) {
    int64_t lo = kind == WYR_KINT ? INT32_MIN : INT64_MIN;
    int64_t hi = kind == WYR_KINT ? INT32_MAX : INT64_MAX;
    int64_t v = 0;
    wrcode rc = value ? to_number(value, vlen, lo, hi, &v) : 0;
    if (rc == (wrcode)WYWMINVL) v = rec->min;
    else if (rc == (wrcode)WYWMAXVL) v = rec->max;
    else if (rc) vyr_fail(p.reb, 44, VYR_EXIT_OPTION, value, name);
    if (rec->type & WYR_TLIST) {
      bool found = false;
      for (word i = 0; i < rec->nvalues; i++) {
        const word *e = (const word *)&rec->values[i];
        int64_t ev = kind == WYR_KINT ? (int64_t)(int32_t)e[0]
                                      : (int64_t)(((uint64_t)e[1] << 32) | e[0]);
        found |= ev == v;
      }
      if (!found) mark = (wrcode)WYEBOPVX;
    }
    if ((rec->type & WYR_TRANGE) &&
        (v < rec->min || (rec->min != rec->max && v > rec->max)))
      mark = (wrcode)WYEBOPVX;
    cb.value = (word)(uint64_t)v;
    cb.vlen = (word)((uint64_t)v >> 32);
    if (slot && slot->validate) {
      mark = slot->validate(&cb);
      if (mark == (wrcode)WYWNEWVL) v = (int64_t)(((uint64_t)cb.vlen << 32) | cb.value), mark = 0;
    }
    if (mark == (wrcode)WYEBOPVX || mark == (wrcode)WYEBOPVL)
      vyr_fail(p.reb, 44, VYR_EXIT_OPTION, value, name);
    if (mark == (wrcode)WYERANGE) vyr_fail_n(p.reb, 47, VYR_EXIT_OPTION, name, 1, 256);
    if (mark) vaterm(VYR_EXIT_OPTION);
    if (kind == WYR_KINT) v = (int32_t)v;
    if (value) vyr_free(p.reb, value, (uint32_t)vlen + 1);
    add_value(p, rec, form, (word)(uint64_t)v, (word)((uint64_t)v >> 32));
    cb.value = (word)(uint64_t)v;
    cb.vlen = (word)((uint64_t)v >> 32);
  } else if (kind == WYR_KTEXT) {
    if ((rec->flag2 & WYR_F2STRIPQ) && vlen >= 2 && (value[0] == '"' || value[0] == '\'')) {
      // A copy of the exact length, so that the node's text is freed with its own length.
      char *inner = copy_token(p, value + 1, vlen - 2);
      vyr_free(p.reb, value, (uint32_t)vlen + 1);
      value = inner;
      vlen -= 2;
    }
    if (rec->flag2 & WYR_F2UPCASE) normalize(p, value, vlen);
    if (rec->maxlen > 0 && rec->maxlen < vlen) mark = (wrcode)WYEBOPVX;
    if (!mark && (rec->type & WYR_TLIST)) {
      bool found = false;
      for (word i = 0; i < rec->nvalues && !found; i++)
        found = (int32_t)rec->values[i].len == vlen && same_nocase(value, vlen, rec->values[i].text);
      if (!found) mark = (wrcode)WYEBOPVX;
    }
    cb.value = qw(value);
    cb.vlen = (word)vlen;
    if (!mark && slot && slot->validate) {
      mark = slot->validate(&cb);
      if (mark == (wrcode)WYWNEWVL) {
        if (qp<char>(cb.value) != value) vyr_free(p.reb, value, (uint32_t)vlen + 1);
        value = qp<char>(cb.value);
        vlen = (int32_t)cb.vlen;
        mark = 0;
      }
    }
    if (mark == (wrcode)WYEBOPVX || mark == (wrcode)WYEBOPVL)
      vyr_fail(p.reb, 44, VYR_EXIT_OPTION, value, name);
    if (mark == (wrcode)WYETOLNG) vyr_fail_n(p.reb, 45, VYR_EXIT_OPTION, name, 32, 0);
    if (mark == (wrcode)WYEPAREN) vyr_fail(p.reb, 46, VYR_EXIT_OPTION, name);
    if (mark == (wrcode)WYERANGE) vyr_fail_n(p.reb, 47, VYR_EXIT_OPTION, name, 1, 32);
    if (mark) vaterm(VYR_EXIT_OPTION);
    // A validate routine may rename the option: store under the name it left.
    word tc2 = tc;
    int32_t ix2 = vyr_get_option_index(cb.name, (int32_t)cb.namelen, &tc2);
    if (ix2 >= 0 && tc2 != WYR_CORE) form = tc2 | (word)ix2;
    add_value(p, rec, form, qw(value), (word)vlen);
  } else if (kind == WYR_KBOOL) {
    int64_t v = noform ? 0 : 1;
    if (!noform) {
      TOK peek = t;
      if (!next(peek)) {
        if (same_nocase(peek.text, peek.len, "ON")) t = peek;
        else if (same_nocase(peek.text, peek.len, "OFF")) t = peek, v = 0;
      }
    }
    if (rec->flag2 & WYR_F2NOCLEAR) {
      vyr_clear_option(tc, ix);
      cb.flags |= WYR_CBCLEARED;
    } else if (slot && slot->validate) {
      cb.value = (word)v;
      if (slot->validate(&cb) == (wrcode)WYWNEWVL) v = cb.value != 0;
    }
    add_value(p, rec, form, (word)v, 0);
    cb.value = (word)v;
    cb.vlen = 0;
  } else {
    vyr_fail(p.reb, 49, VYR_EXIT_OPTION);
  }
  if (slot && slot->notify) {
    wrcode rc = slot->notify(&cb);
    if (rc == (wrcode)WYEBOPVX || rc == (wrcode)WYEBOPVL)
      vyr_fail(p.reb, 44, VYR_EXIT_OPTION, qp<char>(cb.value), name);
    if (rc == (wrcode)WYERANGE) vyr_fail_n(p.reb, 47, VYR_EXIT_OPTION, name, 1, 32);
    if (rc == (wrcode)WYEBOPNX || rc == (wrcode)WYEBOPNM) vyr_fail(p.reb, 43, VYR_EXIT_OPTION, name);
    if (rc) vaterm(rc);
  }
}

}  // namespace

extern "C" wrcode vyr_parse_string(char *text, int32_t len, word source, void *reb) {
  if (!text || len < 1) return 0;
  PARSE p{vyr_reb(reb), source, yr_gcb(), vyr_desc()};
  if (!p.g || !p.d) return (wrcode)WYEBOPNM;
  TOK t{text, text + len, (wrcode)WYWNSPOP, nullptr, 0, text};
  const bool runtime = source & (WYR_SRUNTIME | WYR_SINTERNAL);
  const WYR_OPTION *last = nullptr;
  for (;;) {
    wrcode rc = next(t);
    if (rc == (wrcode)WYWPCEOT) break;
    if (rc == (wrcode)WYWPCEOV) {
      t.last = (wrcode)WYWNSPOP;  // read the option start itself as a token
      continue;
    }
    p.g->prefix = '-';
    if (t.len > 256) {
      t.text[255] = 0;
      vyr_fail(p.reb, 43, VYR_EXIT_OPTION, t.text);
    }
    char name[258];
    int32_t nlen = t.len;
    for (int32_t i = 0; i < nlen; i++) name[i] = upper(t.text[i]);
    name[nlen] = 0;
    if (nlen == 1 && name[0] == '-') memcpy(name, "-STDIO", 7), nlen = 6;
    char *n = name;
    bool marked = false;
    if (*n == '-' || *n == 0x01) n++, nlen--, marked = true;
    if (same_nocase(n, nlen, "+SYNCHRONOUS") || same_nocase(n, nlen, "+RV"))
      p.g->prefix = '+', n++, nlen--, marked = true;
    if (nlen > 0 && *n == '$') n++, nlen--;
    word tc = 0;
    int32_t ix = -1;
    bool noform = false;
    if (marked || runtime) {
      ix = vyr_get_option_index(n, nlen, &tc);
      if (ix < 0 && nlen > 2 && n[0] == 'N' && n[1] == 'O') {
        int32_t skip = (nlen > 3 && n[2] == '$') ? 3 : 2;
        ix = vyr_get_option_index(n + skip, nlen - skip, &tc);
        noform = ix >= 0;
      }
    }
    const WYR_OPTION *rec = ix >= 0 ? vyr_record(tc, (word)ix) : nullptr;
    if (!rec) {
      // Unknown: the host hook for unknown options decides first when the
      // host configuration is in; refused, the option goes to the main image.
      const char *v = nullptr;
      int32_t vl = 0;
      TOK peek = t;
      if (!next(peek) && peek.len == 1 && *peek.text == '=') {
        TOK val = peek;
        if (!next(val)) t = val, v = t.text, vl = t.len;
      }
      // The value keeps its case; the name is the upper-case one without marks.
      add_pass(p, n, nlen, v, vl, nullptr, 0, WYR_SCONFIG);
      continue;
    }
    if (noform && (rec->type & WYR_KMASK) != WYR_KBOOL && !(rec->flag2 & WYR_F2NOCLEAR)) {
      memcpy(name, t.text, (size_t)t.len);
      name[t.len] = 0;
      vyr_fail(p.reb, 43, VYR_EXIT_OPTION, name);
    }
    if (source & WYR_SRUNTIME) {
      if (rec->flag1 & WYR_F1REFUSE) return (wrcode)WYERTREFUSE;
      if (rec->flag1 & WYR_F1INERT) return 0;
    }
    last = rec;
    char own[258];
    memcpy(own, rec->name, rec->namelen + 1);
    word form = tc | (word)ix;
    if (tc == WYR_CORE || (rec->flag3 & WYR_F3PASS)) {
      if (noform && tc == WYR_SUPV && ix == 5) p.g->noautoexec = 1;
      bool boolean = (rec->type & WYR_KMASK) == WYR_KBOOL;
      if (boolean && !noform) {
        // A following ON or OFF belongs to a switch on this path too.
        TOK peek = t;
        if (!next(peek)) {
          if (same_nocase(peek.text, peek.len, "ON")) t = peek;
          else if (same_nocase(peek.text, peek.len, "OFF")) t = peek, noform = true;
        }
      }
      if (boolean || noform) {
        char nn[260];
        int32_t l = 0;
        if (noform) nn[l++] = 'N', nn[l++] = 'O';
        memcpy(nn + l, rec->name, rec->namelen);
        l += (int32_t)rec->namelen;
        add_pass(p, nn, l, nullptr, 0, rec, form, source);
      } else {
        if (!value_token(t)) vyr_fail(p.reb, 42, VYR_EXIT_OPTION, own);
        add_pass(p, rec->name, (int32_t)rec->namelen, t.text, t.len, rec, form, source);
      }
      continue;
    }
    callback_path(p, t, rec, tc, (word)ix, own, noform);
  }
  if ((source & WYR_SRUNTIME) && last && (last->flag1 & WYR_F1NOTE)) return (wrcode)WYWRTNOTE;
  return 0;
}
