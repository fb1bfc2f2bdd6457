/* QELXKERN's statements of message queues, task queues, task messages and
   run loops (qxmsgq.c). */
#ifndef QX_MSGQ_H
#define QX_MSGQ_H
#include "image.h"
/* Runs the statement when it is one of the family; 0 when it is not. */
int qx_msgq(const char *verb, char *rest);
/* The session layer's slot 50, once a program waits for the notice. */
int qx_msgq_fill(word *vec);
#endif
