// wyrcgef: the value of an option as text, with its setting source.
#include "vyrint.h"
#include "util.h"

namespace {

// Hands text to the caller: a new copy under WYR_GET_MEMORY, else into the
// caller's buffer, which must have room for the text and one byte more; the
// NUL is copied only when withnul is set.
wrcode deliver(void *reb, word flags, char **buf, int32_t *len, const char *text, int32_t tlen,
               bool withnul) {
  if (flags & WYR_GET_MEMORY) {
    char *c = vyr_dup(reb, text, (uint32_t)tlen);
    if (!c) {
      *len = 0;
      return W_ENOMEM;
    }
    *buf = c;
    *len = tlen;
    return 0;
  }
  if (!*buf || *len < tlen + 1) {
    *len = 0;
    return WYEBUFSM;
  }
  memcpy(*buf, text, (size_t)tlen + (withnul ? 1 : 0));
  *len = tlen;
  return 0;
}

// Delivers text, expanded first when asked.
wrcode deliver_expanded(void *reb, word flags, bool expand, char **buf, int32_t *len,
                        const char *text, int32_t tlen, bool withnul) {
  if (!expand) return deliver(reb, flags, buf, len, text, tlen, withnul);
  char *x = nullptr;
  int32_t xlen = 0;
  wrcode rc = hz_expand_env(text, tlen, &x, &xlen);
  if (rc) {
    *len = 0;
    return rc;
  }
  rc = deliver(reb, flags, buf, len, x, xlen, withnul);
  hz_expand_env_free(x);
  return rc;
}

// The decimal text of a number, leading blanks removed.
int32_t digits(const WYR_OPTION *r, int64_t v, char *out) {
  char field[33];
  if ((r->type & WYR_KMASK) == WYR_KINT) wzclchr((int32_t)v, field, 32);
  else wzcmchr(v, field, 32);
  int32_t i = 0;
  while (i < 32 && field[i] == ' ') i++;
  int32_t n = 32 - i;
  memcpy(out, field + i, (size_t)n);
  out[n] = 0;
  return n;
}

bool starts_no(const char *s, int32_t len) { return len > 2 && s[0] == 'N' && s[1] == 'O'; }

// What a query asks for: the name as asked (without '$', and without "NO"
// when only the rest names an option), its record and index form.
struct QUERY {
  void *reb;
  word flags;
  char **buf;
  int32_t *len;
  word *source;
  const char *qname;
  int32_t qlen;
  const WYR_OPTION *rec;
  word tc;
  int32_t ix;
};

// Finds the record; an unknown name beginning with "NO" answers for the
// option without those two characters (its value, not its negation).
void find_record(QUERY &q, const char *name, int32_t namelen) {
  q.qname = name;
  q.qlen = namelen;
  if (q.qname && q.qlen > 0 && *q.qname == '$') q.qname++, q.qlen--;
  q.ix = vyr_lookup(name, namelen, q.flags, &q.tc, &q.rec);
  if (q.ix < 0 && q.qname && starts_no(q.qname, q.qlen)) {
    q.ix = vyr_lookup(q.qname + 2, q.qlen - 2, 0, &q.tc, &q.rec);
    if (q.ix >= 0) q.qname += 2, q.qlen -= 2;
  }
}

bool wants_expansion(const QUERY &q) {
  return (q.flags & WYR_EXPAND) || (q.rec && (q.rec->flag3 & WYR_F3EXPAND));
}

// No value to hand over: length 0, and no text under WYR_GET_MEMORY.
void no_text(QUERY &q) {
  *q.len = 0;
  if (q.flags & WYR_GET_MEMORY) *q.buf = nullptr;
}

// Pass list: unknown names, core options and options handed on to the main
// image. A known option is matched by its own name, so that an alias finds
// its target's node. A node for the NO form of the option ("NO" and the
// name, of this option or of no known one) answers it too. true with *rc
// when a node answered.
bool from_pass_list(QUERY &q, wrcode *rc) {
  WYR_DESC *d = vyr_desc();
  const word indexform = q.rec ? (q.tc | (word)q.ix) : 0;
  const char *qname = q.rec ? q.rec->name : q.qname;
  int32_t qlen = q.rec ? (int32_t)q.rec->namelen : q.qlen;
  for (WYR_PNODE *p = d ? d->pass : nullptr; p; p = p->next) {
    bool exact = (int32_t)p->namelen == qlen && !memcmp(p->name, qname, (size_t)qlen);
    bool noform = !exact && (int32_t)p->namelen == qlen + 2 && p->name[0] == 'N' &&
                  p->name[1] == 'O' && !memcmp(p->name + 2, qname, (size_t)qlen) &&
                  (p->index == 0 || p->index == indexform);
    if (!exact && !noform) continue;
    if (q.rec && (q.rec->type & WYR_KMASK) == WYR_KBOOL) {
      *rc = deliver(q.reb, q.flags, q.buf, q.len, noform ? "OFF" : "ON", noform ? 3 : 2, true);
    } else if (!p->value) {
      no_text(q);
      *rc = 0;
    } else {
      *rc = deliver_expanded(q.reb, q.flags, wants_expansion(q), q.buf, q.len, p->value,
                             (int32_t)p->vlen, true);
    }
    if (*rc == 0 && q.source) *q.source = p->source;
    return true;
  }
  return false;
}

// Set-value list, else the record's default (WYWDEFVL), as text: numbers
// in decimal, switches as ON or OFF.
wrcode from_value_list(QUERY &q) {
  const WYR_OPTION *rec = q.rec;
  const word kind = rec->type & WYR_KMASK;
  WYR_VNODE *n = vyr_find_value(q.tc | (word)q.ix);
  word src;
  int64_t v = 0;
  const char *text = nullptr;
  int32_t tlen = 0;
  wrcode rc = 0;
  if (n) {
    src = n->id & WYR_SMASK;
    if (kind == WYR_KTEXT) text = qp<const char>(n->value), tlen = (int32_t)n->vlen;
    else v = (int64_t)(((uint64_t)n->vlen << 32) | n->value);
  } else {
    if (q.flags & WYR_SET_ONLY) {
      *q.len = 0;
      return WYENOTSET;
    }
    src = WYR_SDEFAULT;
    if (kind == WYR_KTEXT) {
      text = rec->deftext;
      tlen = text ? (int32_t)(uint32_t)rec->def : 0;
    } else {
      v = rec->def;
    }
    rc = WYWDEFVL;
  }
  char numtext[34];
  switch (kind) {
    case WYR_KTEXT:
      break;
    case WYR_KBOOL:
      text = v ? "ON" : "OFF";
      tlen = v ? 2 : 3;
      break;
    case WYR_KINT:
    case WYR_KINT64:
      tlen = digits(rec, kind == WYR_KINT ? (int64_t)(int32_t)v : v, numtext);
      text = numtext;
      break;
    default:
      vyr_fail(q.reb, VYR_MUNKNOWN, VYR_EXIT_OPTION);
  }
  if (q.source) *q.source = src;
  if (!text || tlen <= 0) {
    no_text(q);
    return rc;
  }
  wrcode drc = deliver_expanded(q.reb, q.flags, wants_expansion(q), q.buf, q.len, text, tlen, false);
  return drc ? drc : rc;
}

}  // namespace

