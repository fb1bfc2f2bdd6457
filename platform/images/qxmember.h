/* QELXKERN's member statements (qxmember.c). */
#ifndef QX_MEMBER_H
#define QX_MEMBER_H
/* Runs the statement when verb is one of the family's and answers 1, else 0. */
int qx_member(const char *verb, char *rest);
/* The libref descriptor (its first 20 bytes: libref, owner, library, flags)
   of the assigned libref LIBREF (8 characters, blank padded), or null. */
const void *qx_member_libref(const char libref[8]);
#endif
