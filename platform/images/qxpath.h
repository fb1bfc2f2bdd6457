/* The host path statements of QELXKERN (qxpath.c). */
#ifndef QX_PATH_H
#define QX_PATH_H
/* Runs the statement when verb is one of them and answers 1, else 0. */
int qx_path(const char *verb, char *rest);
#endif
