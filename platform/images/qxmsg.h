/* The message statements of QELXKERN (msg). */
#ifndef QEL_QXMSG_H
#define QEL_QXMSG_H
/* Runs the statement when verb is one of them and answers 1, else 0. */
int qx_msg(const char *verb, char *rest);
#endif
