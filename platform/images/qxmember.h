/* QELXKERN's member statements (qxmember.c). */
#ifndef QX_MEMBER_H
#define QX_MEMBER_H
/* Runs the statement when verb is one of the family's and answers 1, else 0. */
int qx_member(const char *verb, char *rest);
#endif
