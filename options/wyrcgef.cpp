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

}  // namespace

extern "C" wrcode wyrcgef(const char *name, int32_t namelen, word u1, word u2, word flags,
                          char **buf, int32_t *len, word *source, void *reb) {
  typedef wrcode (*fwd_t)(const char *, int32_t, word, word, word, char **, int32_t *, word *,
                          void *);
  if (fwd_t f = (fwd_t)vyr_delegate(YP_SOPTCGEF, (void *)&wyrcgef))
    return f(name, namelen, u1, u2, flags, buf, len, source, reb);
  if (!buf || !len) return WYEBUFSM;
  reb = vyr_reb(reb);

  // Find the record; an unknown name beginning with "NO" answers for the
  // option without those two characters (its value, not its negation).
  const char *qname = name;
  int32_t qlen = namelen;
  if (qname && qlen > 0 && *qname == '$') qname++, qlen--;
  word tc = 0;
  const WYR_OPTION *rec = nullptr;
  int32_t ix = vyr_lookup(name, namelen, flags, &tc, &rec);
  if (ix < 0 && qname && starts_no(qname, qlen)) {
    ix = vyr_lookup(qname + 2, qlen - 2, 0, &tc, &rec);
    if (ix >= 0) qname += 2, qlen -= 2;
  }
  if (rec && (rec->flag1 & WYR_F1REFUSE)) {
    *len = 0;
    return WYERTREFUSE;
  }
  if (rec && (rec->flag1 & WYR_F1INERT)) {
    *len = 0;
    return 0;
  }
  if (!rec && !qname) {
    *len = 0;
    return WYEBOPNM;
  }
  const bool note = rec && (rec->flag1 & WYR_F1NOTE);
  const word indexform = rec ? (tc | (word)ix) : 0;
  wrcode rc = 0;
  WYR_DESC *d = vyr_desc();

  // Pass list: unknown names, core options and options handed on to the
  // main image. A known option is matched by its own name, so that an alias
  // finds its target's node. A node for the NO form of the option ("NO" and
  // the name, of this option or of no known one) answers it too.
  if (!rec || tc == WYR_CORE || (rec->flag3 & WYR_F3PASS)) {
    if (rec) qname = rec->name, qlen = (int32_t)rec->namelen;
    for (WYR_PNODE *p = d ? d->pass : nullptr; p; p = p->next) {
      bool exact = (int32_t)p->namelen == qlen && !memcmp(p->name, qname, (size_t)qlen);
      bool noform = !exact && (int32_t)p->namelen == qlen + 2 && p->name[0] == 'N' &&
                    p->name[1] == 'O' && !memcmp(p->name + 2, qname, (size_t)qlen) &&
                    (p->index == 0 || p->index == indexform);
      if (!exact && !noform) continue;
      bool expand = (flags & WYR_EXPAND) || (rec && (rec->flag3 & WYR_F3EXPAND));
      if (rec && (rec->type & WYR_KMASK) == WYR_KBOOL) {
        const char *t = noform ? "OFF" : "ON";
        rc = deliver(reb, flags, buf, len, t, noform ? 3 : 2, true);
      } else if (!p->value) {
        *len = 0;
        if (flags & WYR_GET_MEMORY) *buf = nullptr;
        rc = 0;
      } else {
        rc = deliver_expanded(reb, flags, expand, buf, len, p->value, (int32_t)p->vlen, true);
      }
      if (rc) return rc;
      if (source) *source = p->source;
      return note ? WYWRTNOTE : 0;
    }
    if (!rec) {
      *len = 0;
      return WYEBOPNM;
    }
  }

  // Set-value list, else the record's default.
  WYR_VNODE *n = vyr_find_value(indexform);
  word src;
  int64_t v = 0;
  const char *text = nullptr;
  int32_t tlen = 0;
  if (n) {
    src = n->id & WYR_SMASK;
    if ((rec->type & WYR_KMASK) == WYR_KTEXT) text = qp<const char>(n->value), tlen = (int32_t)n->vlen;
    else v = (int64_t)(((uint64_t)n->vlen << 32) | n->value);
    rc = 0;
  } else {
    if (flags & WYR_SET_ONLY) {
      *len = 0;
      return WYENOTSET;
    }
    src = WYR_SDEFAULT;
    if ((rec->type & WYR_KMASK) == WYR_KTEXT) {
      text = rec->deftext;
      tlen = text ? (int32_t)(uint32_t)rec->def : 0;
    } else {
      v = rec->def;
    }
    rc = WYWDEFVL;
  }
  char numtext[34];
  switch (rec->type & WYR_KMASK) {
    case WYR_KTEXT:
      break;
    case WYR_KBOOL:
      text = v ? "ON" : "OFF";
      tlen = v ? 2 : 3;
      break;
    case WYR_KINT:
    case WYR_KINT64:
      tlen = digits(rec, (rec->type & WYR_KMASK) == WYR_KINT ? (int64_t)(int32_t)v : v, numtext);
      text = numtext;
      break;
    default:
      vyr_fail(reb, 49, VYR_EXIT_OPTION);
  }
  if (source) *source = src;
  if (!text || tlen <= 0) {
    *len = 0;
    if (flags & WYR_GET_MEMORY) *buf = nullptr;
  } else {
    bool expand = (flags & WYR_EXPAND) || (rec->flag3 & WYR_F3EXPAND);
    wrcode drc = deliver_expanded(reb, flags, expand, buf, len, text, tlen, false);
    if (drc) return drc;
  }
  return note ? WYWRTNOTE : rc;
}
