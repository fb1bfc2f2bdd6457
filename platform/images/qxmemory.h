/* QELXKERN's memory statements and display layer (qxmemory.c). */
#ifndef QX_MEMORY_H
#define QX_MEMORY_H
#include "image.h"

/* The statements mem and display; 0 for another verb. */
int qx_memory(const char *verb, char *rest);
/* Session fill: the display request block in slot 25 once the display task runs. */
int qx_memory_fill(word *vec);
#endif
