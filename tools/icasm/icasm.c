/* The ICODE assembler. One statement a line:

     area NAME KIND SIZE            a data area: KIND int, dbl, ptr, char, num, label
     var NAME TYPE AREA [N] [= V]   a declaration of TYPE in AREA (N elements), V an
                                    initial value (a number, a double, or 'text');
                                    char(L), charv(L) and area(L) give the length
     obj NAME VALUE                 a data-object cell (segment 0) holding VALUE
     ext NAME SYMBOL|VALUE          an external address (segment 2)
     rel NAME TYPE BASE DISP        a declaration DISP bytes after BASE
     req NAME                       ask for NAME's run-time address
     OPNAME TYPE [MODS] A B R       an ICODE record; an operand is a declared name,
                                    #N for a literal (its literal flag is set), or 0;
                                    MODS are flag names joined by "|" or a number

   TYPE is ptr, int, char, charv, void, double, label, area, long, byte or
   short. The text's data lives in memory that ic_free releases. */
#include "icasm.h"
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The position in this table is the operation number that statement() stores in word 0 of a
   record: SUM_ is 25, ADD_ is 26. Inserting or moving a name renumbers those after it, and the
   search loop's bound of 87 must match the table's length. */
static const char *const opnames[87] = {
    "NOP_", "HOST1_", "HOST2_", "HOST3_", "HOST4_", "HOST5_", "HOST6_", "HOST7_", "HOST8_", "HOST9_",
    "SLABEL_", "LABEL_", "OPID_", "STMTID_", "SMEAR_", "NUSE1", "NUSE2", "ANDB_", "ORB_", "XORB_",
    "CVB_", "CVS_", "CVI_", "CVL_", "CVD_", "SUM_", "ADD_", "SUB_", "MUL_", "DIV_",
    "NEG_", "MOD_", "PTRDIF_", "NUSE3", "NUSE4", "NUSE5", "NUSE6", "EQ_", "NE_", "GE_",
    "GT_", "LE_", "LT_", "MAX_", "MIN_", "MISS_", "NOT_", "AND_", "OR_", "NUSE7",
    "NUSE8", "FUNC_", "BR_", "RET_", "RESET_", "BF_", "BT_", "BEQ_", "BNE_", "BGE_",
    "BGT_", "BLE_", "BLT_", "BFM_", "BTM_", "BFMISS_", "BTMISS_", "BFOVFL_", "BTOVFL_", "LINK_",
    "TERM_", "FPSYNC_", "NUSE10", "NUSE11", "NUSE12", "PARM_", "IPARM_", "ADDR_", "MOV_", "MOVEGEN_",
    "CMPGEN_", "TRANS_", "ALIGN_", "GETFLD", "SETFLD", "CAT_", "PAD_"};

/* Each type is one bit. parse_value() and statement() compare against these values as plain
   numbers (128 for area, 32 for double), so a change here must be made there too. */
static const struct {
  const char *name;
  uint32_t value;
} typenames[] = {{"ptr", 1}, {"int", 2}, {"char", 4}, {"charv", 8}, {"void", 16}, {"double", 32},
                 {"label", 64}, {"area", 128}, {"long", 256}, {"byte", 512}, {"short", 1024}};

/* WGALIT, WGBLIT and WGRLIT are the same bits as litflag in statement(), which sets them for a "#"
   operand without the text naming them. */
static const struct {
  const char *name;
  uint32_t value;
} modnames[] = {{"WGANOMIS", 0x1}, {"WGBNOMIS", 0x2}, {"WGADEREF", 0x4}, {"WGTRUNC", 0x8},
                {"WGNODESC", 0x10}, {"WGAFIXED", 0x20}, {"WGBFIXED", 0x40}, {"WGRFIXED", 0x80},
                {"WGRVARY", 0x100}, {"WGALIT", 0x200}, {"WGBLIT", 0x400}, {"WGRLIT", 0x800},
                {"WGAADDR", 0x1000}, {"WGBDEREF", 0x2000}, {"WGRDEREF", 0x4000}, {"WGBADDR", 0x8000},
                {"WGRADDR", 0x10000}, {"WGRSTAR", 0x40000}, {"WGUNSIGNED", 0x800000},
                {"WGRLITA", 0x2000000}, {"WGNOPROM", 0x4000000}, {"WGALITA", 0x8000000},
                {"WGDESCENDING", 0x20000000}, {"CALLEEPOPS", 0x40000000}};

