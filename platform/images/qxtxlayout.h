/* Where the stand-in transcoding image finds what it reads of the system's
   transcoding block (GCB word 33) and of a translation handle; a unit test
   checks these against the system's own layouts. */
#ifndef QX_TXLAYOUT_H
#define QX_TXLAYOUT_H
enum {
  QX_GCB_TXGCB = 33,
  QX_TX_EINFO = 45800,    /* the block's copy of the encoding table */
  QX_TX_CACHESIZE = 109892, /* 15 once the block is set up */
  QX_TX_LOADS = 109896,     /* catalog loads */
  QX_TX_LOOKUPS = 109900,   /* cache look-ups */
  QX_TX_EURO = 1104         /* the euro character */
};
enum {
  QX_ER_SIZE = 308, QX_ER_WIDTH = 8, QX_ER_SUBST = 20, QX_ER_ATTR = 24, QX_ER_SHORT = 32, QX_ER_LONG = 44,
  QX_ER_LONGLEN = 60, QX_ER_IANA = 176, QX_ER_IANALEN = 208, QX_NENC = 208
};
/* Handle: routine, flags, substitution, length, from, to (words 0-5). */
struct qx_hdl { word routine; int32_t flags, subst, length, from, to; };
#endif
