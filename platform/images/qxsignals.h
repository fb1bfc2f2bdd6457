/* QELXKERN's statements of task signals, timers, descriptor waits and
   split reads (qxsignals.c). */
#ifndef QX_SIGNALS_H
#define QX_SIGNALS_H
/* Runs the statement when it is one of the family; 0 when it is not. */
int qx_signals(const char *verb, char *rest);
/* One statement of the program, as the program file runs it (qelxkern.c). */
int qx_statement(char *stmt);
#endif