static const struct {
  const char *name;
  uint32_t kind;
} areakinds[] = {{"int", 1}, {"dbl", 2}, {"ptr", 3}, {"char", 4}, {"num", 5}, {"label", 7}};

/* MAXDECL bounds both decls and where, which share one index. MAXAREA keeps the area words that
   finish() writes within bindparm[7] to bindparm[25]. */
enum { MAXDECL = 512, MAXAREA = 19, MAXREC = 200000 };

struct decl {
  char name[32];
  uint32_t *rec; /* the declaration record (7 or 8 words) */
};

/* An area is filled in two stages. statement() sets the kind, the size and the running sums in
   desc and appends seven-word records to recs; finish() adds the node and the count once recs has
   stopped moving. */
struct area {
  char name[32];
  uint32_t desc[12];
  uint32_t *nodes; /* one node: {next, -, count, -, records} */
  uint32_t *recs;
  int nrecs;
};

/* The bindparm points into this structure (hdr, node and the desc of areas), so it has to stay at
   its address until ic_free(), long after assembly ends. */
struct state {
  struct ic_stream *out;
  const struct ic_symbol *syms;
  int nsyms;
  struct decl decls[MAXDECL];
  int ndecl;
  struct area areas[MAXAREA];
  int narea;
  /* lists 1 (externals), 2 (requests), 3 (objects), 4 (relative) */
  uint32_t *listrecs[5];
  /* Entry 0 of these arrays stays unused so that a list's number is also its index, here and in
     the bindparm. */
  int listn[5];
  uint32_t hdr[5][3];
  uint32_t node[5][5];
  /* every allocation, for ic_free */
  void **allocs;
  int nallocs, capallocs;
  int line;
  /* where each declaration's record is: list 1-4, or 10 + area */
  struct pending {
    int list;
    int index;
  } where[MAXDECL];
};

/* Returns zeroed memory that ic_free() releases. The table of pointers is grown before the block
   is allocated, so a block that was obtained always has a slot and cannot be lost. */
static void *take(struct state *st, size_t n) {
  if (st->nallocs == st->capallocs) {
    int cap = st->capallocs ? 2 * st->capallocs : 64;
    /* The result goes to a temporary first: if realloc fails, the old table is still held in
       st->allocs and can be freed. */
    void **a = realloc(st->allocs, (size_t)cap * sizeof *a);
    if (!a) return NULL;
    st->allocs = a;
    st->capallocs = cap;
  }
  void *p = calloc(1, n ? n : 1);
  if (p) st->allocs[st->nallocs++] = p;
  return p;
}

/* The result is -1 in every case, so a caller can report and leave in one return statement. A
   later call overwrites the earlier text. */
static int fail(struct state *st, const char *what, const char *word) {
  snprintf(st->out->error, sizeof st->out->error, "line %d: %s%s%s", st->line, what, word ? ": " : "",
           word ? word : "");
  return -1;
}

/* A type, with its length for char(N), charv(N) and area(N). */
static int lookup_type_len(const char *w, uint32_t *t, uint32_t *len) {
  /* For "char(20)" the name is the 4 characters before the parenthesis and the length is 20.
     Comparing name lengths as well as characters keeps "char" and "charv" apart. Without a
     parenthesis the length is 0, which "var" treats as not given. */
  const char *paren = strchr(w, '(');
  size_t n = paren ? (size_t)(paren - w) : strlen(w);
  *len = paren ? (uint32_t)strtoul(paren + 1, NULL, 0) : 0;
  for (size_t i = 0; i < sizeof typenames / sizeof typenames[0]; i++)
    if (strlen(typenames[i].name) == n && strncmp(w, typenames[i].name, n) == 0)
      return *t = typenames[i].value, 0;
  return -1;
}

static int lookup_type(const char *w, uint32_t *t) {
  uint32_t len;
  return lookup_type_len(w, t, &len);
}

/* The pointer stays valid because decls is a fixed array, and subtracting st->decls from it gives
   the index that records carry until finish(). */
