// Text building for the option callbacks: pieces joined into one
// NUL-terminated text in a run environment's pool.
#pragma once
#include "vyrint.h"

struct VYR_PIECE {
  const char *p;
  int32_t n;  // -1: zero-terminated
};
// Joins the pieces into a new text (null when memory runs out); *len gets
// its length. The text is freed with vyr_free(reb, text, len + 1).
char *vyr_join(void *reb, int32_t *len, const VYR_PIECE *pieces, int count);
// The current value of an option as a new text (null and length 0 when it
// has none); freed with wyrfree.
char *vyr_current(const char *name, int32_t nlen, void *reb, int32_t *len, wrcode *rc = nullptr);
// Text from the token context's next token as a new copy, or null.
bool vyr_next_token(WYR_CALLBACK *cb, const char **text, int32_t *len, wrcode *rc = nullptr);
// Parses "-NAME value" with a source: the set that a callback makes on
// behalf of its option keeps the source of the parse it came from.
wrcode vyr_set_with_source(const char *name, int32_t nlen, const char *value, int32_t vlen,
                           word source, void *reb);
// A value that would not survive re-parsing as one token (blanks, quotes,
// ';', '=', comment marks) is enclosed in double quotes, inner double quotes
// doubled. Returns a new text in the pool of reb, or null.
char *vyr_quote_value(void *reb, const char *value, int32_t vlen, int32_t *outlen);
