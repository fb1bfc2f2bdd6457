/* QELXKERN's session layer (qxsession.c). */
#ifndef QX_SESSION_H
#define QX_SESSION_H
#include "image.h"

/* Copies the print vector, runs the families' fill routines and installs
   the copy when one filled a slot. Answers wysxrtn's code, 0 when nothing
   was installed. */
int qx_session_install(void);
/* For a family that starts its layer while the program runs: runs the fill
   routines again and installs the session, or, when it is installed,
   writes the slots they changed into the print vector. */
int qx_session_refill(void);
/* Gives the session's routines back, when installed. */
void qx_session_remove(void);
int qx_session_active(void);
#endif