static struct decl *find_decl(struct state *st, const char *name) {
  for (int i = 0; i < st->ndecl; i++)
    if (strcmp(st->decls[i].name, name) == 0) return &st->decls[i];
  return NULL;
}

static struct area *find_area(struct state *st, const char *name) {
  for (int i = 0; i < st->narea; i++)
    if (strcmp(st->areas[i].name, name) == 0) return &st->areas[i];
  return NULL;
}

/* Symbols are tried before numbers. Base 0 accepts decimal, 0x hexadecimal and leading-zero octal,
   so "010" is 8. An empty word or trailing characters make it fail. */
static int sym_value(struct state *st, const char *w, uint32_t *v) {
  for (int i = 0; i < st->nsyms; i++)
    if (strcmp(st->syms[i].name, w) == 0) return *v = st->syms[i].value, 0;
  char *e;
  unsigned long n = strtoul(w, &e, 0);
  if (*w && !*e) return *v = (uint32_t)n, 0;
  return -1;
}

/* Records of lists grow by one record of the given size at a time. */
static uint32_t *list_add(struct state *st, int list, int words) {
  /* The array may move here, so a returned record pointer is good only until the next list_add()
     on the same list. Anything kept longer has to be an index. A list needs the same record size
     on each call, since that size is the stride. */
  uint32_t *r = realloc(st->listrecs[list], (size_t)(st->listn[list] + 1) * (size_t)words * 4);
  if (!r) return NULL;
  st->listrecs[list] = r;
  uint32_t *rec = r + st->listn[list]++ * words;
  memset(rec, 0, (size_t)words * 4);
  return rec;
}

/* NULL means either a full table or a name already taken. Names of all kinds of declaration share
   this one table, so an "obj" cannot reuse the name of a "var". */
static struct decl *new_decl(struct state *st, const char *name) {
  if (st->ndecl == MAXDECL) return NULL;
  if (find_decl(st, name)) return NULL;
  struct decl *d = &st->decls[st->ndecl++];
  snprintf(d->name, sizeof d->name, "%s", name);
  return d;
}

/* Cuts the line in place: the words point into the caller's buffer and end at zeros written over
   the separators. A "#" begins a comment only when a blank or the line's end follows, which leaves
   "#5" as a literal operand. */
static int split(char *s, char **w, int max) {
  int n = 0;
  while (*s && n < max) {
    while (isspace((unsigned char)*s)) s++;
    if (!*s || (*s == '#' && (!s[1] || isspace((unsigned char)s[1])))) break;  /* a comment */
    /* A quoted word keeps its blanks and both quotes. parse_value() recognises text by the first
       quote and strips the two. There is no escape for a quote inside; a missing closing one gives
       -1. */
    if (*s == '\'') {
      w[n++] = s;
      s = strchr(s + 1, '\'');
      if (!s) return -1;
      s++;
    } else {
      w[n++] = s;
      while (*s && !isspace((unsigned char)*s)) s++;
    }
    if (*s) *s++ = 0;
  }
  return n;
}

/* Records of declarations live in arrays that grow while lines are read;
   pointers into them are fixed up once every line is read. */
static uint32_t *rec_of(struct state *st, struct pending p) {
  /* For example {12, 3} is record 3 of area 2, at word 21 of its recs. The result is an address
     inside a growing array, so this is called only from finish(). */
  if (p.list >= 10) return st->areas[p.list - 10].recs + p.index * 7;
  /* These sizes must equal the ones statement() passes to list_add() for the same list. */
  int words = p.list == 4 ? 8 : p.list == 2 ? 3 : 7;
  return st->listrecs[p.list] + p.index * words;
}

/* Gives back the address of the value and its length in bytes. The memory comes from take(), so it
   lives until ic_free(). */
