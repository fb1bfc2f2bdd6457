// The registry's own option callbacks: values of several tokens, path
// lists that accumulate, INSERT and APPEND into list options and variables,
// SET, and the NO forms of LOG and PRINT.
#include "vyrtext.h"
#include "vyrtok.h"
#include "vyrhost.h"

namespace {

bool has_parens(const char *v, int32_t n) { return n >= 2 && v[0] == '(' && v[n - 1] == ')'; }

// Drops enclosing parentheses and the blanks inside them at both ends.
void strip_parens(const char *&v, int32_t &n) {
  // Needs has_parens to hold first. It only moves the view: "( a b )" of length 7 becomes "a b" of
  // length 3, and blanks alone leave length 0.
  v++, n -= 2;
  while (n > 0 && *v == ' ') v++, n--;
  while (n > 0 && v[n - 1] == ' ') n--;
}

void out_of_memory(const char *text) {
  if (yp_log_fn w = yp_slot<yp_log_fn>(YP_SCONS)) w(text);
}

// Hands the text over to the parser, which frees it later with vlen + 1. The text must therefore
// be an allocation of exactly len + 1 bytes from the callback's pool.
wrcode answer(WYR_CALLBACK *cb, char *text, int32_t len) {
  cb->value = qw(text);
  cb->vlen = (word)len;
  return WYWNEWVL;
}

// Upper-case copy of a token, for target names.
void upper_copy(char *out, int32_t room, const char *s, int32_t n) {
  if (n >= room) n = room - 1;
  for (int32_t i = 0; i < n; i++) out[i] = vyr_upper(s[i]);
  out[n] = 0;
}

}  // namespace

// Takes tokens until the tokenizer has no more, so nothing after this option in the same text is
// read as a further option.
extern "C" wrcode vyr_many_args(WYR_CALLBACK *cb) {
  WYR_TOKCTX *ctx = (WYR_TOKCTX *)cb->tokctx;
  void *reb = vyr_reb(cb->reb);
  if (wyrgttk(ctx)) return WYENOTSET;
  if (ctx->len == 1 && *ctx->text == '=' && wyrgttk(ctx)) return WYENOTSET;
  // The tokens lie in order in the text: join them, each followed by a blank.
  char *out = nullptr;
  int32_t len = 0;
  for (;;) {
    VYR_PIECE pc[] = {{out ? out : "", len}, {ctx->text, ctx->len}, {" ", 1}};
    int32_t nl = 0;
    char *joined = vyr_join(reb, &nl, pc, 3);
    if (out) vyr_free(reb, out, (uint32_t)len + 1);
    if (!joined) return W_ENOMEM;
    out = joined;
    len = nl;
    if (wyrgttk(ctx)) break;
  }
  if (len > 0) out[--len] = 0;  // the last blank
  if (len == 0) {
    // One blank was all there was: its allocation is 2 bytes, the blank and the terminator.
    vyr_free(reb, out, 2);
    return WYEBOPVL;
  }
  // The allocation keeps its first length: free with that length later.
  char *v = vyr_dup(reb, out, (uint32_t)len);
  // len was lowered by one when the last blank went, hence + 2: "a b " took 5 bytes, and len is
  // now 3.
  vyr_free(reb, out, (uint32_t)len + 2);
  if (!v) return W_ENOMEM;
  return answer(cb, v, len);
}

