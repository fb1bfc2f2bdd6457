/* QELXKERN's core statements and its token services (qxcore.c). */
#ifndef QX_CORE_H
#define QX_CORE_H
#include "image.h"

/* Runs the statement when it is one of the family's; 1 when it was. */
int qx_core(const char *verb, char *rest);
/* Fills print-vector slots 1 to 4 with the token services; returns 1. */
int qx_core_fill(word *vec);
/* A token context over text (slots 1 to 4 read it), valid until the next call. */
void *qx_core_tokens(const char *text);
#endif