static int parse_value(struct state *st, const char *w, uint32_t type, void **out, uint32_t *len) {
  /* An area takes the bare bytes with no descriptor, so this case has to come before the general
     one for quoted text. */
  if (w[0] == '\'' && type == 128) {
    size_t n = strlen(w) - 2;
    char *bytes = take(st, n + 1);
    if (!bytes) return -1;
    memcpy(bytes, w + 1, n);
    *out = bytes;
    *len = (uint32_t)n;
    return 0;
  }
  if (w[0] == '\'') {
    size_t n = strlen(w) - 2;
    /* An array of one WGDESC {max, cur, ptr} for the string. */
    char *text = take(st, n + 1);
    uint32_t *desc = take(st, 8);
    if (!text || !desc) return -1;
    memcpy(text, w + 1, n);
    /* The length fills both halves, as maximum and current length: for 'abc' n is 3 and the word
       is 0x00030003. */
    desc[0] = (uint32_t)(n & 0xFFFF) | (uint32_t)(n << 16);
    desc[1] = (uint32_t)(uintptr_t)text;
    *out = desc;
    *len = (uint32_t)n;
    return 0;
  }
  if (type == 32) {
    double *d = take(st, 8);
    if (!d) return -1;
    char *e;
    *d = strtod(w, &e);
    if (*e) return -1;
    *out = d;
    *len = 8;
    return 0;
  }
  uint32_t v;
  /* The value may be a symbol's name as well as a number, which lets a "ptr" declaration start
     with an external address. */
  if (sym_value(st, w, &v)) return -1;
  uint32_t *p = take(st, 8);
  if (!p) return -1;
  *p = v;
  *out = p;
  *len = type == 512 ? 1 : type == 1024 ? 2 : 4;
  return 0;
}

/* The initial-value word of a declaration: a cell that holds the address of
   the value (areas and strings) or the value itself (objects, externals). */
static uint32_t *init_word(struct state *st, uint32_t v) {
  uint32_t *w = take(st, 4);
  if (w) *w = v;
  return w;
}

/* Returns -1 on failure; other results are success. A statement that adds a declaration also fills
   *pend with the place of its record, which the caller files under the new declaration's index. */