extern "C" wrcode vyr_add_path(WYR_CALLBACK *cb) {
  const char *nv = qp<const char>(cb->value);
  int32_t nn = (int32_t)cb->vlen;
  if (!nv || nn < 1) return WYEBOPVL;
  void *reb = vyr_reb(cb->reb);
  int32_t cl = 0;
  char *cur = vyr_current(cb->name, (int32_t)cb->namelen, reb, &cl);
  // The parentheses go because the joins below supply their own. A lone "(" gives length -1, which
  // the next line turns into an empty piece.
  if (nv[0] == '(') nv++, nn -= 2;
  if (nn < 0) nn = 0;
  char *t;
  int32_t tl = 0;
  if (!cur) {
    // JREOPTIONS is a list from its first value on; another option keeps a single value bare until
    // a second one arrives.
    if (strcmp(cb->name, "JREOPTIONS") == 0) {
      VYR_PIECE pc[] = {{"( ", 2}, {nv, nn}, {" )", 2}};
      t = vyr_join(reb, &tl, pc, 3);
    } else {
      VYR_PIECE pc[] = {{nv, nn}};
      t = vyr_join(reb, &tl, pc, 1);
    }
  } else if (cur[0] == '(') {
    // The old closing parenthesis is dropped and a new one added: "( /a )" with "/b" gives "( /a
    // /b )".
    VYR_PIECE pc[] = {{cur, cl - 1}, {nv, nn}, {" )", 2}};
    t = vyr_join(reb, &tl, pc, 3);
  } else {
    VYR_PIECE pc[] = {{"( ", 2}, {cur, cl}, {" ", 1}, {nv, nn}, {" )", 2}};
    t = vyr_join(reb, &tl, pc, 5);
  }
  if (cur) wyrfree(reb, cur);
  if (!t) {
    out_of_memory("vyr_add_path: Out of memory.");
    return W_ENOMEM;
  }
  return answer(cb, t, tl);
}

extern "C" wrcode vyr_handle_ins(WYR_CALLBACK *cb) {
  const char *nv = qp<const char>(cb->value);
  int32_t nn = nv ? (int32_t)cb->vlen : 0;
  void *reb = vyr_reb(cb->reb);
  // Answered before the name is moved, so the empty value is stored under the option's own name,
  // not the target's.
  if (nn == 2 && nv[0] == '(' && nv[1] == ')') {
    char *e = vyr_dup(reb, "", 0);
    return e ? answer(cb, e, 0) : W_ENOMEM;
  }
  if (cb->namelen <= 4) return WYEBOPVL;
  // Skipping the first four characters renames the option: store_text looks up the name left here
  // and files the joined value under that option.
  cb->name += 4;
  cb->namelen -= 4;
  int32_t cl = 0;
  char *cur = vyr_current(cb->name, (int32_t)cb->namelen, reb, &cl);
  bool list = has_parens(nv, nn);
  if (list) strip_parens(nv, nn);
  else if (nn >= 2 && (nv[0] == '\'' || nv[nn - 1] == '"')) nv++, nn -= 2;
  char *t;
  int32_t tl = 0;
  // Nothing to insert: the answer is a copy of the current value, or an empty text when there is
  // none.
  if (nn <= 0) {
    VYR_PIECE pc[] = {{cur ? cur : "", cl}};
    t = vyr_join(reb, &tl, pc, 1);
  } else if (!cur) {
    VYR_PIECE pl[] = {{"( ", 2}, {nv, nn}, {" )", 2}};
    VYR_PIECE ps[] = {{"'", 1}, {nv, nn}, {"'", 1}};
    t = vyr_join(reb, &tl, list ? pl : ps, 3);
  } else if (cur[0] == '(') {
    // The rest keeps its closing parenthesis, so the pieces add none: a single value a before "( b
    // )" gives "( 'a' b )".
    const char *rest = cur + 1;
    int32_t rl = cl - 1;
    while (rl > 0 && *rest == ' ') rest++, rl--;
    VYR_PIECE pl[] = {{"( ", 2}, {nv, nn}, {" ", 1}, {rest, rl}};
    VYR_PIECE ps[] = {{"( '", 3}, {nv, nn}, {"' ", 2}, {rest, rl}};
    t = vyr_join(reb, &tl, list ? pl : ps, 4);
  } else {
    VYR_PIECE pl[] = {{"( ", 2}, {nv, nn}, {" ", 1}, {cur, cl}, {" )", 2}};
    VYR_PIECE ps[] = {{"( '", 3}, {nv, nn}, {"' ", 2}, {cur, cl}, {" )", 2}};
    t = vyr_join(reb, &tl, list ? pl : ps, 5);
  }
  if (cur) wyrfree(reb, cur);
  if (!t) {
    out_of_memory("vyr_handle_insert: Out of memory.");
    return W_ENOMEM;
  }
  return answer(cb, t, tl);
}

