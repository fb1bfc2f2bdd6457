/* The number statements of QELXKERN (inf, cv, rv). */
#ifndef QEL_QELXNUM_H
#define QEL_QELXNUM_H
/* Runs the statement when verb is one of them and answers 1, else 0. */
int qx_num_statement(const char *verb, char *rest);
/* Writes one log line, formatted as printf does (QELXKERN's own writer). */
void logf_line(const char *format, ...) __attribute__((format(printf, 1, 2)));
#endif
