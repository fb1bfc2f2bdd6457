/* QELXKERN's core statements and its token services (qxcore.c). */
#ifndef QX_CORE_H
#define QX_CORE_H
#include "image.h"

/* Runs the statement when it is one of the family's; 1 when it was. */
int qx_core(const char *verb, char *rest);
/* Fills print-vector slots 1 to 4 with the token services; returns 1. */
int qx_core_fill(word *vec);

/* Option words: a token context over text, whether it is at its end, the
   consumption of n tokens, and the current token's text. */
/* The next blank-separated word of *p, cut off in place (the text is
   written over), and *p moved past it; NULL at the end. */
char *qx_word(char **p);
void *qx_core_tokens(const char *text);
int qx_core_at_end(void *ctx);
void qx_core_consume(void *ctx, int n);
const char *qx_core_current(void *ctx, int *len);
/* The current token's position, and a return to a position. */
int qx_core_mark(void *ctx);
void qx_core_seek(void *ctx, int pos);
#endif
