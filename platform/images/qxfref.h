/* The fileref statements of QELXKERN (assign, deassign, exists, exists2,
   frefs, fenv). */
#ifndef QEL_QXFREF_H
#define QEL_QXFREF_H
/* Runs the statement when verb is one of them and answers 1, else 0. */
int qx_fref(const char *verb, char *rest);
/* Ends what the statements left: the child environments they made. */
void qx_fref_end(void);
/* The file environment the statements work in. */
void *qx_fref_env(void);
#endif