extern "C" wrcode wyrcgef(const char *name, int32_t namelen, word u1, word u2, word flags,
                          char **buf, int32_t *len, word *source, void *reb) {
  typedef wrcode (*fwd_t)(const char *, int32_t, word, word, word, char **, int32_t *, word *,
                          void *);
  if (fwd_t f = (fwd_t)vyr_delegate(YP_SOPTCGEF, (void *)&wyrcgef))
    return f(name, namelen, u1, u2, flags, buf, len, source, reb);
  if (!buf || !len) return WYEBUFSM;
  QUERY q{vyr_reb(reb), flags, buf, len, source, nullptr, 0, nullptr, 0, -1};
  find_record(q, name, namelen);
  const WYR_OPTION *rec = q.rec;
  if (rec && (rec->flag1 & (WYR_F1REFUSE | WYR_F1INERT))) {
    *len = 0;
    return (rec->flag1 & WYR_F1REFUSE) ? WYERTREFUSE : 0;
  }
  if (!rec && !q.qname) {
    *len = 0;
    return WYEBOPNM;
  }
  const bool note = rec && (rec->flag1 & WYR_F1NOTE);
  if (!rec || q.tc == WYR_CORE || (rec->flag3 & WYR_F3PASS)) {
    wrcode rc = 0;
    if (from_pass_list(q, &rc)) return rc ? rc : note ? WYWRTNOTE : 0;
    if (!rec) {
      *len = 0;
      return WYEBOPNM;
    }
  }
  wrcode rc = from_value_list(q);
  if (rc < 0) return rc;
  return note ? WYWRTNOTE : rc;
}
