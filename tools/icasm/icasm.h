/* The ICODE assembler: turns a small text into ICODE records and a bindparm
   with its lists, data areas and address requests, for tests, benchmarks and
   the stand-in main image. It calls no service of the system: the caller
   writes the records into a record-mode memory file and names that file in
   bindparm word 258. */
#ifndef QEL_ICASM_H
#define QEL_ICASM_H
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A name the text may use for an external address or a routine. */
struct ic_symbol {
  const char *name;
  uint32_t value;
};

enum { IC_MAXREQ = 64 };

struct ic_stream {
  uint32_t bindparm[268];
  uint32_t *records; /* six words a record */
  uint32_t nrec;
  /* Address requests: the declaration's name and the cell that receives its
     run-time address. */
  int nreq;
  char reqname[IC_MAXREQ][32];
  uint32_t reqaddr[IC_MAXREQ];
  char error[160];
  void *mem; /* everything else, freed by ic_free */
};

/* Assembles text (lines, "#" comments). Returns 0, or -1 with the error
   text and line in out->error. */
int ic_assemble(const char *text, const struct ic_symbol *syms, int nsyms, struct ic_stream *out);
void ic_free(struct ic_stream *s);

#ifdef __cplusplus
}
#endif
#endif
