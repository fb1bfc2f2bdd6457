/* The code-generator statement of QELXKERN (qxcodegen.c). */
#ifndef QX_CODEGEN_H
#define QX_CODEGEN_H
/* Runs the statement when verb is one and answers 1, else 0. */
int qx_codegen(const char *verb, char *rest);
/* The folder of the program file (qelxkern.c): a relative FILE is taken
   from there. */
const char *qx_program_dir(void);
#endif
