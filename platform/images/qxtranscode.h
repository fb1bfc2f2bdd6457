/* The transcoding statements of QELXKERN and its catalog and registry
   session slots (qxtranscode.c). */
#ifndef QX_TRANSCODE_H
#define QX_TRANSCODE_H
#include "image.h"
/* Runs the statement when verb is one of them and answers 1, else 0. */
int qx_transcode(const char *verb, char *rest);
/* Fills print-vector slots 6, 7, 9, 11 when the directory "trantab" exists
   and 51 to 54 when "registry.txt" does; 1 when it filled one. */
int qx_transcode_fill(word *vec);
#endif
