// The tokenizer's core, shared by wyrgttk and the checks of whole texts.
#pragma once
#include "options.h"

// Reads the next token of the context. When a quoted string or a comment is
// not closed, *unterm receives 1 (quote) or 2 (comment) and *at the offset of
// its start from the text's start; a group in parentheses that is not closed
// is still returned as a token, and gives 3; both may be null.
wrcode vyr_tknext(WYR_TOKCTX *ctx, int32_t *unterm, int32_t *at);
// Session character class: digit.
bool vyr_isdigit(char c);
char vyr_upper(char c);
