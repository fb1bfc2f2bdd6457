/* QELXKERN's file option bag statements (qxbag.c). */
#ifndef QX_BAG_H
#define QX_BAG_H
/* Runs the statement when verb is one of the family's and answers 1, else 0. */
int qx_bag(const char *verb, char *rest);
#endif
