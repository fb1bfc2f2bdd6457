/* QELXKERN's statements of host processes (qxproc.c). */
#ifndef QX_PROC_H
#define QX_PROC_H
#include "image.h"
/* Runs the statement when it is one of the family; 1 when it was. */
int qx_proc(const char *verb, char *rest);
/* The session layer's symbol slots 11 (scope) and 16 (set a symbol), once a
   statement of the family asked for them. */
int qx_proc_fill(word *vec);
#endif