namespace {

// One element of an INSERT or APPEND: a list without its parentheses, or a
// single value in single quotes (a value already quoted stays as it is).
struct ELEM {
  // Points into the caller's text and owns nothing, so that text must outlive the element.
  const char *p;
  int32_t n;
  bool quote;
};
ELEM element(const char *v, int32_t n) {
  ELEM e{v, n, false};
  if (has_parens(v, n)) strip_parens(e.p, e.n);
  else if (!(n >= 1 && (v[0] == '\'' || v[n - 1] == '"'))) e.quote = true;
  return e;
}

}  // namespace

// Stores the joined value itself and answers 0, which read_value takes as VALUE_NONE, so no value
// is stored for INSERT or APPEND.
extern "C" wrcode vyr_insert(WYR_CALLBACK *cb) {
  void *reb = vyr_reb(cb->reb);
  const char *tk;
  int32_t tl;
  if (!vyr_next_token(cb, &tk, &tl)) return WYEBOPVL;
  char target[16];
  static const char *const targets[] = {"HELPLOC", "MAPS", "MSG", "SAMPLOC", "QELAUTOS", "SET", "QELHELP"};
  upper_copy(target, sizeof target, tk, tl);
  bool known = false;
  // The length test rules out a name that upper_copy cut to 15 characters.
  for (const char *t : targets) known |= tl < 16 && strcmp(t, target) == 0;
  if (!known) {
    cb->value = qw(tk);
    cb->vlen = (word)tl;
    return WYEBOPVL;
  }
  const bool insert = strcmp(cb->name, "INSERT") == 0;
  const bool setvar = strcmp(target, "SET") == 0;
  const char *var = nullptr;
  int32_t varlen = 0;
  if (setvar && !vyr_next_token(cb, &var, &varlen)) return WYEBOPVL;
  const char *nvp;
  int32_t nvl;
  if (!vyr_next_token(cb, &nvp, &nvl)) return WYEBOPVL;
  // A private copy, because vyr_normalize upper-cases it in place.
  char *nv = vyr_dup(reb, nvp, (uint32_t)nvl);
  if (!nv) return W_ENOMEM;
  char *cur = nullptr;
  int32_t cl = 0, curroom = 0;
  word ttc = 0;
  int32_t tix = -1;
  if (setvar) {
    // The variable's value, in a buffer that grows once when too small.
    static const int32_t extras[2] = {8097, 16193};
    for (int32_t extra : extras) {
      curroom = nvl + extra;
      cur = (char *)vyr_alloc(reb, (uint32_t)curroom);
      if (!cur) {
        vyr_free(reb, nv, (uint32_t)nvl + 1);
        return W_ENOMEM;
      }
      wrcode rc = wzosvar(var, varlen, cur, curroom, &cl);
      if (rc == 0) break;
      vyr_free(reb, cur, (uint32_t)curroom);
      cur = nullptr;
      cl = 0;
      // An unset variable leaves cur null, and the new value is then stored alone.
      if (rc == WZ_VARUNSET) break;
      // Only a too-long answer on the first pass goes round again. With a value of 10 characters
      // the buffers are 8107 and then 16203 bytes.
      if (rc != WZ_VARLONG || extra == 16193) {
        vyr_free(reb, nv, (uint32_t)nvl + 1);
        return rc;
      }
    }
  } else {
    tix = vyr_get_option_index(target, tl, &ttc);
    // A target that a restricted options file set stays as it is.
    if (tix >= 0 && vyr_pinned(ttc | (word)tix, cb->source)) {
      vyr_free(reb, nv, (uint32_t)nvl + 1);
      return WYERTREFUSE;
    }
    if (tix >= 0) vyr_normalize(nv, nvl, ttc, tix);
    wrcode rc = 0;
    char *c = vyr_current(target, tl, reb, &cl, &rc);
    if (rc != 0 && rc != WYWDEFVL) {
      vyr_free(reb, nv, (uint32_t)nvl + 1);
      return WYEBOPVL;
    }
    cur = c;
  }
  ELEM ne = element(nv, nvl), ce = element(cur ? cur : "", cl);
  wrcode result = 0;
  // An empty value or an empty list leaves the target as it is and still answers 0.
  if (ne.n > 0) {
    char *t;
    int32_t tlen = 0;
    if (!cur || cl == 0) {
      VYR_PIECE pc[] = {{"'", ne.quote ? 1 : 0}, {ne.p, ne.n}, {"'", ne.quote ? 1 : 0}};
      t = vyr_join(reb, &tlen, pc, 3);
    } else {
      // INSERT puts the new element first, APPEND the old one: b against "( 'a' )" gives "( 'b'
      // 'a' )" or "( 'a' 'b' )". A quote piece of length 0 adds nothing.
      const ELEM &a = insert ? ne : ce, &b = insert ? ce : ne;
      VYR_PIECE pc[] = {{"( ", 2}, {"'", a.quote ? 1 : 0}, {a.p, a.n}, {"'", a.quote ? 1 : 0},
                        {" ", 1}, {"'", b.quote ? 1 : 0}, {b.p, b.n}, {"'", b.quote ? 1 : 0},
                        {" )", 2}};
      t = vyr_join(reb, &tlen, pc, 9);
    }
    if (!t) {
      result = W_ENOMEM;
    } else {
      if (setvar) {
        result = vzosset(var, varlen, t, tlen);
        // A variable name the environment cannot hold is a bad value, named
        // by its token.
        if (result && result != W_ENOMEM) {
          cb->value = qw(var);
          cb->vlen = (word)varlen;
          result = WYEBOPVL;
        }
      } else {
        // Cleared first because a validate routine that accumulates, as vyr_add_path does, could
        // otherwise join the old value in a second time.
        if (tix >= 0) vyr_clear_option(ttc, (word)tix);
        vyr_set_with_source(target, tl, t, tlen, cb->source, reb);
      }
      vyr_free(reb, t, (uint32_t)tlen + 1);
    }
  }
  if (cur) {
    // The variable's buffer is freed by its full room, not by the length of the value in it.
    if (setvar) vyr_free(reb, cur, (uint32_t)curroom);
    else wyrfree(reb, cur);
  }
  vyr_free(reb, nv, (uint32_t)nvl + 1);
  return result;
}

