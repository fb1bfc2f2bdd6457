// The option-bag value handlers. Each reads the tokens after its keyword
// through the session layer's token services (print-vector slots 2 to 4),
// stores the value into the caller's option block at the record's offset,
// adds the tokens it consumed to the caller's count and answers 0, 24 (a
// bad value: the offending token is marked and the keyword's inserts are
// recorded) or 0x80000803.
#include "vbag.h"

namespace {

// Without the session layer's routine in its slot there is no next token. The callers take the
// null as the end of the statement, so a keyword then reads as if it stood alone.
YS_TOKEN *after(void *ctx, YS_TOKEN *prev) {
  ys_after_fn f = yp_slot<ys_after_fn>(YP_STKAFTER);
  return f ? f(ctx, prev, 0) : nullptr;
}

// A null token answers false, so callers may pass the result of after() unchecked. Only the first
// character is compared.
bool special(const YS_TOKEN *t, char c) {
  return t && t->kind == YS_TSPECIAL && t->len >= 1 && t->text[0] == c;
}
bool at_end(const YS_TOKEN *t) { return !t || t->kind == YS_TEND || special(t, ';'); }
bool is_value(const YS_TOKEN *t) {
  return t && (t->kind == YS_TNAME || t->kind == YS_TQUOTED || t->kind == YS_TNUMBER);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

// The token is the name w, in either case.
bool word_is(const YS_TOKEN *t, const char *w) {
  // Only the token is upper-cased, so w itself must be given in capitals; a quoted "YES" does not
  // match, since its kind is not YS_TNAME.
  if (!t || t->kind != YS_TNAME) return false;
  size_t n = strlen(w);
  if (t->len != n) return false;
  for (size_t i = 0; i < n; i++)
    if (upper(t->text[i]) != w[i]) return false;
  return true;
}

wrcode refuse(YS_TOKEN *kw, YS_TOKEN *bad) {
  // The mark goes on the token at fault, which need not be the keyword; kw itself must not be
  // null, since its text becomes the insert.
  if (bad) bad->mark = 1;
  vbag_inserts(kw->text, kw->len);
  return YB_BADVALUE;
}

// Tokens a refusal consumed: the keyword, the "=" and the value when there is one.
int32_t used(const YS_TOKEN *v) { return at_end(v) ? 2 : 3; }

// The offset counts bytes from the start of the block, and T is not checked here: each handler
// must ask for the type that its record's field really has.
template <class T> T *field(void *block, const YB_RECORD *rec) {
  return (T *)((char *)block + rec->offset);
}

// The text of a quoted token without its quotes: its length, or -1.
int32_t unquoted_len(const YS_TOKEN *t) {
  // Called with a null target the service only measures. Callers size or check their buffer by
  // this length before unquote() fills it, and they treat -1 as a bad value.
  ys_quoted_fn f = yp_slot<ys_quoted_fn>(YP_STKQUOTED);
  return f ? f(t, nullptr) : -1;
}
void unquote(const YS_TOKEN *t, char *target) {
  ys_quoted_fn f = yp_slot<ys_quoted_fn>(YP_STKQUOTED);
  if (f) f(t, target);
}
bool number(const YS_TOKEN *t, double *d) {
  // A missing service, a token of another kind and a failed conversion all answer false, and the
  // caller refuses the value.
  ys_number_fn f = yp_slot<ys_number_fn>(YP_STKNUMBER);
  return f && t->kind == YS_TNUMBER && f(t, d) == 0;
}

// NAME, NAME=YES or NAME=NO: *yes 1 or 0.
wrcode yes_no(YS_TOKEN *kw, void *ctx, int32_t *count, int *yes) {
  YS_TOKEN *eq = after(ctx, kw);
  // The token looked at here is not consumed when it is not "=": the count grows by the keyword
  // alone, and the next keyword starts at that token.
  if (!special(eq, '=')) {
    *count += 1;
    *yes = 1;
    return 0;
  }
  YS_TOKEN *v = after(ctx, eq);
  *count += used(v);
  if (word_is(v, "YES")) {
    *yes = 1;
    return 0;
  }
  if (word_is(v, "NO")) {
    *yes = 0;
    return 0;
  }
  return refuse(kw, v);
}

// NAME=value: the value token, or null (refused) when there is no "=" or no value.
YS_TOKEN *value_after(YS_TOKEN *kw, void *ctx, int32_t *count, wrcode *rc) {
  YS_TOKEN *eq = after(ctx, kw);
  // Without "=" there is no value token to blame, so the keyword itself is marked. The count is
  // raised on the refusals too, so the caller's count covers what was read.
  if (!special(eq, '=')) {
    *count += 1;
    *rc = refuse(kw, kw);
    return nullptr;
  }
  YS_TOKEN *v = after(ctx, eq);
  *count += used(v);
  if (!is_value(v)) {
    *rc = refuse(kw, v ? v : eq);
    return nullptr;
  }
  *rc = 0;
  return v;
}

wrcode flag(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, int32_t *count, void *block) {
  int yes = 0;
  wrcode rc = yes_no(kw, ctx, count, &yes);
  if (rc) return rc;
  // A record without a parameter gives mask 0, and the field then keeps its value for YES and NO
  // alike.
  const word *m = qp<const word>(rec->param);
  word mask = m ? m[0] : 0;
  word *f = field<word>(block, rec);
  *f = yes ? (*f | mask) : (*f & ~mask);
  return 0;
}

wrcode numeric(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, int32_t *count, void *block) {
  wrcode rc;
  YS_TOKEN *v = value_after(kw, ctx, count, &rc);
  if (!v) return rc;
  double d = 0;
  if (!number(v, &d)) return refuse(kw, v);
  const YB_RANGE *r = qp<const YB_RANGE>(rec->param);
  // Without a range the limits are those of int32_t, so the cast below cannot overflow. A record's
  // own range must stay within them for the same reason.
  double lo = r ? r->min : -2147483648.0, hi = r ? r->max : 2147483647.0;
  // Written as a negated "inside" test so that a NaN is refused too. The check comes before the
  // fraction is cut off: with a maximum of 10, 10.5 is refused, while 9.5 is stored as 9.
  if (!(d >= lo && d <= hi)) return refuse(kw, v);
  *field<int32_t>(block, rec) = (int32_t)d;
  return 0;
}

// The value of a choice word: its list entry, or null.
const YB_CHOICE *choice(const YB_RECORD *rec, const YS_TOKEN *t) {
  // Longer words are refused before the copy, because the upper-cased form has to fit the 64 bytes
  // of up.
  if (!t || t->kind != YS_TNAME || t->len > 64) return nullptr;
  char up[64];
  for (int i = 0; i < t->len; i++) up[i] = upper(t->text[i]);
  // The list ends at the entry whose text is null, so every choice list needs that closing entry.
  for (const YB_CHOICE *c = qp<const YB_CHOICE>(rec->param); c && c->text; c++)
    if (wzstcom(up, t->len, c->text, (int32_t)strlen(c->text)) == 0) return c;
  return nullptr;
}

WMPOOL *sys_pool() { return v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr; }
// A null pool answers like exhausted memory, so handlers need one check for both.
void *take(WMPOOL *p, uint32_t n) { return p ? p->alloc(p, n, WM_ZERO) : nullptr; }
void give(WMPOOL *p, void *a, uint32_t n) {
  // Null addresses are accepted, which lets the failure paths give back whatever they hold without
  // testing it first.
  if (p && a) p->free(p, a, n, 0);
}

// The nodes of a list being built.
struct list_build {
  WMPOOL *pool;
  // May be null. A limit of zero or less does not apply, and the length limit is not used for
  // numbers.
  const YB_LIMITS *lim;
  YB_NODE *first = nullptr, *last = nullptr;
  int32_t n = 0;
  // Tells the two reasons for a false from add() apart: with it set dolist answers W_ENOMEM,
  // otherwise it refuses the value.
  bool nomem = false;

  void drop() {
    while (YB_NODE *x = first) {
      first = x->next;
      // The sizes must mirror those taken in add(): 8 bytes for a number, the length plus one for
      // a text.
      give(pool, x->value, x->kind == YB_KNUMBER ? 8 : x->len + 1);
      give(pool, x, sizeof *x);
    }
    last = nullptr;
  }
  // Appends a node; false when a limit is passed or memory ran out.
  bool add(word kind, const void *value, uint32_t len) {
    if (lim && lim->maxcount > 0 && n >= lim->maxcount) return false;
    if (kind != YB_KNUMBER && lim && lim->maxlen > 0 && len > (uint32_t)lim->maxlen) return false;
    YB_NODE *x = (YB_NODE *)take(pool, sizeof(YB_NODE));
    uint32_t room = kind == YB_KNUMBER ? 8 : len + 1;
    char *v = x ? (char *)take(pool, room) : nullptr;
    if (!v) {
      give(pool, x, sizeof(YB_NODE));
      nomem = true;
      return false;
    }
    // Only len bytes of a text are copied; its closing zero is the extra byte of room, which
    // take() asked for with WM_ZERO.
    memcpy(v, value, kind == YB_KNUMBER ? 8 : len);
    x->next = nullptr;
    x->value = v;
    x->len = kind == YB_KNUMBER ? 8 : len;
    x->kind = kind;
    if (last)
      last->next = x;
    else
      first = x;
    last = x;
    n++;
    return true;
  }
};

// One value of a list starting at t; *next receives the last token it used.
bool list_value(list_build &b, void *ctx, YS_TOKEN *t, YS_TOKEN **lastused) {
  *lastused = t;
  if (t->kind == YS_TQUOTED) {
    int32_t n = unquoted_len(t);
    if (n < 0) return false;
    char *s = (char *)take(b.pool, (uint32_t)n + 1);
    if (!s) {
      b.nomem = true;
      return false;
    }
    unquote(t, s);
    s[n] = 0;
    bool ok = true;
    // A quoted text with commas is a list of its own, and its pieces count one by one against the
    // limits. Without a comma it stays one value, blanks included.
    if (memchr(s, ',', (size_t)n)) {
      int32_t m = wzstdel(s, n, " ", 1);
      int32_t start = 0;
      // The loop runs on to i == m so that the last piece, which no comma follows, is added as
      // well. For "A,B" m is 3: A is added at i = 1, B at i = 3. Two commas in a row add an empty
      // value.
      for (int32_t i = 0; ok && i <= m; i++) {
        if (i == m || s[i] == ',') {
          ok = b.add(YB_KQUOTED, s + start, (uint32_t)(i - start));
          start = i + 1;
        }
      }
    } else {
      ok = b.add(YB_KQUOTED, s, (uint32_t)n);
    }
    // The size given back is the one taken, from n, and not the shorter length m.
    give(b.pool, s, (uint32_t)n + 1);
    return ok;
  }
  // Looking ahead does not consume: unless an "=" follows, the last token used stays t and the
  // caller goes on from there.
  YS_TOKEN *eq = after(ctx, t);
  if (special(eq, '=')) {
    YS_TOKEN *v = after(ctx, eq);
    if (!is_value(v)) {
      *lastused = v ? v : eq;
      return false;
    }
    *lastused = v;
    char buf[512];
    // NAME=value is stored as one text, so A=10 becomes a node of 1 + 1 + 2 = 4 characters. The
    // length is checked against buf before the copying.
    uint32_t n = (uint32_t)t->len + 1 + v->len;
    if (n > sizeof buf) return false;
    memcpy(buf, t->text, t->len);
    buf[t->len] = '=';
    memcpy(buf + t->len + 1, v->text, v->len);
    return b.add(YB_KTEXT, buf, n);
  }
  if (t->kind == YS_TNUMBER) {
    double d = 0;
    if (!number(t, &d)) return false;
    return b.add(YB_KNUMBER, &d, 8);
  }
  return b.add(YB_KTEXT, t->text, t->len);
}

// Tokens from t to u inclusive (both from the same statement).
int32_t span(void *ctx, YS_TOKEN *t, YS_TOKEN *u) {
  int32_t n = 1;
  // From "(" to ")" in "(A,B)" the count goes from 1 to 5. The bound ends the walk even if u is
  // never met.
  for (YS_TOKEN *x = t; x && x != u && n < 100000; x = after(ctx, x)) n++;
  return n;
}

}  // namespace

void vbag_inserts(const char *name, int32_t len) {
  char kw[257];
  // A token's text comes with a length, so a closed copy is made here; a negative length counts as
  // empty, and more than 256 characters are cut to fit kw.
  int32_t n = len < 0 ? 0 : len > 256 ? 256 : len;
  if (n) memcpy(kw, name, (size_t)n);
  kw[n] = 0;
  int32_t l = len;
  wrmksub(2, &l, 4u, kw, (uint32_t)n + 1);
}

extern "C" wrcode vabagopt_dobool(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word, WMPOOL *,
                                  int32_t *count, void *block) {
  int yes = 0;
  wrcode rc = yes_no(kw, ctx, count, &yes);
  // A refused value leaves the field as it was.
  if (!rc) *field<int32_t>(block, rec) = yes;
  return rc;
}

extern "C" wrcode vabagopt_dobooly(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word, WMPOOL *,
                                   int32_t *count, void *block) {
  int yes = 0;
  wrcode rc = yes_no(kw, ctx, count, &yes);
  // NO is stored as -1, not 0, so in a block that starts as zeros it differs from a keyword that
  // was never given.
  if (!rc) *field<int32_t>(block, rec) = yes ? 1 : -1;
  return rc;
}

extern "C" wrcode vabagopt_doflag(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word, WMPOOL *,
                                  int32_t *count, void *block) {
  return flag(kw, ctx, rec, count, block);
}

extern "C" wrcode vabagopt_do_lflag(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word, WMPOOL *,
                                    int32_t *count, void *block) {
  return flag(kw, ctx, rec, count, block);
}

extern "C" wrcode vabagopt_do2flags(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word, WMPOOL *,
                                    int32_t *count, void *block) {
  int yes = 0;
  wrcode rc = yes_no(kw, ctx, count, &yes);
  if (rc) return rc;
  // The parameter points to two masks. YES sets the first; NO clears the first and sets the
  // second: with masks 1 and 2, NO turns a field of 1 into 2.
  const word *m = qp<const word>(rec->param);
  word m1 = m ? m[0] : 0, m2 = m ? m[1] : 0;
  word *f = field<word>(block, rec);
  *f = yes ? (*f | m1) : ((*f & ~m1) | m2);
  return 0;
}

extern "C" wrcode vabagopt_donumeric(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word,
                                     WMPOOL *, int32_t *count, void *block) {
  return numeric(kw, ctx, rec, count, block);
}

extern "C" wrcode vabagopt_do_lnumeric(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word,
                                       WMPOOL *, int32_t *count, void *block) {
  return numeric(kw, ctx, rec, count, block);
}

extern "C" wrcode vabagopt_dointabbrev(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word,
                                       WMPOOL *, int32_t *count, void *block) {
  wrcode rc;
  YS_TOKEN *v = value_after(kw, ctx, count, &rc);
  if (!v) return rc;
  if (v->kind == YS_TQUOTED) return refuse(kw, v);
  char buf[64];
  // At most 62 characters pass, which leaves room in buf for the unit letter.
  if (v->len >= sizeof buf - 1) return refuse(kw, v);
  int32_t n = v->len;
  memcpy(buf, v->text, (size_t)n);
  YS_TOKEN *m = after(ctx, v);
  // In "10 K" the unit is a token of its own: it is joined to the digits as "10K" and counted as a
  // fourth token. Any other following token is left for the next keyword.
  if (m && m->kind == YS_TNAME && m->len == 1 &&
      (upper(m->text[0]) == 'K' || upper(m->text[0]) == 'M' || upper(m->text[0]) == 'G')) {
    buf[n++] = upper(m->text[0]);
    *count += 1;
  }
  int32_t value = 0;
  if (wrc_is_error(wyrst2l(buf, n, &value))) return refuse(kw, v);
  *field<int32_t>(block, rec) = value;
  return 0;
}

// The field holds the record's maximum length plus the terminating zero: the
// length is checked before anything is copied.
extern "C" wrcode vabagopt_dostring(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word, WMPOOL *,
                                    int32_t *count, void *block) {
  wrcode rc;
  YS_TOKEN *v = value_after(kw, ctx, count, &rc);
  if (!v) return rc;
  // Here the parameter is the maximum length itself, not a pointer to limits.
  int32_t max = (int32_t)rec->param;
  char *f = field<char>(block, rec);
  if (v->kind == YS_TQUOTED) {
    int32_t n = unquoted_len(v);
    if (n < 0 || n > max) return refuse(kw, v);
    unquote(v, f);
    f[n] = 0;
  } else {
    if (v->len > max) return refuse(kw, v);
    memcpy(f, v->text, v->len);
    f[v->len] = 0;
  }
  return 0;
}

extern "C" wrcode vabagopt_dostring_ptr(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word,
                                        WMPOOL *, int32_t *count, void *block) {
  wrcode rc;
  YS_TOKEN *v = value_after(kw, ctx, count, &rc);
  if (!v) return rc;
  int32_t max = (int32_t)rec->param;
  int32_t n = v->kind == YS_TQUOTED ? unquoted_len(v) : v->len;
  // A maximum of 0 means no limit, unlike in dostring, where the field's size sets it.
  if (n < 0 || (max > 0 && n > max)) return refuse(kw, v);
  // The text lives in the system pool whatever pool the caller passed, and n + 8 bytes are taken
  // for it.
  char *s = (char *)take(sys_pool(), (uint32_t)n + 8);
  if (!s) return W_ENOMEM;
  if (v->kind == YS_TQUOTED)
    unquote(v, s);
  else
    memcpy(s, v->text, (size_t)n);
  // The field is two words wide: the address, then the length without the extra bytes.
  word *f = field<word>(block, rec);
  f[0] = qw(s);
  f[1] = (word)n;
  return 0;
}

extern "C" wrcode vabagopt_doxor_choice(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word,
                                        WMPOOL *, int32_t *count, void *block) {
  wrcode rc;
  YS_TOKEN *v = value_after(kw, ctx, count, &rc);
  if (!v) return rc;
  const YB_CHOICE *c = choice(rec, v);
  if (!c) return refuse(kw, v);
  *field<int32_t>(block, rec) = c->value;
  return 0;
}

extern "C" wrcode vabagopt_dochoice(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word, WMPOOL *,
                                    int32_t *count, void *block) {
  // Cleared before parsing, because the words of a list are ORed in one by one: choices of value 1
  // and 4 give 5. A refused keyword therefore changes the field too.
  int32_t *f = field<int32_t>(block, rec);
  *f = 0;
  YS_TOKEN *eq = after(ctx, kw);
  if (!special(eq, '=')) {
    *count += 1;
    return refuse(kw, kw);
  }
  YS_TOKEN *t = after(ctx, eq);
  if (!special(t, '(')) {
    *count += used(t);
    const YB_CHOICE *c = choice(rec, t);
    if (!c) return refuse(kw, t ? t : eq);
    *f = c->value;
    return 0;
  }
  *count += 3;
  bool want = true;  // after "(" or ",": a word must come
  for (YS_TOKEN *prev = t;;) {
    YS_TOKEN *u = after(ctx, prev);
    if (special(u, ')')) {
      *count += 1;
      // Refuses "()" and a comma right before the closing parenthesis. Between two words the comma
      // may be missing, since want is not tested when a word comes.
      if (want) return refuse(kw, u);
      return 0;
    }
    if (special(u, ',')) {
      *count += 1;
      if (want) return refuse(kw, u);
      want = true;
    } else {
      const YB_CHOICE *c = choice(rec, u);
      if (!c) return refuse(kw, u ? u : prev);
      *count += 1;
      *f |= c->value;
      want = false;
    }
    prev = u;
  }
}

extern "C" wrcode vabagopt_dolist(YS_TOKEN *kw, void *ctx, const YB_RECORD *rec, word, WMPOOL *pool,
                                  int32_t *count, void *block) {
  // The field stays null until the whole list has been read, so the block never points to a list
  // that is dropped again.
  YB_NODE **f = field<YB_NODE *>(block, rec);
  *f = nullptr;
  list_build b;
  b.pool = pool ? pool : sys_pool();
  b.lim = qp<const YB_LIMITS>(rec->param);
  YS_TOKEN *eq = after(ctx, kw);
  if (!special(eq, '=')) {
    *count += 1;
    return refuse(kw, kw);
  }
  YS_TOKEN *t = after(ctx, eq), *bad = nullptr, *lastused = t;
  bool ok;
  if (!special(t, '(')) {
    ok = is_value(t) && list_value(b, ctx, t, &lastused);
    if (!ok) bad = lastused ? lastused : eq;
  } else {
    bool want = true;
    ok = false;
    for (YS_TOKEN *prev = t;;) {
      YS_TOKEN *u = after(ctx, prev);
      lastused = u;
      if (special(u, ')')) {
        ok = !want;
        if (!ok) bad = u;
        break;
      }
      if (special(u, ',')) {
        if (want) {
          bad = u;
          break;
        }
        want = true;
        prev = u;
        continue;
      }
      if (!is_value(u) || !list_value(b, ctx, u, &lastused)) {
        bad = lastused ? lastused : prev;
        break;
      }
      want = false;
      // Goes on behind the last token used, which for NAME=value is the value and not the name.
      prev = lastused;
    }
  }
  *count += 2 + (lastused && !at_end(lastused) ? span(ctx, t, lastused) : 0);
  if (ok) {
    *f = b.first;
    return 0;
  }
  // Saved first, as the flag decides the answer once the nodes built so far are given back.
  bool nomem = b.nomem;
  b.drop();
  if (nomem) return W_ENOMEM;
  return refuse(kw, bad);
}