static int statement(struct state *st, char **w, int n, struct pending *pend) {
  const char *verb = w[0];
  if (strcmp(verb, "area") == 0) {
    if (n != 4) return fail(st, "area NAME KIND SIZE", NULL);
    if (st->narea == MAXAREA) return fail(st, "too many areas", NULL);
    struct area *a = &st->areas[st->narea];
    memset(a, 0, sizeof *a);
    snprintf(a->name, sizeof a->name, "%s", w[1]);
    size_t k;
    for (k = 0; k < sizeof areakinds / sizeof areakinds[0]; k++)
      if (strcmp(w[2], areakinds[k].name) == 0) break;
    if (k == sizeof areakinds / sizeof areakinds[0]) return fail(st, "unknown area kind", w[2]);
    a->desc[0] = areakinds[k].kind;
    a->desc[3] = (uint32_t)strtoul(w[3], NULL, 0);
    /* The area is counted only after its kind has been accepted, so a refused line leaves the
       count as it was. */
    st->narea++;
    return 0;
  }
  if (strcmp(verb, "var") == 0) {
    if (n < 4) return fail(st, "var NAME TYPE AREA [N] [= V]", NULL);
    uint32_t type, len;
    if (lookup_type_len(w[2], &type, &len)) return fail(st, "unknown type", w[2]);
    struct area *a = find_area(st, w[3]);
    if (!a) return fail(st, "unknown area", w[3]);
    uint32_t count = 1;
    int i = 4;
    /* The element count is optional: the fifth word is read as the count unless it is "=". Without
       it the count is 1. */
    if (i < n && strcmp(w[i], "=") != 0) count = (uint32_t)strtoul(w[i++], NULL, 0);
    void *init = NULL;
    uint32_t ilen = 0;
    if (i < n && strcmp(w[i], "=") == 0) {
      if (i + 1 >= n || parse_value(st, w[i + 1], type, &init, &ilen)) return fail(st, "bad value", NULL);
    }
    /* Text can supply the length: "var s char a = 'abc'" gets 3. A length written in the type, as
       in char(10), takes precedence. */
    if ((type == 128 || type == 4 || type == 8) && !len) len = ilen;
    struct decl *d = new_decl(st, w[1]);
    if (!d) return fail(st, "duplicate or too many names", w[1]);
    uint32_t *r = realloc(a->recs, (size_t)(a->nrecs + 1) * 28);
    if (!r) return fail(st, "no memory", NULL);
    a->recs = r;
    uint32_t *rec = r + a->nrecs * 7;
    memset(rec, 0, 28);
    rec[1] = type;
    rec[5] = len;
    rec[6] = count;
    if (init) rec[4] = (uint32_t)(uintptr_t)init_word(st, (uint32_t)(uintptr_t)init);
    *pend = (struct pending){10 + (int)(a - st->areas), a->nrecs++};
    /* sub-area sizes: doubles 4, labels 5, ptrs 6, longs 7, ints 8, shorts 9, areas 11 */
    uint32_t el = type == 128 ? ((len + 3) & ~3u) : type == 32 || type == 64 ? 8 : type == 1024 ? 2
                  : type == 512 ? 1 : 4;
    /* Types that have no sub-area (char, charv, void, byte) get -1 and are added to no sum. */
    int slot = type == 32 ? 4 : type == 64 ? 5 : type == 1 ? 6 : type == 256 ? 7 : type == 2 ? 8
               : type == 1024 ? 9 : type == 128 ? 11 : -1;
    /* For example, three elements of area(10) are rounded up to 12 bytes each and add 36 to
       desc[11]; five doubles add 40 to desc[4]. */
    if (slot >= 0) a->desc[slot] += el * count;
    return 0;
  }
  if (strcmp(verb, "obj") == 0 || strcmp(verb, "ext") == 0) {
    if (n != 3) return fail(st, "obj|ext NAME VALUE", NULL);
    uint32_t v;
    if (sym_value(st, w[2], &v)) return fail(st, "unknown symbol", w[2]);
    int list = verb[0] == 'o' ? 3 : 1;
    struct decl *d = new_decl(st, w[1]);
    /* The list grows only if the name was accepted, so a duplicate leaves no stray record. */
    uint32_t *rec = d ? list_add(st, list, 7) : NULL;
    if (!rec) return fail(st, "duplicate name or no memory", w[1]);
    rec[1] = 1;
    rec[4] = (uint32_t)(uintptr_t)init_word(st, v);
    *pend = (struct pending){list, st->listn[list] - 1};
    return 0;
  }
  if (strcmp(verb, "rel") == 0) {
    if (n != 5) return fail(st, "rel NAME TYPE BASE DISP", NULL);
    uint32_t type;
    if (lookup_type(w[2], &type)) return fail(st, "unknown type", w[2]);
    /* The base must be declared on an earlier line. Looking it up before the new name is added
       also stops a declaration from being its own base. */
    struct decl *b = find_decl(st, w[3]);
    if (!b) return fail(st, "unknown base", w[3]);
    struct decl *d = new_decl(st, w[1]);
    uint32_t *rec = d ? list_add(st, 4, 8) : NULL;
    if (!rec) return fail(st, "duplicate name or no memory", w[1]);
    rec[1] = type;
    /* Read as signed, so a displacement may be negative: -8 is stored as 0xFFFFFFF8. */
    rec[6] = (uint32_t)strtol(w[4], NULL, 0);
    rec[7] = (uint32_t)(b - st->decls); /* resolved in finish() */
    *pend = (struct pending){4, st->listn[4] - 1};
    return 0;
  }
  if (strcmp(verb, "req") == 0) {
    if (n != 2) return fail(st, "req NAME", NULL);
    struct decl *b = find_decl(st, w[1]);
    if (!b) return fail(st, "unknown name", w[1]);
    if (st->out->nreq == IC_MAXREQ) return fail(st, "too many requests", NULL);
    uint32_t *rec = list_add(st, 2, 3);
    if (!rec) return fail(st, "no memory", NULL);
    int k = st->out->nreq++;
    snprintf(st->out->reqname[k], sizeof st->out->reqname[k], "%s", w[1]);
    rec[0] = (uint32_t)(b - st->decls); /* resolved in finish() */
    /* The number k ties the three parts of a request together: the name in reqname[k], this
       record, and the cell reqaddr[k] that finish() puts in word 1. */
    rec[2] = (uint32_t)k;
    return 1;
  }
  /* An ICODE record. */
  int op;
  for (op = 0; op < 87; op++)
    if (strcmp(verb, opnames[op]) == 0) break;
  if (op == 87) {
    char *e;
    long v = strtol(verb, &e, 0);
    /* An operation may also be given by number, up to 65535, which reaches codes that have no name
       in the table. */
    if (*e || v < 0 || v > 0xFFFF) return fail(st, "unknown operation", verb);
    op = (int)v;
  }
  if (n < 5 || n > 6) return fail(st, "OP TYPE [MODS] A B R", NULL);
  uint32_t type, mods = 0;
  if (lookup_type(w[1], &type)) {
    char *e;
    type = (uint32_t)strtoul(w[1], &e, 0);
    if (*e) return fail(st, "unknown type", w[1]);
  }
  int o = 2;
  /* Six words mean that MODS is present, which moves the operands from word 2 to word 3. */
  if (n == 6) {
    char *m = w[2];
    /* strtok cuts the word in place. Names and numbers can be mixed: "WGTRUNC|0x20000" gives
       0x20008. */
    for (char *t = strtok(m, "|"); t; t = strtok(NULL, "|")) {
      size_t k;
      for (k = 0; k < sizeof modnames / sizeof modnames[0]; k++)
        if (strcmp(t, modnames[k].name) == 0) break;
      if (k < sizeof modnames / sizeof modnames[0])
        mods |= modnames[k].value;
      else
        mods |= (uint32_t)strtoul(t, NULL, 0);
    }
    o = 3;
  }
  if (st->out->nrec == MAXREC) return fail(st, "too many records", NULL);
  uint32_t *r = realloc(st->out->records, (size_t)(st->out->nrec + 1) * 24);
  if (!r) return fail(st, "no memory", NULL);
  st->out->records = r;
  uint32_t *rec = r + st->out->nrec * 6;
  rec[0] = (uint32_t)op;
  rec[1] = type;
  static const uint32_t litflag[3] = {0x200, 0x400, 0x800};
  for (int k = 0; k < 3; k++) {
    const char *a = w[o + k];
    uint32_t v = 0;
    /* "#0" and "0" differ: the first is a literal zero and sets the literal flag, the second is an
       absent operand and sets none. */
    if (a[0] == '#') {
      uint32_t x;
      if (sym_value(st, a + 1, &x)) return fail(st, "bad literal", a);
      v = x;
      mods |= litflag[k];
    } else if (strcmp(a, "0") != 0) {
      struct decl *d = find_decl(st, a);
      if (!d) return fail(st, "unknown operand", a);
      /* The top bit marks an index still to be resolved. Without it, declaration 0 would look the
         same as an absent operand. */
      v = 0x80000000u | (uint32_t)(d - st->decls); /* resolved in finish() */
    }
    rec[3 + k] = v;
  }
  /* Stored after the operand loop because literals add their flags to mods there. */
  rec[2] = mods;
  /* Counted last, so a record that failed halfway is not part of the stream. */
  st->out->nrec++;
  return 0;
}

