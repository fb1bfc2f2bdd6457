// wyrgttk: the tokenizer of option strings and configuration files.
//
// Tokens are separated by blanks, line feeds and tabs; "/*" opens a comment
// that ends after the next "*/", and "#" opens a comment to the end of the
// line at the start of the text or after a line feed. After a token, ';',
// the byte 0x01 or a '-' that is not followed by a digit starts the next
// option: the call answers WYWPCEOV and leaves that character for the next
// call. Quoted strings (a doubled quote stays part of them, a closing quote
// may be followed by X), groups in parentheses, ';' and '=' are tokens of
// their own.
#include "vyrtok.h"
#include "memory.h"

namespace {
inline bool white(char c) { return c == ' ' || c == '\n' || c == '\t'; }
}  // namespace

bool vyr_isdigit(char c) {
  const uint8_t *cls = v_global_gcb_anchor ? gcb_ptr<const uint8_t>(GCB_CLASS) : nullptr;
  // The session tables once the utilities have set them up.
  if (cls && (cls['0'] & 0x04)) return cls[(uint8_t)c] & 0x04;
  return c >= '0' && c <= '9';
}

char vyr_upper(char c) {
  const uint8_t *t = v_global_gcb_anchor ? gcb_ptr<const uint8_t>(GCB_UPCASE) : nullptr;
  if (t && t['a'] == 'A') return (char)t[(uint8_t)c];
  return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c;
}

wrcode vyr_tknext(WYR_TOKCTX *ctx, int32_t *unterm, int32_t *at) {
  WYR_SRCSTATE *st = ctx->src;
  char *p = st->pos, *end = st->end;
  auto finish = [&](char *pos, wrcode code) {
    st->pos = pos;
    ctx->text = pos;
    ctx->len = 0;
    st->last = code;
    return code;
  };
  auto unclosed = [&](int kind, char *from) {
    if (unterm) *unterm = kind;
    if (at) *at = (int32_t)(from - st->start);
    return finish(end, WYWPCEOT);
  };
  for (;;) {
    while (p < end && white(*p)) p++;
    if (p + 1 < end && p[0] == '/' && p[1] == '*') {
      // The search for the closing "*/" starts at the opening asterisk.
      char *q = p + 1;
      while (q + 1 < end && !(q[0] == '*' && q[1] == '/')) q++;
      if (q + 1 >= end) return unclosed(2, p);
      p = q + 2;
      continue;
    }
    if (p < end && *p == '#' &&
        (st->last == WYWNSPOP || (p > st->start && p[-1] == '\n'))) {
      while (p < end && *p != '\n') p++;
      continue;
    }
    break;
  }
  if (p >= end) return finish(end, WYWPCEOT);
  char c = *p;
  if (st->last == 0 && (c == ';' || c == 0x01 || (c == '-' && !(p + 1 < end && vyr_isdigit(p[1])))))
    return finish(p, WYWPCEOV);
  char *s = p, *q = p;
  if (c == '"' || c == '\'') {
    q = s + 1;
    if (q < end) {
      for (;;) {
        while (q < end && *q != c) q++;
        if (q >= end) return unclosed(1, s);
        if (q + 1 < end && q[1] == c) {
          q += 2;
          continue;
        }
        break;
      }
      q++;
      if (q < end && (*q == 'X' || *q == 'x')) q++;
    }
  } else if (c == '(') {
    int depth = 0;
    for (; q < end; q++) {
      if (white(*q)) *q = ' ';
      if (*q == '(') {
        depth++;
      } else if (*q == ')' && --depth == 0) {
        q++;
        break;
      }
    }
    // The group runs to the end of the text: the caller may want to know.
    if (depth > 0) {
      if (unterm) *unterm = 3;
      if (at) *at = (int32_t)(s - st->start);
    }
  } else if (c == ';') {
    if (s + 1 >= end) return finish(end, WYWPCEOT);
    q = s + 1;
  } else if (c == '=') {
    q = s + 1;
  } else {
    while (q < end && !white(*q) && *q != '=' && *q != ';' && !(q + 1 < end && q[0] == '/' && q[1] == '*'))
      q++;
  }
  st->pos = q;
  st->last = 0;
  ctx->text = s;
  ctx->len = (int32_t)(q - s);
  return 0;
}

extern "C" wrcode wyrgttk(WYR_TOKCTX *ctx) {
  if (!ctx) return WYWPCEOT;
  if (ctx->flags & WYR_TKFORWARD) {
    typedef wrcode (*tk_fn)(WYR_TOKCTX *);
    if (tk_fn f = yp_slot<tk_fn>(YP_STOKEN)) return f(ctx);
  }
  if (!ctx->src) return WYWPCEOT;
  return vyr_tknext(ctx, nullptr, nullptr);
}

extern "C" void wyr_tkinit(WYR_TOKCTX *ctx, WYR_SRCSTATE *src, char *text, int32_t len) {
  if (len < 0) len = 0;
  src->start = src->pos = text;
  src->end = text + len;
  src->last = (word)WYWNSPOP;
  ctx->text = text;
  ctx->len = 0;
  ctx->flags = WYR_TKPARSER;
  ctx->src = src;
}

extern "C" int32_t wyr_tkcheck(const char *text, int32_t len, int32_t *at) {
  // The check reads a work copy: groups in parentheses are normalised in place.
  WMPOOL *sp = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
  if (at) *at = 0;
  if (!text || len < 1 || !sp) return 0;
  char *copy = (char *)vmalloc_handler(sp, (uint32_t)len, 0);
  if (!copy) return 0;
  memcpy(copy, text, (size_t)len);
  WYR_TOKCTX ctx;
  WYR_SRCSTATE src;
  wyr_tkinit(&ctx, &src, copy, len);
  int32_t kind = 0;
  for (;;) {
    if (vyr_tknext(&ctx, &kind, at) == WYWPCEOT) break;
  }
  vmfree_handler(sp, copy, (uint32_t)len, 0);
  return kind;
}
