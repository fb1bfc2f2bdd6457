/* Where QELXKERN's fileref statements read the filerefs of a run
   environment (word offsets); a unit test checks them against the
   system's own layouts. */
#ifndef QX_FREFLAYOUT_H
#define QX_FREFLAYOUT_H
enum {
  QX_REB_PARENT = 2,   /* the parent run environment */
  QX_REB_ANCHOR = 37,  /* resource key 6: the external I/O task anchor */
  QX_ANC_FREFS = 0,    /* its fileref list */
  QX_FR_NEXT = 0, QX_FR_NAME = 2, QX_FR_PHYS = 4, QX_FR_PHYSLEN = 5, QX_FR_DEVID = 6,
  QX_FR_EFFDEV = 7, QX_FR_REB = 8, QX_FR_OPENS = 10, QX_FR_BAG = 13, QX_FR_PATHS = 14, QX_FR_FLAGS = 15,
  QX_PL_COUNT = 0, QX_PL_PATHS = 1, QX_PL_LENGTHS = 2,
  /* host bag (bytes): LRECL, RECFM, flags, terminator, disposition words */
  QX_BAG_LRECL = 296
};
#endif