/* Resolves names to records now that no list moves any more, and fills the
   bindparm. */
static int finish(struct state *st) {
  struct ic_stream *out = st->out;
  for (int l = 1; l <= 4; l++) {
    /* An empty list keeps a zero in its bindparm word. */
    if (!st->listn[l]) continue;
    int words = l == 4 ? 8 : l == 2 ? 3 : 7;
    (void)words;
    /* All records of a list sit in one array, so a single node describes them and its other words
       stay zero. The count goes into both the node and the header. */
    st->node[l][2] = (uint32_t)st->listn[l];
    st->node[l][4] = (uint32_t)(uintptr_t)st->listrecs[l];
    st->hdr[l][1] = (uint32_t)(uintptr_t)st->node[l];
    st->hdr[l][2] = (uint32_t)st->listn[l];
    out->bindparm[l] = (uint32_t)(uintptr_t)st->hdr[l];
  }
  for (int i = 0; i < st->narea; i++) {
    struct area *a = &st->areas[i];
    a->nodes = take(st, 20);
    if (!a->nodes) return -1;
    a->nodes[2] = (uint32_t)a->nrecs;
    a->nodes[4] = (uint32_t)(uintptr_t)a->recs;
    a->desc[1] = (uint32_t)(uintptr_t)a->nodes;
    a->desc[2] = (uint32_t)a->nrecs;
    out->bindparm[7 + i] = (uint32_t)(uintptr_t)a->desc;
  }
  /* This is the index of the last area word in use: two areas occupy words 7 and 8 and give 8, no
     area gives 6. */
  out->bindparm[257] = 6 + (uint32_t)st->narea;
  out->bindparm[259] = 24;
  out->bindparm[261] = out->nrec;
  for (int i = 0; i < st->listn[4]; i++) {
    uint32_t *rec = st->listrecs[4] + i * 8;
    /* Word 7 held the base's declaration index; where[] turns it into the address of the base's
       record. */
    rec[7] = (uint32_t)(uintptr_t)rec_of(st, st->where[rec[7]]);
  }
  for (int i = 0; i < st->listn[2]; i++) {
    uint32_t *rec = st->listrecs[2] + i * 3;
    rec[0] = (uint32_t)(uintptr_t)rec_of(st, st->where[rec[0]]);
    /* The cell is inside the caller's ic_stream, so that structure must not be copied or moved
       while the bindparm is in use. */
    rec[1] = (uint32_t)(uintptr_t)&out->reqaddr[rec[2]];
  }
  for (uint32_t i = 0; i < out->nrec; i++)
    for (int k = 3; k < 6; k++) {
      /* A literal such as #0x80000001 has the top bit too, so the operand's literal flag is
         checked before the value is taken for an index. For operand B, k is 4 and the flag is
         0x200 << 1, or 0x400. */
      uint32_t v = out->records[i * 6 + k];
      if (v & 0x80000000u && !(out->records[i * 6 + 2] & (0x200u << (k - 3))))
        out->records[i * 6 + k] = (uint32_t)(uintptr_t)rec_of(st, st->where[v & 0x7FFFFFFF]);
    }
  return 0;
}

