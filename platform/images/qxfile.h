/* QELXKERN's external file statements (qxfile.c). */
#ifndef QX_FILE_H
#define QX_FILE_H
/* Runs the statement when verb is one of the family's and answers 1, else 0. */
int qx_file(const char *verb, char *rest);
#endif
