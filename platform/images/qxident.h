/* The journal, return-code list, identity and password statements of
   QELXKERN (qxident.c). */
#ifndef QX_IDENT_H
#define QX_IDENT_H
/* Runs the statement when verb is one of them and answers 1, else 0. */
int qx_ident(const char *verb, char *rest);
#endif