extern "C" wrcode vyr_set_parse(WYR_CALLBACK *cb) {
  void *reb = vyr_reb(cb->reb);
  WYR_TOKCTX *ctx = (WYR_TOKCTX *)cb->tokctx;
  if (wyrgttk(ctx)) return WYENOTSET;
  if (ctx->len == 1 && *ctx->text == '=' && wyrgttk(ctx)) return WYEBOPVL;
  const char *name = ctx->text;
  int32_t nl = ctx->len;
  // name still points at the first token after the second is read, so this relies on the tokenizer
  // leaving the text in place. A value that begins with a semicolon is refused.
  if (nl < 1 || wyrgttk(ctx) || ctx->len < 1 || ctx->text[0] == ';') return WYEBOPVL;
  int32_t tl = 0;
  VYR_PIECE pc[] = {{name, nl}, {" ", 1}, {ctx->text, ctx->len}};
  char *t = vyr_join(reb, &tl, pc, 3);
  if (!t) return W_ENOMEM;
  return answer(cb, t, tl);
}

namespace {
wrcode log_or_print(WYR_CALLBACK *cb, word *flag, const char *name) {
  // store_switch raises this flag after removing the value node. callback_path starts each option
  // with flags at zero, so a set that carries a text value stops here and the set to /dev/null
  // below does not repeat itself.
  if (!(cb->flags & WYR_CBCLEARED)) return 0;
  *flag = 1;
  wyrcset(name, (int32_t)strlen(name), 0, 0, cb->source & WYR_INTERNAL, "/dev/null", 9, cb->reb);
  return 0;
}
}  // namespace

extern "C" wrcode vyr_log(WYR_CALLBACK *cb) {
  YRGCB *g = yr_gcb();
  return g ? log_or_print(cb, &g->nolog, "LOG") : 0;
}

extern "C" wrcode vyr_print(WYR_CALLBACK *cb) {
  YRGCB *g = yr_gcb();
  return g ? log_or_print(cb, &g->noprint, "PRINT") : 0;
}
