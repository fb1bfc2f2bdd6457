/* QELXKERN's session layer. At the start of the kernel task QELXKERN copies
   the print vector, lets each statement family fill the slots it answers
   (token services, request blocks, notices, NLS entries...) and, when one
   was filled, installs the copy as the session's vector (wysxrtn 13). At
   the end of the program it gives the routines back (wysxrtn -13), so that
   no slot points into the image once it stops running statements.

   A family adds its fill routine to the table below; the routine writes
   the slots it answers into vec and returns 1 when it filled one. A family
   whose slots are wanted only by some programs fills them and returns 0;
   its statements call qx_session_require, which installs the session then
   (with every family's slots) when none was installed at the start. A
   family that starts its layer while the program runs calls
   qx_session_refill. */
#include "image.h"
#include "qxsession.h"
#include "qxmfile.h"
#include "qxtranscode.h"
#include "qxcore.h"
#include "qxossig.h"
#include "qxmemory.h"
#include "qxmsgq.h"
#include "qxproc.h"
#include "qxlib.h"

enum { S_WYSXRTN = 276, QX_PV_SLOTS = 58 };

static word session_vec[QX_PV_SLOTS];
static word before_vec[QX_PV_SLOTS]; /* the print vector before the fills */
static int installed;

/* The families' fill routines, in the order they run. */
static int (*const fills[])(word *vec) = {
    qx_mfile_fill,
    qx_lib_fill, /* after qx_mfile_fill: it keeps slot 38's routine behind its own */
    qx_transcode_fill,
    qx_core_fill,
    qx_ossig_fill,
    qx_memory_fill,
    qx_msgq_fill,
    qx_proc_fill,
    0,
};

static int install(int force) {
  word *pv = (word *)(uintptr_t)qi_gcb[QI_GCB_PRINTV];
  if (!pv) return 0;
  for (int s = 0; s < QX_PV_SLOTS; s++) session_vec[s] = before_vec[s] = pv[s];
  int any = force;
  for (int i = 0; fills[i]; i++) any |= fills[i](session_vec);
  if (!any) return 0;
  int rc = QI_SVC(int (*)(int32_t, const word *), S_WYSXRTN)(13, session_vec);
  installed = rc == 0;
  return rc;
}

int qx_session_install(void) { return install(0); }

int qx_session_require(void) { return installed ? 0 : install(1); }

int qx_session_refill(void) {
  word *pv = (word *)(uintptr_t)qi_gcb[QI_GCB_PRINTV];
  if (!pv) return 0;
  word before[QX_PV_SLOTS];
  if (!installed)
    for (int s = 0; s < QX_PV_SLOTS; s++) session_vec[s] = before_vec[s] = pv[s];
  for (int s = 0; s < QX_PV_SLOTS; s++) before[s] = session_vec[s];
  int any = 0;
  for (int i = 0; fills[i]; i++) any |= fills[i](session_vec);
  if (!any) return 0;
  if (installed) {
    for (int s = 0; s < QX_PV_SLOTS; s++)
      if (session_vec[s] != before[s]) pv[s] = session_vec[s];
    return 0;
  }
  int rc = QI_SVC(int (*)(int32_t, const word *), S_WYSXRTN)(13, session_vec);
  installed = rc == 0;
  return rc;
}

void qx_session_remove(void) {
  if (!installed) return;
  installed = 0;
  /* The slots the fills set go back to what they held before, where the
     print vector still holds the session's value. */
  word *pv = (word *)(uintptr_t)qi_gcb[QI_GCB_PRINTV];
  for (int s = 0; pv && s < QX_PV_SLOTS; s++)
    if (session_vec[s] != before_vec[s] && pv[s] == session_vec[s]) pv[s] = before_vec[s];
  QI_SVC(int (*)(int32_t, const word *), S_WYSXRTN)(-13, 0);
}

int qx_session_active(void) { return installed; }