/* Stops at the first error. Call ic_free() after a failure as well, since the partly built state
   hangs on out->mem, and before reusing the same ic_stream, since its old contents are cleared
   here without being freed. */
int ic_assemble(const char *text, const struct ic_symbol *syms, int nsyms, struct ic_stream *out) {
  memset(out, 0, sizeof *out);
  struct state *st = calloc(1, sizeof *st);
  if (!st) {
    snprintf(out->error, sizeof out->error, "no memory");
    return -1;
  }
  out->mem = st;  /* the lists, nodes and descriptors the bindparm names live here */
  st->out = out;
  st->syms = syms;
  st->nsyms = nsyms;
  int rc = 0;
  const char *p = text;
  char line[1024];
  while (*p && rc == 0) {
    const char *e = strchr(p, '\n');
    size_t n = e ? (size_t)(e - p) : strlen(p);
    st->line++;
    /* One byte is needed for the final zero, so the longest line is 1023 characters. */
    if (n >= sizeof line) {
      rc = fail(st, "line too long", NULL);
      break;
    }
    memcpy(line, p, n);
    line[n] = 0;
    p += n + (e ? 1 : 0);
    char *w[12];
    int nw = split(line, w, 12);
    if (nw < 0) {
      rc = fail(st, "unterminated text", NULL);
      break;
    }
    /* Blank and comment lines are skipped after being counted, which keeps the line numbers in
       error texts right. */
    if (nw == 0) continue;
    struct pending pend = {0, 0};
    int before = st->ndecl;
    if (statement(st, w, nw, &pend) < 0) rc = -1;
    /* A statement adds at most one declaration, so a grown count means that pend belongs to the
       newest one. This keeps where[] in step with decls[]. */
    if (st->ndecl > before) st->where[st->ndecl - 1] = pend;
  }
  if (rc == 0 && finish(st)) rc = fail(st, "no memory", NULL);
  return rc;
}

void ic_free(struct ic_stream *s) {
  struct state *st = s->mem;
  if (st) {
    /* These are the blocks from take(). The lists, the areas' records and the ICODE records grow
       by realloc outside that table and are freed one by one below. */
    for (int i = 0; i < st->nallocs; i++) free(st->allocs[i]);
    free(st->allocs);
    for (int l = 1; l <= 4; l++) free(st->listrecs[l]);
    for (int a = 0; a < st->narea; a++) free(st->areas[a].recs);
    free(st);
  }
  free(s->records);
  /* Clearing the structure drops the addresses in the bindparm, which are now dead, and makes a
     second call harmless. */
  memset(s, 0, sizeof *s);
}
