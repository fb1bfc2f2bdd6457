/* The stand-in images' view of the system: the image information record and
   the module entries they return from mcn_main, and the calls into the
   system through the vectors of GCB word 0. Images link nothing of the
   executable; everything goes through the GCB they are handed. */
#ifndef QEL_IMAGE_H
#define QEL_IMAGE_H
#include <stdint.h>
#include <string.h>

typedef uint32_t word;

struct qi_mod {
  word w0, w1, w2;
  char name[8];          /* lower case, blank padded */
  word flags;            /* 0x20 unloadable */
  int (*entry)(word a, word b);
  word apptype;          /* 1 CAP, 2 ENG, 3 PROC, 4 CAPUS */
  word w8, w9;
  word cntlc;
};

struct qi_info {
  char marker[24];       /* "QEL_Image_Information=" */
  uint32_t magic;        /* 0xB0BDEBED */
  uint32_t flags;        /* 8: the module list is present */
  char version[6];
  char release[18];
  char date[28];
  struct qi_mod **modules;
  uint32_t zero[2];
};
_Static_assert(sizeof(struct qi_info) == 96, "the record is 96 bytes");
_Static_assert(sizeof(struct qi_mod) == 44, "a module entry is 11 words");

#define QI_MAGIC 0xB0BDEBEDu
#define QI_MODLIST 8u

/* A record with the given flags and module list. */
#define QI_INFO(var, magic, flags, mods) \
  static struct qi_info var = {"QEL_Image_Information=", (magic), (flags), "9.4", "V9 M4 stand-in", \
                               __DATE__, (mods), {0, 0}}

/* GCB words the images read. */
enum { QI_GCB_VECTORS = 0, QI_GCB_TSSVEC = 1, QI_GCB_WTSELF = 4, QI_GCB_PRINTV = 11,
       QI_GCB_VAGC = 37 };

/* Set by mcn_main: the GCB and this image's descriptor. */
extern word *qi_gcb;
extern void *qi_pidb;

/* Slot k of module m's vector. */
static inline word qi_slot(int m, int k) {
  word *vec = (word *)(uintptr_t)qi_gcb[QI_GCB_VECTORS];
  return ((word *)(uintptr_t)vec[m])[k];
}
#define QI_SVC(type, k) ((type)(uintptr_t)qi_slot(0, (k)))

/* Print-vector slot 0: format to the log. */
typedef int32_t (*qi_log_fn)(const char *format, ...);
#define qi_log(...) (((qi_log_fn)(uintptr_t)((word *)(uintptr_t)qi_gcb[QI_GCB_PRINTV])[0])(__VA_ARGS__))

/* Exports this image's vector of module m (supervisor vector slot 71). */
static inline int qi_export(int m, word *vector) {
  return QI_SVC(int (*)(int, word *, void *), 71)(m, vector, qi_pidb);
}

/* mcn_main of an image whose record is info. */
#define QI_MAIN(info) \
  word *qi_gcb; \
  void *qi_pidb; \
  __attribute__((visibility("default"))) struct qi_info *mcn_main(word *gcb, void *pidb) { \
    qi_gcb = gcb; \
    qi_pidb = pidb; \
    return &(info); \
  }
#endif
