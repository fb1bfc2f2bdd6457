/* QELXKERN's library statements and its WORK library (qxlib.c). */
#ifndef QX_LIB_H
#define QX_LIB_H
#include "image.h"
/* Runs the statement when verb is one of the family's and answers 1, else 0. */
int qx_lib(const char *verb, char *rest);
/* Print-vector slot 38: the libref finder in front of the slot's routine. */
int qx_lib_fill(word *vec);
/* Assigns WORK at the program's start; resets it at its end under WORKTERM. */
void qx_lib_start(void);
void qx_lib_end(void);
#endif
