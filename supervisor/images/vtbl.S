/* vtbl: the host vector, module 1, host-dependent services images call by
   slot number. Unnamed slots hold 0; a named slot holds its service's
   address, or "unavailable NAME" for a service this system does not
   provide (vislot.inc): a routine that answers the unsupported-service
   code with a console note. */
#include "vislot.inc"
        .data
        .align  4
        .globl  vtbl
        .type   vtbl, @object
vtbl:
        .long   0, 0, 0                 /* header words, cleared at export */
        .long   0                       /* slot 0 is always empty */
        .long   vaterm                  /* 1 */
        .long   0                       /* 2 */
        .long   0                       /* 3 */
        .long   0                       /* 4 */
        .long   0                       /* 5 */
        .long   0                       /* 6 */
        .long   0                       /* 7 */
        .long   0                       /* 8 */
        .long   0                       /* 9 */
        .long   0                       /* 10 */
        .long   0                       /* 11 */
        .long   hiidb2f                 /* 12 */
        .long   hiidb2h                 /* 13 */
        .long   hipath                  /* 14 */
        .long   0                       /* 15 */
        .long   0                       /* 16 */
        unavailable vmsnap              /* 17 */
        .long   0                       /* 18 */
        .long   0                       /* 19 */
        .long   0                       /* 20 */
        .long   0                       /* 21 */
        .long   vtrcset                 /* 22 */
        .long   vttrcbk                 /* 23 */
        .long   0                       /* 24 */
        .long   0                       /* 25 */
        .long   hx_disk_access          /* 26 */
        .long   0                       /* 27 */
        .long   0                       /* 28 */
        .long   0                       /* 29 */
        .long   0                       /* 30 */
        .long   0                       /* 31 */
        .long   0                       /* 32 */
        unavailable varecmp             /* 33 */
        unavailable vareexe             /* 34 */
        unavailable varefre             /* 35 */
        .long   vvztrbk                 /* 36 */
        .long   hvverfy                 /* 37 */
        unavailable vuwbdm              /* 38 */
        .long   hx_expand_path          /* 39 */
        .long   vcgtwrk                 /* 40 */
        .long   hx_split_path           /* 41 */
        .long   vtfdclr                 /* 42 */
        .long   vartcor                 /* 43 */
        .long   varthst                 /* 44 */
        .long   hyrmode                 /* 45 */
        .long   hx_expand_path_free     /* 46 */
        .long   hz_expand_env           /* 47 */
        .long   hz_expand_env_free      /* 48 */
        .long   vzosset                 /* 49 */
        .long   hx_build_path           /* 50 */
        .long   htsvini                 /* 51 */
        .long   htsvrun                 /* 52 */
        .long   htsvtrm                 /* 53 */
        .size   vtbl, .-vtbl
        .if     (. - vtbl) != 4 * (3 + 54)
        .error  "vtbl must hold its three header words and slots 0 to 53"
        .endif
        .section .note.GNU-stack,"",@progbits
