/* The memory-file and mark/release-stack statements of QELXKERN (qxmfile.c). */
#ifndef QX_MFILE_H
#define QX_MFILE_H
#include "image.h"
/* Runs the statement when verb is one of them and answers 1, else 0. */
int qx_mfile(const char *verb, char *rest);
/* The session layer's fill: the library hook of print-vector slot 38. */
int qx_mfile_fill(word *vec);
#endif
