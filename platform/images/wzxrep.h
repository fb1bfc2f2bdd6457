/* The data-representation services of the stand-in utilities image QELWZX
   (module 2), under names of their own (wzr_devq serves wzxdevq, and so on).
   A representation of this image is 24 bytes:
     0  form, 1
     1  byte order: 1 little-endian, 2 big-endian
     2  character set of texts: 1 ASCII, 2 EBCDIC (code page 037)
     3  alignment of an 8-byte float
     4  floating-point format: 1 IEEE 754
     7  size of an integer, 4
     9-12 "QELR"
   the rest zero. All-zero or all-blank bytes stand for "not given" and are
   taken as this machine's. */
#ifndef QEL_WZXREP_H
#define QEL_WZXREP_H
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
enum { WZX_REPLEN = 24, WZX_LITTLE = 1, WZX_BIG = 2, WZX_ASCII = 1, WZX_EBCDIC = 2 };
/* A representation of this image's form with the given order and set. */
void wzx_make_rep(uint8_t *rep, int order, int charset);
int wzr_devq(void *rep, int arg);                                      /* slot 2 */
int wzr_open(uint32_t *req);                                           /* slot 3 */
int wzr_exec(uint32_t *req);                                           /* slot 4 */
int wzr_clos(uint32_t *req);                                           /* slot 5 */
int wzr_inqt(const uint8_t *rep, uint32_t type, int32_t *size, int32_t *align); /* slot 6 */
int wzr_rdif(const uint8_t *a, const uint8_t *b, const uint8_t *mask); /* slot 10 */
int wzr_ncap(const uint8_t *rep, int a, int b);                        /* slot 11 */
int wzr_v829(const uint8_t *early, const uint8_t *rep, int a, int b);  /* slot 12 */
int wzr_v928(const uint8_t *rep, uint8_t *early, int a, int b);        /* slot 13 */
#ifdef __cplusplus
}
#endif
#endif
