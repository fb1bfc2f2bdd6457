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
  if (!c) vyr_fail(p.reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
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

// A later set of an option that a restricted options file set: its value
// node (vyr_pinned) or its pass node.
bool locked(PARSE &p, word form, bool pass) {
  if (!pass) return vyr_pinned(form, p.source);
  if (!hyr_locked || (p.source & WYR_SMASK) == WYR_SRESTRICT) return false;
  WYR_PNODE *n = find_pass(p, form);
  return n && (n->source & WYR_SMASK) == WYR_SRESTRICT;
}

// A pass node at the head of the pass list; a node of the same known option
// is replaced.
void add_pass(PARSE &p, const char *name, int32_t nlen, const char *value, int32_t vlen,
              const WYR_OPTION *rec, word form, word source) {
  WYR_PNODE *n = (WYR_PNODE *)vyr_alloc(p.reb, sizeof(WYR_PNODE));
  if (!n) vyr_fail(p.reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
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
  if (!n) vyr_fail(p.reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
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
[[noreturn]] void refuse_value(PARSE &p, wrcode rc, const WYR_OPTION *rec, const char *value,
                               const char *name, word range_hi) {
  if (rc == WYEBOPVX || rc == WYEBOPVL)
    vyr_fail(p.reb, VYR_MBADVALUE, VYR_EXIT_OPTION, shown(rec, value), name);
  if (rc == WYETOLNG) vyr_fail_n(p.reb, VYR_MTOOLONG, VYR_EXIT_OPTION, name, 32, 0);
  if (rc == WYEPAREN) vyr_fail(p.reb, VYR_MPARENS, VYR_EXIT_OPTION, name);
  if (rc == WYERANGE) vyr_fail_n(p.reb, VYR_MRANGE, VYR_EXIT_OPTION, name, 1, range_hi);
  if (rc == W_ENOMEM) vyr_fail(p.reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  vaterm(VYR_EXIT_OPTION);
}

// A 64-bit number in the callback record: low word in value, high in vlen.
void pack64(WYR_CALLBACK &cb, int64_t v) {
  cb.value = (word)(uint64_t)v;
  cb.vlen = (word)((uint64_t)v >> 32);
}
int64_t unpack64(const WYR_CALLBACK &cb, bool wide) {
  return wide ? (int64_t)(((uint64_t)cb.vlen << 32) | cb.value) : (int64_t)(int32_t)cb.value;
}

// The state of one option on the callback path.
struct OPTION {
  const WYR_OPTION *rec;
  WYR_CBSLOT *slot;
  word tc, ix;
  char *name;
  bool noform;
  WYR_CALLBACK cb;
  char *value;    // the value text, a copy in the run environment's pool
  int32_t vlen;
};

enum : int32_t { VALUE_READ = 0, VALUE_NONE = 1 };

// The value text of a text or integer option: the next token (one "="
// skipped), or what the option's parse routine reads. VALUE_NONE when the
// routine took what it needed and left no value; a refused run-time set
// (0x8000601F) is handed back.
wrcode read_value(PARSE &p, OPTION &o) {
  if (!o.slot || !o.slot->parse) {
    if (!value_token(p.ctx)) vyr_fail(p.reb, VYR_MNEEDARG, VYR_EXIT_OPTION, o.name);
    o.value = copy_text(p, p.ctx->text, p.ctx->len);
    o.vlen = p.ctx->len;
    return VALUE_READ;
  }
  WYR_TOKCTX peek;
  WYR_SRCSTATE src;
  if (!peek_token(p, &peek, &src) && peek.len == 1 && *peek.text == '=') take(p, peek, src);
  wrcode rc = o.slot->parse(&o.cb);
  if (rc == WYWNEWVL) {
    o.value = qp<char>(o.cb.value);
    o.vlen = (int32_t)o.cb.vlen;
    return VALUE_READ;
  }
  if (rc == 0) return VALUE_NONE;
  if (rc == WYERTREFUSE) return rc;
  if (rc == WYEBOPVX || rc == WYEBOPVL) {
    // The routine names the refused text by address and length.
    const char *bad = o.cb.value ? qp<char>(o.cb.value) : nullptr;
    vyr_fail(p.reb, VYR_MBADVALUE, VYR_EXIT_OPTION,
             shown(o.rec, bad ? copy_text(p, bad, (int32_t)o.cb.vlen) : nullptr), o.name);
  }
  if (rc == W_ENOMEM) vyr_fail(p.reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  vyr_fail(p.reb, VYR_MNEEDARG, VYR_EXIT_OPTION, o.name);
}

// A 32-bit or 64-bit integer option: converted, checked against its value
// list and range, validated, and stored.
void store_integer(PARSE &p, OPTION &o, bool wide) {
  const WYR_OPTION *rec = o.rec;
  int64_t v = 0;
  wrcode rc;
  if (!wide) {
    int32_t v32 = 0;
    rc = wyrst2l(o.value, o.vlen, &v32);
    v = v32;
  } else {
    rc = wyrst26(o.value, o.vlen, &v);
  }
  if (rc == WYWMINVL) v = rec->min;
  else if (rc == WYWMAXVL) v = rec->max;
  else if (rc) vyr_fail(p.reb, VYR_MBADVALUE, VYR_EXIT_OPTION, shown(rec, o.value), o.name);
  wrcode mark = 0;
  if (rec->type & WYR_TLIST) {
    bool found = false;
    for (word i = 0; i < rec->nvalues && !found; i++) {
      const word *e = (const word *)&rec->values[i];
      int64_t ev = wide ? (int64_t)(((uint64_t)e[1] << 32) | e[0]) : (int64_t)(int32_t)e[0];
      found = ev == v;
    }
    if (!found) mark = WYEBOPVX;
  }
  if ((rec->type & WYR_TRANGE) && (v < rec->min || (rec->min != rec->max && v > rec->max)))
    mark = WYEBOPVX;
  pack64(o.cb, v);
  if (o.slot && o.slot->validate) mark = o.slot->validate(&o.cb);
  if (mark == WYWNEWVL) {
    v = unpack64(o.cb, wide);
    mark = 0;
  }
  if (mark) refuse_value(p, mark, rec, o.value, o.name, 256);
  if (!wide) v = (int32_t)v;
  if (o.value) vyr_free(p.reb, o.value, (uint32_t)o.vlen + 1);
  o.value = nullptr;
  add_value(p, o.tc | o.ix, (word)(uint64_t)v, (word)((uint64_t)v >> 32));
  pack64(o.cb, v);
}

// A text option: quotes stripped and upper-cased as the record asks,
// checked against its length and value list, validated, and stored under
// the name the validate routine left (it may rename the option). A rename
// onto a value that a restricted options file set is refused.
wrcode store_text(PARSE &p, OPTION &o) {
  const WYR_OPTION *rec = o.rec;
  if ((rec->flag2 & WYR_F2STRIPQ) && o.vlen >= 2 && (o.value[0] == '"' || o.value[0] == '\'')) {
    // A copy of the exact length: the pool frees by the length it gave.
    char *c = copy_text(p, o.value + 1, o.vlen - 2);
    vyr_free(p.reb, o.value, (uint32_t)o.vlen + 1);
    o.value = c;
    o.vlen -= 2;
  }
  if (rec->flag2 & WYR_F2UPCASE) vyr_normalize(o.value, o.vlen, o.tc, -1);
  wrcode mark = 0;
  if (rec->maxlen > 0 && rec->maxlen < o.vlen) mark = WYEBOPVX;
  if (!mark && (rec->type & WYR_TLIST)) {
    bool found = false;
    for (word i = 0; i < rec->nvalues && !found; i++)
      found = (int32_t)rec->values[i].len == o.vlen &&
              same_nocase(o.value, o.vlen, rec->values[i].text);
    if (!found) mark = WYEBOPVX;
  }
  o.cb.value = qw(o.value);
  o.cb.vlen = (word)o.vlen;
  if (!mark && o.slot && o.slot->validate) {
    mark = o.slot->validate(&o.cb);
    if (mark == WYWNEWVL) {
      if (qp<char>(o.cb.value) != o.value) vyr_free(p.reb, o.value, (uint32_t)o.vlen + 1);
      o.value = qp<char>(o.cb.value);
      o.vlen = (int32_t)o.cb.vlen;
      mark = 0;
    }
  }
  if (mark) refuse_value(p, mark, rec, o.value, o.name, 32);
  word form = o.tc | o.ix;
  word tc2 = o.tc;
  int32_t ix2 = vyr_get_option_index(o.cb.name, (int32_t)o.cb.namelen, &tc2);
  if (ix2 >= 0 && tc2 != WYR_CORE) form = tc2 | (word)ix2;
  if (form != (o.tc | o.ix) && vyr_pinned(form, p.source)) {
    vyr_free(p.reb, o.value, (uint32_t)o.vlen + 1);
    return WYERTREFUSE;
  }
  add_value(p, form, qw(o.value), (word)o.vlen);
  return 0;
}

// A switch: 1, or 0 in the NO form or with a following OFF. An option that
// its NO form clears loses its value node first.
void store_switch(PARSE &p, OPTION &o) {
  const WYR_OPTION *rec = o.rec;
  int64_t v = o.noform ? 0 : 1;
  if (!o.noform) {
    WYR_TOKCTX peek;
    WYR_SRCSTATE src;
    if (!peek_token(p, &peek, &src)) {
      if (same_nocase(peek.text, peek.len, "ON")) take(p, peek, src);
      else if (same_nocase(peek.text, peek.len, "OFF")) take(p, peek, src), v = 0;
    }
  }
  if (rec->flag2 & WYR_F2NOCLEAR) {
    vyr_clear_option(o.tc, o.ix);
    o.cb.flags |= WYR_CBCLEARED;
  } else if (o.slot && o.slot->validate) {
    o.cb.value = (word)v;
    if (o.slot->validate(&o.cb) == WYWNEWVL) v = o.cb.value != 0;
  }
  // The NO form of an option that its NO form clears leaves no value.
  if (!(o.noform && (rec->flag2 & WYR_F2NOCLEAR) && (rec->type & WYR_KMASK) != WYR_KBOOL))
    add_value(p, o.tc | o.ix, (word)v, 0);
  o.cb.value = (word)v;
  o.cb.vlen = 0;
}

// The notify routine with the stored value. A positive answer is a warning
// or a note: the option stays set.
void notify(PARSE &p, OPTION &o) {
  if (!o.slot || !o.slot->notify) return;
  wrcode rc = o.slot->notify(&o.cb);
  if (rc == WYEBOPVX || rc == WYEBOPVL)
    vyr_fail(p.reb, VYR_MBADVALUE, VYR_EXIT_OPTION, shown(o.rec, qp<char>(o.cb.value)), o.name);
  if (rc == WYERANGE) vyr_fail_n(p.reb, VYR_MRANGE, VYR_EXIT_OPTION, o.name, 1, 32);
  if (rc == WYEBOPNX || rc == WYEBOPNM)
    vyr_fail(p.reb, VYR_MBADNAME, VYR_EXIT_OPTION, o.name);
  if (rc < 0) vaterm((int)rc);
}

// One known option on the callback path: its value read by its kind,
// checked, stored and notified. 0x8000601F when the set would change a
// value that a restricted options file set.
wrcode callback_path(PARSE &p, const WYR_OPTION *rec, word tc, word ix, char *name, bool noform) {
  OPTION o{rec, slot_of(p, tc, ix), tc, ix, name, noform, {}, nullptr, 0};
  o.cb.reb = p.reb;
  o.cb.name = name;
  o.cb.namelen = rec->namelen;
  o.cb.tokctx = p.ctx;
  o.cb.source = p.source;
  o.cb.rec = rec;
  word kind = noform ? (word)WYR_KBOOL : (word)(rec->type & WYR_KMASK);
  if (kind == WYR_KTEXT || kind == WYR_KINT || kind == WYR_KINT64) {
    wrcode rc = read_value(p, o);
    if (rc == VALUE_NONE) return 0;
    if (rc) return rc;
  }
  switch (kind) {
    case WYR_KINT: store_integer(p, o, false); break;
    case WYR_KINT64: store_integer(p, o, true); break;
    case WYR_KTEXT:
      if (wrcode rc = store_text(p, o)) return rc;
      break;
    case WYR_KBOOL: store_switch(p, o); break;
    default: vyr_fail(p.reb, VYR_MUNKNOWN, VYR_EXIT_OPTION);
  }
  notify(p, o);
  return 0;
}

}  // namespace

extern "C" wrcode vyr_parse_string(char *text, int32_t len, word source, void *reb) {
  if (!text || len < 1) return 0;
  PARSE p{vyr_reb(reb), source, yr_gcb(), vyr_desc(), nullptr};
  if (!p.g || !p.d) return WYEBOPNM;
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
    if (rc == WYWPCEOT) break;
    if (rc == WYWPCEOV) continue;
    one_read = true;
    p.g->prefix = '-';
    if (ctx.len > 256) {
      char cut[256];
      memcpy(cut, ctx.text, 255);
      cut[255] = 0;
      vyr_fail(p.reb, VYR_MBADNAME, VYR_EXIT_OPTION, cut);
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
      vyr_fail(p.reb, VYR_MBADNAME, VYR_EXIT_OPTION, name);
    }
    // Only a set at run time: the options variable and the restricted files
    // share the run-time bit, and must not lose the rest of their text here.
    if (srcbyte == WYR_SRUNTIME) {
      if (rec->flag1 & WYR_F1REFUSE) return WYERTREFUSE;
      if (rec->flag1 & WYR_F1INERT) return 0;
    }
    last = rec;
    char own[264];
    memcpy(own, rec->name, rec->namelen + 1);
    word form = tc | (word)ix;
    const bool pass = tc == WYR_CORE || (rec->flag3 & WYR_F3PASS);
    if (locked(p, form, pass)) return WYERTREFUSE;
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
        if (!value_token(&ctx)) vyr_fail(p.reb, VYR_MNEEDARG, VYR_EXIT_OPTION, own);
        add_pass(p, rec->name, (int32_t)rec->namelen, ctx.text, ctx.len, rec, form, source);
      }
      continue;
    }
    if (wrcode rc = callback_path(p, rec, tc, (word)ix, own, noform)) return rc;
  }
  if (srcbyte == WYR_SRUNTIME && last && (last->flag1 & WYR_F1NOTE)) return WYWRTNOTE;
  return 0;
}
