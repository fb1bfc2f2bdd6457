/* QELXKERN's core statements and its token services (qxcore.c). */
#ifndef QX_CORE_H
#define QX_CORE_H
#include "image.h"

/* Runs the statement when it is one of the family's; 1 when it was. */
int qx_core(const char *verb, char *rest);
/* Fills print-vector slots 1 to 4 with the token services; returns 1. */
int qx_core_fill(word *vec);
#endif
