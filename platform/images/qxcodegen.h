/* The code-generator statement of QELXKERN (qxcodegen.c). */
#ifndef QX_CODEGEN_H
#define QX_CODEGEN_H
/* Runs the statement when verb is one and answers 1, else 0. */
int qx_codegen(const char *verb, char *rest);
#endif
