/* QELXKERN's statements of operating-system signals and faults (qxossig.c). */
#ifndef QX_OSSIG_H
#define QX_OSSIG_H
/* Runs the statement when it is one of the family; 1 when it was. */
int qx_ossig(const char *verb, char *rest);
/* The session layer's fill of slots 25 (attention ECB) and 50 (the kernel
   message queue's open), once a "session" statement asked for them. */
int qx_ossig_fill(word *vec);
#endif
