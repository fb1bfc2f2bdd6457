// vyr_parse_string: turns an option string into registry entries.
//
// For every option the parser finds the record, reads the value the way the
// record's kind asks (through the tokenizer, or through the option's parse
// routine), checks it (value list, range, maximum length), runs the
// validate routine, stores the value in the set-value list, and runs the
// notify routine. Core options and options handed to the main image go to
// the pass list without callbacks. Tokens that name no option go to the host
// hook, which may take them (a bare word names the program file); otherwise
// they too are handed on to the main image.
//
// A refused value ends the process with its start-up message and exit code
// 17 (10 when memory runs out). A positive answer of a notify routine is a
// warning or note and the parse goes on. Once configuration has finished, an
// option that a restricted options file set cannot be changed: such a set
// answers 0x8000601F and leaves the value. A run-time set reads only its one
// option.
#include "vyrint.h"
#include "vyrtok.h"
#include "supervisor.h"

namespace {

bool same_nocase(const char *a, int32_t alen, const char *b) {
  int32_t i = 0;
  for (; i < alen && b[i]; i++)
    if (vyr_upper(a[i]) != vyr_upper(b[i])) return false;
  return i == alen && !b[i];
}

struct PARSE {
  void *reb;
  word source;
  YRGCB *g;
  WYR_DESC *d;
  WYR_TOKCTX *ctx;
};

// The value token of an option: the next token, one "=" token skipped.
bool value_token(WYR_TOKCTX *ctx) {
  if (wyrgttk(ctx)) return false;
  if (ctx->len == 1 && *ctx->text == '=' && wyrgttk(ctx)) return false;
  return true;
}

// Looks at the next token without taking it: 0 and the token in *peek.
wrcode peek_token(PARSE &p, WYR_TOKCTX *peek, WYR_SRCSTATE *src) {
  *src = *p.ctx->src;
  *peek = *p.ctx;
  peek->src = src;
  return wyrgttk(peek);
}
void take(PARSE &p, const WYR_TOKCTX &peek, const WYR_SRCSTATE &src) {
  *p.ctx->src = src;
  p.ctx->text = peek.text;
  p.ctx->len = peek.len;
}

char *copy_text(PARSE &p, const char *s, int32_t len) {
  char *c = vyr_dup(p.reb, s, (uint32_t)len);
  if (!c) vyr_fail(p.reb, 1, VYR_EXIT_NOMEM);
  return c;
}

// The value as a message shows it: secrets never appear in the clear.
const char *shown(const WYR_OPTION *rec, const char *value) {
  if (rec && (rec->flag2 & WYR_F2SECRET)) return "xxxxxxxx";
  return value ? value : "";
}

WYR_PNODE *find_pass(PARSE &p, word form) {
  for (WYR_PNODE *n = p.d->pass; n; n = n->next)
    if (n->index == form) return n;
  return nullptr;
}

// A later set of an option that a restricted options file set.
bool locked(PARSE &p, word form, bool pass) {
  if (!hyr_locked || (p.source & WYR_SMASK) == WYR_SRESTRICT) return false;
  if (pass) {
    WYR_PNODE *n = find_pass(p, form);
    return n && (n->source & WYR_SMASK) == WYR_SRESTRICT;
  }
  WYR_VNODE *n = vyr_find_value(form);
  return n && (n->id & WYR_SMASK) == WYR_SRESTRICT;
}

// A pass node at the head of the pass list; a node of the same known option
// is replaced.
void add_pass(PARSE &p, const char *name, int32_t nlen, const char *value, int32_t vlen,
              const WYR_OPTION *rec, word form, word source) {
  WYR_PNODE *n = (WYR_PNODE *)vyr_alloc(p.reb, sizeof(WYR_PNODE));
  if (!n) vyr_fail(p.reb, 1, VYR_EXIT_NOMEM);
  memset(n, 0, sizeof *n);
  n->name = copy_text(p, name, nlen);
  n->namelen = (word)nlen;
  if (value) {
    n->value = copy_text(p, value, vlen);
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
void add_value(PARSE &p, word form, word value, word vlen) {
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
  WYR_CBSLOT **slots = tc == WYR_HOST ? p.g->hostslots : tc == WYR_SUPV ? p.g->supvslots : nullptr;
  word n = tc == WYR_HOST ? p.g->nhost : p.g->nsupv;
  return slots && ix < n ? slots[ix] : nullptr;
}

// Messages of a refused value, by the answer that refused it.
void refuse_value(PARSE &p, wrcode rc, const WYR_OPTION *rec, const char *value, const char *name,
                  word range_hi) {
  if (rc == (wrcode)WYEBOPVX || rc == (wrcode)WYEBOPVL)
    vyr_fail(p.reb, 44, VYR_EXIT_OPTION, shown(rec, value), name);
  if (rc == (wrcode)WYETOLNG) vyr_fail_n(p.reb, 45, VYR_EXIT_OPTION, name, 32, 0);
  if (rc == (wrcode)WYEPAREN) vyr_fail(p.reb, 46, VYR_EXIT_OPTION, name);
  if (rc == (wrcode)WYERANGE) vyr_fail_n(p.reb, 47, VYR_EXIT_OPTION, name, 1, range_hi);
  if (rc == (wrcode)W_ENOMEM) vyr_fail(p.reb, 1, VYR_EXIT_NOMEM);
  vaterm(VYR_EXIT_OPTION);
}

// One known option on the callback path.
void callback_path(PARSE &p, const WYR_OPTION *rec, word tc, word ix, char *name, bool noform) {
  WYR_CBSLOT *slot = slot_of(p, tc, ix);
  WYR_CALLBACK cb{};
  cb.reb = p.reb;
  cb.name = name;
  cb.namelen = rec->namelen;
  cb.tokctx = p.ctx;
  cb.source = p.source;
  cb.rec = rec;
  word kind = noform ? (word)WYR_KBOOL : (word)(rec->type & WYR_KMASK);
  word form = tc | ix;
  char *value = nullptr;
  int32_t vlen = 0;
  if (kind == WYR_KTEXT || kind == WYR_KINT || kind == WYR_KINT64) {
    if (slot && slot->parse) {
      WYR_TOKCTX peek;
      WYR_SRCSTATE src;
      if (!peek_token(p, &peek, &src) && peek.len == 1 && *peek.text == '=') take(p, peek, src);
      wrcode rc = slot->parse(&cb);
      if (rc == (wrcode)WYWNEWVL) {
        value = qp<char>(cb.value);
        vlen = (int32_t)cb.vlen;
      } else if (rc == 0) {
        return;  // the routine took what it needed and left no value
      } else if (rc == (wrcode)WYEBOPVX || rc == (wrcode)WYEBOPVL) {
        // The routine names the refused text by address and length.
        const char *bad = cb.value ? qp<char>(cb.value) : nullptr;
        vyr_fail(p.reb, 44, VYR_EXIT_OPTION,
                 shown(rec, bad ? copy_text(p, bad, (int32_t)cb.vlen) : nullptr), name);
      } else if (rc == (wrcode)W_ENOMEM) {
        vyr_fail(p.reb, 1, VYR_EXIT_NOMEM);
      } else {
        vyr_fail(p.reb, 42, VYR_EXIT_OPTION, name);
      }
    } else {
      if (!value_token(p.ctx)) vyr_fail(p.reb, 42, VYR_EXIT_OPTION, name);
      value = copy_text(p, p.ctx->text, p.ctx->len);
      vlen = p.ctx->len;
    }
  }
  wrcode mark = 0;
  if (kind == WYR_KINT || kind == WYR_KINT64) {
    int64_t v = 0;
    wrcode rc;
    if (kind == WYR_KINT) {
      int32_t v32 = 0;
      rc = wyrst2l(value, vlen, &v32);
      v = v32;
    } else {
      rc = wyrst26(value, vlen, &v);
    }
    if (rc == (wrcode)WYWMINVL) v = rec->min;
    else if (rc == (wrcode)WYWMAXVL) v = rec->max;
    else if (rc) vyr_fail(p.reb, 44, VYR_EXIT_OPTION, shown(rec, value), name);
    if (rec->type & WYR_TLIST) {
      bool found = false;
      for (word i = 0; i < rec->nvalues && !found; i++) {
        const word *e = (const word *)&rec->values[i];
        int64_t ev = kind == WYR_KINT ? (int64_t)(int32_t)e[0]
                                      : (int64_t)(((uint64_t)e[1] << 32) | e[0]);
        found = ev == v;
      }
      if (!found) mark = (wrcode)WYEBOPVX;
    }
    if ((rec->type & WYR_TRANGE) && (v < rec->min || (rec->min != rec->max && v > rec->max)))
      mark = (wrcode)WYEBOPVX;
    cb.value = (word)(uint64_t)v;
    cb.vlen = (word)((uint64_t)v >> 32);
    if (slot && slot->validate) mark = slot->validate(&cb);
    if (mark == (wrcode)WYWNEWVL) {
      v = kind == WYR_KINT ? (int64_t)(int32_t)cb.value
                           : (int64_t)(((uint64_t)cb.vlen << 32) | cb.value);
      mark = 0;
    }
    if (mark) refuse_value(p, mark, rec, value, name, 256);
    if (kind == WYR_KINT) v = (int32_t)v;
    if (value) vyr_free(p.reb, value, (uint32_t)vlen + 1);
    add_value(p, form, (word)(uint64_t)v, (word)((uint64_t)v >> 32));
    cb.value = (word)(uint64_t)v;
    cb.vlen = (word)((uint64_t)v >> 32);
  } else if (kind == WYR_KTEXT) {
    if ((rec->flag2 & WYR_F2STRIPQ) && vlen >= 2 && (value[0] == '"' || value[0] == '\'')) {
      // A copy of the exact length: the pool frees by the length it gave.
      char *c = copy_text(p, value + 1, vlen - 2);
      vyr_free(p.reb, value, (uint32_t)vlen + 1);
      value = c;
      vlen -= 2;
    }
    if (rec->flag2 & WYR_F2UPCASE) vyr_normalize(value, vlen, tc, -1);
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
    if (mark) refuse_value(p, mark, rec, value, name, 32);
    // A validate routine may rename the option: store under the name it left.
    word tc2 = tc;
    int32_t ix2 = vyr_get_option_index(cb.name, (int32_t)cb.namelen, &tc2);
    if (ix2 >= 0 && tc2 != WYR_CORE) form = tc2 | (word)ix2;
    add_value(p, form, qw(value), (word)vlen);
  } else if (kind == WYR_KBOOL) {
    int64_t v = noform ? 0 : 1;
    if (!noform) {
      WYR_TOKCTX peek;
      WYR_SRCSTATE src;
      if (!peek_token(p, &peek, &src)) {
        if (same_nocase(peek.text, peek.len, "ON")) take(p, peek, src);
        else if (same_nocase(peek.text, peek.len, "OFF")) take(p, peek, src), v = 0;
      }
    }
    if (rec->flag2 & WYR_F2NOCLEAR) {
      vyr_clear_option(tc, ix);
      cb.flags |= WYR_CBCLEARED;
    } else if (slot && slot->validate) {
      cb.value = (word)v;
      if (slot->validate(&cb) == (wrcode)WYWNEWVL) v = cb.value != 0;
    }
    // The NO form of an option that its NO form clears leaves no value.
    if (!(noform && (rec->flag2 & WYR_F2NOCLEAR) && (rec->type & WYR_KMASK) != WYR_KBOOL))
      add_value(p, form, (word)v, 0);
    cb.value = (word)v;
    cb.vlen = 0;
  } else {
    vyr_fail(p.reb, 49, VYR_EXIT_OPTION);
  }
  if (slot && slot->notify) {
    wrcode rc = slot->notify(&cb);
    if (rc == (wrcode)WYEBOPVX || rc == (wrcode)WYEBOPVL)
      vyr_fail(p.reb, 44, VYR_EXIT_OPTION, shown(rec, qp<char>(cb.value)), name);
    if (rc == (wrcode)WYERANGE) vyr_fail_n(p.reb, 47, VYR_EXIT_OPTION, name, 1, 32);
    if (rc == (wrcode)WYEBOPNX || rc == (wrcode)WYEBOPNM) vyr_fail(p.reb, 43, VYR_EXIT_OPTION, name);
    // A positive answer is a warning or a note: the option stays set.
    if ((int32_t)rc < 0) vaterm((int)rc);
  }
}

}  // namespace

extern "C" wrcode vyr_parse_string(char *text, int32_t len, word source, void *reb) {
  if (!text || len < 1) return 0;
  PARSE p{vyr_reb(reb), source, yr_gcb(), vyr_desc(), nullptr};
  if (!p.g || !p.d) return (wrcode)WYEBOPNM;
  WYR_TOKCTX ctx;
  WYR_SRCSTATE src;
  wyr_tkinit(&ctx, &src, text, len);
  p.ctx = &ctx;
  const bool runtime = source & (WYR_SRUNTIME | WYR_SINTERNAL);
  const WYR_OPTION *last = nullptr;
  // A run-time set names one option: what its value text holds after that
  // option is never read as further options. (A restricted file's source
  // shares the run-time bit but is a whole text.)
  const word srcbyte = source & WYR_SMASK;
  const bool single = srcbyte == WYR_SRUNTIME || srcbyte == WYR_SINTERNAL;
  bool one_read = false;
  for (;;) {
    if (single && one_read) break;
    wrcode rc = wyrgttk(&ctx);
    if (rc == (wrcode)WYWPCEOT) break;
    if (rc == (wrcode)WYWPCEOV) continue;
    one_read = true;
    p.g->prefix = '-';
    if (ctx.len > 256) {
      char cut[256];
      memcpy(cut, ctx.text, 255);
      cut[255] = 0;
      vyr_fail(p.reb, 43, VYR_EXIT_OPTION, cut);
    }
    char name[264];
    int32_t nlen = ctx.len;
    for (int32_t i = 0; i < nlen; i++) name[i] = vyr_upper(ctx.text[i]);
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
      // The token as written, marks included, goes to the host hook.
      char *tok = copy_text(p, ctx.text, ctx.len);
      int32_t took = hyr_unknown_option(tok, ctx.len, &ctx, source, p.reb);
      vyr_free(p.reb, tok, (uint32_t)ctx.len + 1);
      if (took == 0) continue;
      const char *v = nullptr;
      int32_t vl = 0;
      WYR_TOKCTX peek;
      WYR_SRCSTATE ps;
      if (!peek_token(p, &peek, &ps) && peek.len == 1 && *peek.text == '=') {
        take(p, peek, ps);
        if (!peek_token(p, &peek, &ps)) {
          take(p, peek, ps);
          v = ctx.text;
          vl = ctx.len;
        }
      }
      // The value keeps its case; the name is the upper-case one without marks.
      add_pass(p, n, nlen, v, vl, nullptr, 0, WYR_SCONFIG);
      continue;
    }
    if (noform && (rec->type & WYR_KMASK) != WYR_KBOOL && !(rec->flag2 & WYR_F2NOCLEAR)) {
      memcpy(name, ctx.text, (size_t)ctx.len);
      name[ctx.len] = 0;
      vyr_fail(p.reb, 43, VYR_EXIT_OPTION, name);
    }
    // Only a set at run time: the options variable and the restricted files
    // share the run-time bit, and must not lose the rest of their text here.
    if (srcbyte == WYR_SRUNTIME) {
      if (rec->flag1 & WYR_F1REFUSE) return (wrcode)WYERTREFUSE;
      if (rec->flag1 & WYR_F1INERT) return 0;
    }
    last = rec;
    char own[264];
    memcpy(own, rec->name, rec->namelen + 1);
    word form = tc | (word)ix;
    const bool pass = tc == WYR_CORE || (rec->flag3 & WYR_F3PASS);
    if (locked(p, form, pass)) return (wrcode)WYERTREFUSE;
    if (pass) {
      if (noform && tc == WYR_SUPV && same_nocase(rec->name, (int32_t)rec->namelen, "AUTOEXEC"))
        p.g->noautoexec = 1;
      bool boolean = (rec->type & WYR_KMASK) == WYR_KBOOL;
      if (boolean && !noform) {
        // A following ON or OFF belongs to a switch on this path too.
        WYR_TOKCTX peek;
        WYR_SRCSTATE ps;
        if (!peek_token(p, &peek, &ps)) {
          if (same_nocase(peek.text, peek.len, "ON")) take(p, peek, ps);
          else if (same_nocase(peek.text, peek.len, "OFF")) take(p, peek, ps), noform = true;
        }
      }
      if (boolean || noform) {
        char nn[272];
        int32_t l = 0;
        if (noform) nn[l++] = 'N', nn[l++] = 'O';
        memcpy(nn + l, rec->name, rec->namelen);
        l += (int32_t)rec->namelen;
        add_pass(p, nn, l, nullptr, 0, rec, form, source);
      } else {
        if (!value_token(&ctx)) vyr_fail(p.reb, 42, VYR_EXIT_OPTION, own);
        add_pass(p, rec->name, (int32_t)rec->namelen, ctx.text, ctx.len, rec, form, source);
      }
      continue;
    }
    callback_path(p, rec, tc, (word)ix, own, noform);
  }
  if (srcbyte == WYR_SRUNTIME && last && (last->flag1 & WYR_F1NOTE)) return (wrcode)WYWRTNOTE;
  return 0;
}
