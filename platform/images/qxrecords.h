/* QELXKERN's record statements (read, write, note, point, flush, copy) on
   the files that the open statement opened. */
#ifndef QEL_QXRECORDS_H
#define QEL_QXRECORDS_H
/* Runs the statement when verb is one of them and answers 1, else 0. */
int qx_records(const char *verb, char *rest);
/* The FCB of the open file NAME (by fileref), or null: qxfile.c. */
void *qx_file_handle(const char *name);
#endif
