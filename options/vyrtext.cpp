// Text building for the option callbacks.
#include "vyrtext.h"

// Sizes the pieces in one pass and copies them in a second with the same length rule, so the texts
// must not change in between. Pieces {"-", 1} and {"ab", -1} give a total of 3 and a request for 4
// bytes.
char *vyr_join(void *reb, int32_t *len, const VYR_PIECE *pieces, int count) {
  int32_t total = 0;
  for (int i = 0; i < count; i++) total += pieces[i].n < 0 ? (int32_t)strlen(pieces[i].p) : pieces[i].n;
  char *t = (char *)vyr_alloc(reb, (uint32_t)total + 1);
  if (!t) return nullptr;
  int32_t at = 0;
  for (int i = 0; i < count; i++) {
    int32_t n = pieces[i].n < 0 ? (int32_t)strlen(pieces[i].p) : pieces[i].n;
    if (n) memcpy(t + at, pieces[i].p, (size_t)n);
    at += n;
  }
  t[at] = 0;
  *len = at;
  return t;
}

char *vyr_current(const char *name, int32_t nlen, void *reb, int32_t *len, wrcode *rcp) {
  char *v = nullptr;
  *len = 0;
  wrcode rc = wyrcget(name, nlen, 0, 0, WYR_GET_MEMORY, &v, len, reb);
  if (rcp) *rcp = rc;
  // WYWDEFVL still counts as having a value; the caller sees that code through rcp.
  if ((rc != 0 && rc != WYWDEFVL) || *len <= 0) {
    if (v) wyrfree(reb, v);
    *len = 0;
    return nullptr;
  }
  return v;
}

// On success the text is the context's own pointer, not a copy; on a nonzero code text and len
// stay unset.
bool vyr_next_token(WYR_CALLBACK *cb, const char **text, int32_t *len, wrcode *rcp) {
  WYR_TOKCTX *ctx = (WYR_TOKCTX *)cb->tokctx;
  wrcode rc = wyrgttk(ctx);
  if (rcp) *rcp = rc;
  if (rc) return false;
  *text = ctx->text;
  *len = ctx->len;
  return true;
}

wrcode vyr_set_with_source(const char *name, int32_t nlen, const char *value, int32_t vlen,
                           word source, void *reb) {
  reb = vyr_reb(reb);
  int32_t len = 0;
  // The name carries its option mark: a parse of a file or the command line
  // looks up only marked names.
  VYR_PIECE pc[] = {{"-", 1}, {name, nlen}, {" ", 1}, {value, vlen}};
  // Without a value only the mark and the name are joined, leaving no trailing blank.
  char *s = vyr_join(reb, &len, pc, vlen > 0 ? 4 : 2);
  if (!s) vyr_fail(reb, VYR_MNOMEM, VYR_EXIT_NOMEM);
  wrcode rc = vyr_parse_string(s, len, source, reb);
  vyr_free(reb, s, (uint32_t)len + 1);
  return rc;
}

char *vyr_quote_value(void *reb, const char *value, int32_t vlen, int32_t *outlen) {
  bool need = vlen == 0;
  int32_t quotes = 0;
  for (int32_t i = 0; i < vlen; i++) {
    char c = value[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == ';' || c == '=' || c == '\'' || c == '#' ||
        (c == '/' && i + 1 < vlen && value[i + 1] == '*') || (c == '-' && i == 0) ||
        (c == '(' && i == 0))
      need = true;
    if (c == '"') need = true, quotes++;
  }
  if (!need) return vyr_dup(reb, value, (uint32_t)(*outlen = vlen));
  // The 3 covers the enclosing quotes and the terminator: a"b needs 3 + 1 + 3 = 7 bytes and gives
  // *outlen 6.
  char *t = (char *)vyr_alloc(reb, (uint32_t)(vlen + quotes + 3));
  if (!t) return nullptr;
  int32_t at = 0;
  t[at++] = '"';
  for (int32_t i = 0; i < vlen; i++) {
    if (value[i] == '"') t[at++] = '"';
    t[at++] = value[i];
  }
  t[at++] = '"';
  t[at] = 0;
  *outlen = at;
  return t;
}
