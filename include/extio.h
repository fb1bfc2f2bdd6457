// External file I/O: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"

// ---- Services of external file I/O called by the core subsystems ----
extern "C" {
int vxinitbc(void);
int vxinit(void);
void vxterm(void);
int hxinitbc(void);
int hxtinit(word task);
int hxinit(void);
int hxinit2(void);
int vxtinit(word task);
void vxtterm(word task);
void vxrterm(void *reb);
int hxtatcb(word task);
int wxasgn(char *fileref, void *reb, const char *device, const char *path, int pathlen, void *bag);
int wxdasgn(const char *fileref, void *reb);
int wxexstl(const char *fileref, void *reb);
int wxopen(void **handle, const char *fileref, void *reb, word *desc);
int wxinfo(void *handle, const char *fileref, void *reb, word mask, word zero, word *answer);
int wxclose(void *handle);
int wxdopen(void **handle, const char *fileref, void *reb);
int wxdclos(void *handle);
int wxmopen(void **handle, void *dir, const char *member, int len, const char *type, const word *open);
int wxmclos(void *handle);
int hx_disk_is_dir(const char *path, int len);
int hx_disk_access(const char *path, int len, int mode);
int hx_disk_exist(const char *path, int len, int64_t *size);
int hx_disk_stat(const char *path, int len, void *record);
int hx_disk_unique(const char *path, int len, void *identity);
int hx_build_path(const char *dir, int dlen, const char *name, int nlen, const char *ext, int elen, char **result, int *rlen, void *owner);
int hx_expand_path(const char *path, int len, char **result, int *rlen, void *owner);
int hx_expand_path_free(char *result, int len, void *owner);
int hx_split_path(const char *path, int len, char *dir, int *dlen, char *name, int *nlen, char *ext, int *elen);
int hx_pipe_open(void **handle, const char *cmd, int len, int mode);
int hx_pipe_write(void *handle, const void *buf, int len, int *count);
int hx_pipe_close(void *handle);
wrcode vx_lrecl(struct WYR_CALLBACK *cb);
wrcode vx_recfm(struct WYR_CALLBACK *cb);
wrcode hxopt_wxdebug(struct WYR_CALLBACK *cb);
wrcode hxopt_lptype(struct WYR_CALLBACK *cb);
wrcode hxopt_workperms(struct WYR_CALLBACK *cb);
}
// ---- end of services of external file i/o called by the core subsystems ----

// ---- File references and external I/O control ----
// A file reference (fileref) is the name under which an image or the system
// refers to an external file: eight characters bound to a device and one or
// more physical paths, with optional file options (a host bag). Filerefs
// live in their run environment's pool and lists: the external I/O task
// anchor under resource key 6 holds the lists of filerefs, open files and
// open directories, each doubly linked through the first two words of its
// blocks, new blocks at the head.
struct WTREB;
struct WMPOOL;
struct VX_DCB;
struct VX_MCB;
struct VX_FCB;
struct HX_BAG;

// Path list: one path is a plain file, several a concatenation read one
// after another. Paths and arrays come from the list's pool.
struct VX_PATHLIST {
  int32_t count;
  char **paths;       // each NUL-terminated
  int32_t *lengths;   // without the NUL
  WMPOOL *pool;
};
static_assert(sizeof(VX_PATHLIST) == 16);

struct VX_FILEREF {
  VX_FILEREF *next;       // 0: next fileref of the environment's list
  VX_FILEREF *prev;       // 1: previous one, null for the head
  char name[8];           // 2-3: upper case, blank padded
  char *physname;         // 4: the physical name as assigned, NUL-terminated
  int32_t physlen;        // 5: its bytes without the NUL
  int32_t devid;          // 6: the device id as named (or inferred)
  int32_t effdev;         // 7: the device the file is opened on
  WTREB *reb;             // 8: the run environment that owns it
  WMPOOL *pool;           // 9: the environment's pool at assignment
  int32_t opens;          // 10: open files and directories on it
  char *member;           // 11: member of a concatenation (wxasgnl), else null
  int32_t memberlen;      // 12
  HX_BAG *bag;            // 13: host bag of the assignment, or null
  VX_PATHLIST *paths;     // 14
  word flags;             // 15: VXF_*
};
static_assert(sizeof(VX_FILEREF) == 64 && offsetof(VX_FILEREF, name) == 8 &&
              offsetof(VX_FILEREF, reb) == 32 && offsetof(VX_FILEREF, paths) == 56);
enum : word {
  VXF_TEMP = 0x1,       // its files are deleted at deassignment
  VXF_STDSTREAM = 0x2,  // a pre-assigned standard stream
  VXF_IMPLICIT = 0x4,   // assigned by wxexstl from an environment variable
  VXF_BAGSHARED = 0x8,  // the bag is not owned: it is not freed with the fileref
  VXF_HOSTTERM = 0x10,  // terminal name taken from the host default
  VXF_PRINTER = 0x20,   // named PRINTER, or the bag asks for TRAPRC
};

// External I/O task anchor: three list heads under resource key 6.
struct VX_ANCHOR {
  VX_FILEREF *frefs;
  VX_FCB *fcbs;
  VX_DCB *dcbs;
};
static_assert(sizeof(VX_ANCHOR) == 12);
enum : word { VX_ANCHOR_KEY = 6 };

// External-I/O task block: one per task at entry 4 of its table of
// subsystem task blocks; six path work areas made on first use.
enum : int32_t { VX_NAREAS = 6, VX_AREA0_SIZE = 8097, VX_AREA_SIZE = 1025 };
struct VX_XTB {
  char *area[VX_NAREAS];
  int32_t size[VX_NAREAS];
};
static_assert(sizeof(VX_XTB) == 48);

// External I/O global block (GCB word 26).
struct VX_GCB {
  WMPOOL *fcbpool;     // 0: fixed elements of the open-file blocks
  WMPOOL *dcbpool;     // 1: fixed elements of the directory blocks
  int32_t wrtmember;   // 2: 1 when WRTMEMBER was 1 at initialisation
  int32_t termdev;     // 3: the device id of "TERMINAL"
  word flags;          // 4: VXG_*
  int32_t defterm;     // 5: low 5 bits: the default terminator of DISK files
  int32_t defenc;      // 6: the default file encoding (FILEENCODING)
};
static_assert(sizeof(VX_GCB) == 28 && offsetof(VX_GCB, flags) == 16);
enum : word { VXG_OPENTRACE = 0x1, VXG_TERMINAL = 0x2 };
// Elements of the pools: 15 at first, 15 more each time a pool grows.
enum : uint32_t { VX_POOL_INITIAL = 15, VX_POOL_NEXT = 15, VX_POOL_FLAGS = 0x102 };

// Device ids (vx_devid, vx_dtype).
enum : int32_t {
  VXD_DISK = 1, VXD_TAPE = 2, VXD_PIPE = 3, VXD_PRINTER = 4, VXD_TERMINAL = 5, VXD_MESSAGE = 6,
  VXD_PLOTTER = 7, VXD_TEMP = 8, VXD_DUMMY = 10, VXD_GTERM = 11, VXD_READER = 12, VXD_PUNCH = 13,
};

// A row of the file-type extension table: type (8 characters, blank
// padded), extension, its length, flags (VXE_LOWER: lower-case the whole
// file name).
struct VX_EXTROW {
  char ftype[8];
  const char *ext;
  int32_t extlen;
  word flags;
};
enum : word { VXE_LOWER = 0x1 };
inline constexpr int32_t VX_EXTNOTYPE = 0x2001;  // vx_ext_to_ftype: no row, the extension is the type

// Carriage control: one string of an open file, in the file's encoding.
struct VX_CCSTR {
  uint8_t *text;
  int32_t len;
};
enum : int32_t { VX_NCC_OUT = 9, VX_NCC_IN = 3, VX_CC_NEWPAGE = 3, VX_CC_CR = 4, VX_CC_PAGEBREAK = 7 };
// The file control block "VX_FCB" lives with the open services (section
// "Opening and closing external files" below); carriage control reads its
// encoding, pool, environment, RECFM, print-line flag and strings.
struct VX_FCB;

// Codes of external files (component 2).
inline constexpr wrcode WXEBDFIL = wrcode(0x80001002u);  // the physical name is a directory, not a file
inline constexpr wrcode WXENOASN = wrcode(0x80001004u);  // the file reference is not assigned
inline constexpr wrcode WXENOFIL = wrcode(0x80001006u);  // the physical file does not exist
inline constexpr wrcode WXEBDBPS = wrcode(0x8000100Au);  // bad position token
inline constexpr wrcode WXEBDDEV = wrcode(0x8000100Bu);  // invalid device name
inline constexpr wrcode WXEBDDLN = wrcode(0x8000100Cu);  // invalid record length
inline constexpr wrcode WXEBDHBK = wrcode(0x8000100Du);  // invalid host option bag
inline constexpr wrcode WXEBDLNM = wrcode(0x8000100Eu);  // invalid file reference name
inline constexpr wrcode WXEBDMOD = wrcode(0x8000100Fu);  // invalid open mode
inline constexpr wrcode WXEBDNAM = wrcode(0x80001010u);  // no room for the generated name
inline constexpr wrcode WXEBDPNM = wrcode(0x80001011u);  // invalid physical name
inline constexpr wrcode WXEBDPNT = wrcode(0x80001012u);  // the position is not on a record boundary
inline constexpr wrcode WXEBDRFM = wrcode(0x80001013u);  // invalid record format
inline constexpr wrcode WXEBDRNO = wrcode(0x80001014u);  // invalid record number
inline constexpr wrcode WXEBDTYP = wrcode(0x80001015u);  // invalid file type or extension
inline constexpr wrcode WXEBDWHR = wrcode(0x80001016u);  // invalid position request
inline constexpr wrcode WXEINUSE = wrcode(0x80001019u);  // the file is in use
inline constexpr wrcode WXEIOERR = wrcode(0x8000101Au);  // input or output error
inline constexpr wrcode WXEMXOOP = wrcode(0x8000101Bu);  // too many open files of the file reference
inline constexpr wrcode WXEMXOPN = wrcode(0x8000101Cu);  // too many open files
inline constexpr wrcode WXENOATH = wrcode(0x8000101Du);  // not authorized
inline constexpr wrcode WXENODEL = wrcode(0x8000101Eu);  // the file cannot be deleted
inline constexpr wrcode WXENOLNM = wrcode(0x8000101Fu);  // no file reference name can be generated
inline constexpr wrcode WXENORD = wrcode(0x80001020u);   // the file is not open for input
inline constexpr wrcode WXENORND = wrcode(0x80001021u);  // the file does not allow positioning
inline constexpr wrcode WXENORNG = wrcode(0x80001022u);  // out of range
inline constexpr wrcode WXENOWRT = wrcode(0x80001023u);  // the file is not open for output
inline constexpr wrcode WXEOPEN = wrcode(0x80001024u);   // the file reference is open
inline constexpr wrcode WXSBDPTR = wrcode(0x80001025u);  // invalid argument
inline constexpr wrcode WXEBDARG = WXSBDPTR;              // the same code, by its older name
inline constexpr wrcode WXEEXIST = wrcode(0x8000102Eu);  // the new name already exists
inline constexpr wrcode WXENOTMT = wrcode(0x8000102Fu);  // the directory is not empty
inline constexpr wrcode WXENODIR = wrcode(0x80001030u);  // the path is not a directory
inline constexpr wrcode WXEANCST = wrcode(0x80001032u);  // the file reference belongs to an enclosing environment
inline constexpr wrcode WXENOPAR = wrcode(0x80001036u);  // the path has no parent directory
// Warnings and statuses.
enum : int { WX_EOF = 4097, WXWNOASN = 4100, WX_NOREF = WXWNOASN };

static inline VX_GCB *vx_gcb() { return gcb_ptr<VX_GCB>(GCB_VXGCB); }

extern "C" {
int wxasgnl(char *newname, void *reb, const char *device, const char *oldname, int oldlen,
            const char *member, int memberlen, word ignored, void *bag, const char *ftype);
int wxexst2(const char *fileref, void *reb);
int wxvalid(const char *fileref);
VX_FILEREF *vx_find_lname(const char *name, void *reb, int mode);
void vx_new_lname(char *target);
int vx_new_tname(char *target, int32_t *len);
int32_t vx_devid(const char *name);
const char *vx_dtype(int32_t id);
int vxtatcb(word task);
VX_XTB *vx_xtb(word task);
VX_ANCHOR *vx_anchor(void *reb, int make);
int vx_ftype_to_ext(const char *ftype, char *ext, int32_t room, int32_t *extlen, word *flags);
int vx_ext_to_ftype(const char *ext, int32_t extlen, char *ftype);
void vx_free_pfi(VX_PATHLIST *list);
int vx_encode_cc(VX_FCB *fcb, int32_t kind, int32_t termcode, int32_t count);
int vx_convert_cc2os(VX_FCB *fcb, int32_t code, const uint8_t **text, int32_t *len);
int vxnosup(...);
// The parse of a physical name into a path list and its joined text (one
// path, or a parenthesised list; quotes; a backslash escapes the next byte;
// every item expanded): a host status, 0, 12 no memory, else a failure.
int vx_parse_physname(const char *text, int32_t len, VX_PATHLIST **list, char **joined,
                      int32_t *joinedlen, void *reb);
// A path list of one entry holding the text unparsed, and a second copy as
// the stored name: 0, or 12 without memory.
int vx_single_entry(const char *text, int32_t len, VX_PATHLIST **list, char **stored, void *reb);
// A TEMPFILE name joined to its directory: one name that is not "." or
// "..", holds no "/" and resolves directly under the directory. A host
// status (12 no memory, -1 refused, 2 not exactly one name).
int vx_tempfile_join(const char *dir, int32_t dlen, const char *name, int32_t nlen,
                     VX_PATHLIST **list, char **stored, void *reb);
// The rows of the extension table and their count (a row with a null
// extension follows the last one).
extern const VX_EXTROW vx_exttab[];
extern const int32_t vx_nexttab;
// The carriage tables (ASCII): groups by terminator, strings by code.
extern const VX_CCSTR vx_inbound_cc[5][VX_NCC_IN];
extern const VX_CCSTR vx_cc_table[5][VX_NCC_OUT];
}

// ---- Small record forms over the file references ----
// Directories and member files as the message library reads them, until
// the full open and record services replace them: a directory block (DCB,
// from the DCB pool) names a directory fileref; a member file (eye-catcher
// "VX_MCB", from the FCB pool) reads fixed records from one file of a
// directory.
struct VX_DCB {
  VX_DCB *next, *prev;  // the environment's open directories
  word stream;          // no directory stream is read by these forms
  int32_t curdir;
  WTREB *reb;
  WMPOOL *pool;         // the environment's pool: member buffers
  VX_FILEREF *fref;
  VX_FCB *members;      // member FCBs open through it, linked by their records
};
// The member record of a member FCB (its "member record" field).
struct VX_MCB {
  VX_FCB *dirnext;      // next member of the same directory
  VX_DCB *dcb;
  int32_t fd;
  int32_t lrecl;        // record length in bytes
  int32_t omode;        // open mode word
  uint8_t *buffer;      // whole records read ahead (bufcap bytes)
  char *path;           // the file, zero-terminated
  int32_t pathlen;
  int32_t owndir;       // 1: wxopen opened the directory for this member alone
  int32_t bufcap;       // bytes of buffer: whole records, at least one
  int32_t bufpos;       // the next record's byte in the buffer
  int32_t buflen;       // bytes of the file held in the buffer
  int64_t bufoff;       // the file's offset of buffer byte 0
};
// ---- end of file references and external I/O control ----

// ---- File option bags and file information ----
// The host bag: the file options of one assignment or one open, filled from
// option words by wxparse. Its portable form is the same 340 bytes, so the
// offsets are a stored format: every field is a 32-bit word in the machine's
// byte order (the two pointers included, on this 32-bit system).
struct WMPOOL;
struct HX_BAG {
  int32_t fd;           // 0   descriptor of a pre-assigned stream, else 0
  char dest[24];        // 4   printer destination, NUL-terminated, zero-filled
  int32_t destlen;      // 28
  char opt[244];        // 32  printer options text, NUL-terminated, zero-filled
  int32_t optlen;       // 276
  int32_t mail;         // 280 1 on
  int32_t copies;       // 284
  WMPOOL *pool;         // 288 owning pool: the bag is freed through it
  int32_t blksize;      // 292
  int32_t lrecl;        // 296
  word recfm;           // 300 HXR_*
  word flags;           // 304 HXB_*
  word termstr;         // 308 HXT_*
  word disp;            // 312 HXD_*
  word pflags;          // 316 the kind given to wxparse (HXP_KIND), HXP_GLOBAL
  int32_t encoding;     // 320 encoding number
  void *reb;            // 324 owning run environment; null for a global bag
  word spare;           // 328 merged and converted, read by the images only
  int32_t bufpipe;      // 332 BUF_PIPE: 1 on
  int32_t qeltrace;     // 336 QELTRACE: 1 on
};
static_assert(sizeof(HX_BAG) == 340 && offsetof(HX_BAG, dest) == 4 && offsetof(HX_BAG, destlen) == 28 &&
              offsetof(HX_BAG, opt) == 32 && offsetof(HX_BAG, optlen) == 276 &&
              offsetof(HX_BAG, mail) == 280 && offsetof(HX_BAG, copies) == 284 &&
              offsetof(HX_BAG, pool) == 288 && offsetof(HX_BAG, blksize) == 292 &&
              offsetof(HX_BAG, lrecl) == 296 && offsetof(HX_BAG, recfm) == 300 &&
              offsetof(HX_BAG, flags) == 304 && offsetof(HX_BAG, termstr) == 308 &&
              offsetof(HX_BAG, disp) == 312 && offsetof(HX_BAG, pflags) == 316 &&
              offsetof(HX_BAG, encoding) == 320 && offsetof(HX_BAG, reb) == 324 &&
              offsetof(HX_BAG, spare) == 328 && offsetof(HX_BAG, bufpipe) == 332 &&
              offsetof(HX_BAG, qeltrace) == 336);
enum : int32_t { HX_BAGLEN = 340, HX_DESTMAX = 20, HX_OPTMAX = 240 };
// Bag flags word.
enum : word {
  HXB_INONLY = 0x1, HXB_OUTONLY = 0x2,  // pre-assigned streams
  HXB_UNBUF = 0x100,
  HXB_BINARY = 0x20,                    // RECFM=N
  HXB_CONV1 = 0x4000, HXB_CONV2 = 0x8000,  // the conversion pair
  HXB_SHARE = 0x20000,
  HXB_OPENBITS = 0xF000000,             // handed to the open mode as they are
  HXB_STDSTREAM = 0x8000000,
};
// Terminator word.
enum : word { HXT_UNIX = 0x1, HXT_MAC = 0x2, HXT_PC = 0x4, HXT_ASA1 = 0x8, HXT_ASA2 = 0x10 };
// Disposition word.
enum : word { HXD_MOD = 0x1, HXD_OLD = 0x2, HXD_NEW = 0x4, HXD_TEMPFILE = 0x20, HXD_TRAPRC = 0x40,
              HXD_NOBOM = 0x80 };
// Parse-flags word: the kind (1 or 2 a bag of one run environment, 4 or 8 of
// the global pool) and HXP_GLOBAL, a bag of kind 1 or 2 made in the global
// pool, which nobody frees implicitly.
enum : word { HXP_KIND = 0xF, HXP_GLOBAL = 0x10 };
// RECFM word values.
enum : word {
  HXR_D = 0x1, HXR_F = 0x8, HXR_N = 0x42, HXR_P = 0x11, HXR_V = 0x20,
  HXR_S370V = 0x80000020u, HXR_S370VB = 0x40000020u, HXR_S370VBS = 0x20000020u,
};
// Codes of the bag services.
inline constexpr wrcode WXEBOPNM = wrcode(0x80001017u);  // invalid option name
inline constexpr wrcode WXEBOPVL = wrcode(0x80001018u);  // invalid option value
inline constexpr wrcode WXENSAME = wrcode(0x8000102Cu);  // the two file references name different files
// The file option tables (sorted by name; searched first hxbagoptions, then
// vxbagoptions) and their choice lists, null-terminated.
struct YB_RECORD;
struct YB_CHOICE;
struct YS_TOKEN;
enum : int32_t { HX_NBAGOPTS = 11, VX_NBAGOPTS = 14, VX_NRECFMS = 8, VX_NENCODINGS = 25 };
extern "C" {
extern const YB_RECORD hxbagoptions[HX_NBAGOPTS];
extern const YB_RECORD vxbagoptions[VX_NBAGOPTS];
extern const YB_CHOICE recfm_choice[VX_NRECFMS + 1];
extern const YB_CHOICE encoding_choice[VX_NENCODINGS + 1];
// The private bag of the system options LRECL and RECFM (global pool); null
// until either sets it.
extern HX_BAG *sysin_bag;
// wxparse (wtbl 251): one option word into the bag. tokctx is the session
// layer's token context; the option word is its current token (print-vector
// slot 2 with no previous token). *count receives the tokens the word used
// (1 for the stop word), which the caller then consumes. A null *bagp gets a
// new bag by kind (the low 4 bits of kind).
int wxparse(word unused, void *reb, const char *stop, word kind, void *tokctx, int32_t *count,
            HX_BAG **bagp);
// wxhb2pb (wtbl 238): a copy of the bag in the global pool, and its length.
int wxhb2pb(word unused1, word unused2, const HX_BAG *bag, HX_BAG **copy, int32_t *len);
// wxpb2hb (wtbl 252): a host bag from a stored one under its release tag
// (8 bytes); at most 340 stored bytes are taken, a shorter bag zero-filled.
int wxpb2hb(word conv, void *reb, const void *stored, int32_t len, HX_BAG **out, const char *tag);
// wxhbfr (wtbl 239): frees a bag through its owning pool, first clearing the
// bag pointer of the named file reference when it holds this bag.
int wxhbfr(const char *fileref, void *reb, HX_BAG *bag);
// The handlers of the file option keywords (the option-bag handler form).
wrcode vxbagopt_recfm(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
wrcode vxbagopt_termstr(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
wrcode vxbagopt_prdest(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
wrcode vxbagopt_propts(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
wrcode vxbagopt_encoding(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
// Fields of the new bag that are 0 take the old bag's value.
int vx_merge_hostbags(const HX_BAG *oldb, HX_BAG *newb);
// Makes a zeroed bag of the given pool, owner recorded; null without memory.
HX_BAG *vx_new_hostbag(WMPOOL *pool, void *reb);
// Frees a bag through its owning pool.
void vx_free_hostbag(HX_BAG *bag);
// Cuts DEST and OPT to their limits with their NULs and sets their lengths.
void vx_clamp_hostbag(HX_BAG *bag);
// The run environment of a bag service (the caller's, else the current
// task's current one), its pool (the global pool without one), and the
// global pool.
void *vx_bag_reb(void *reb);
WMPOOL *vx_reb_pool(void *reb);
WMPOOL *vx_global_pool(void);
// hxpb2hb: a stored bag of an older layout into *out (340 bytes, owner words
// left 0); -1 for a tag that names no known layout or a stored bag too short
// or inconsistent for its layout.
int hxpb2hb(word unused, void *reb, const void *stored, int32_t len, HX_BAG *out, const char *tag);
}
// The file-information record, filled item by item as the mask asks (the
// host items, size, attributes and modification datetime, by hxfinfo).
struct VX_FINFO {
  const char *path;     // 0  item 0x1
  int32_t pathlen;      // 4
  word recfm;           // 8  item 0x2
  int32_t lrecl;        // 12 item 0x4: -1 for a fileref not open
  char device[8];       // 16 item 0x8
  double size;          // 24 item 0x10
  int32_t constant;     // 32 item 0x20: 12
  word attrs;           // 36 item 0x40: VXA_*
  word omode;           // 40 item 0x80
  int32_t encoding;     // 44 item 0x100
  double mtime;         // 48 item 0x200: local datetime
};
static_assert(sizeof(VX_FINFO) == 56 && offsetof(VX_FINFO, size) == 24 && offsetof(VX_FINFO, attrs) == 36 &&
              offsetof(VX_FINFO, omode) == 40 && offsetof(VX_FINFO, mtime) == 48);
enum : word { VXI_PATH = 0x1, VXI_RECFM = 0x2, VXI_LRECL = 0x4, VXI_DEVICE = 0x8, VXI_SIZE = 0x10,
              VXI_CONST = 0x20, VXI_ATTRS = 0x40, VXI_OMODE = 0x80, VXI_ENCODING = 0x100, VXI_MTIME = 0x200 };
enum : word { VXA_DIR = 0x2, VXA_OTHER = 0x4, VXA_FILE = 0x8, VXA_CONCAT = 0x10, VXA_GENERATED = 0x20,
              VXA_IMPLICIT = 0x40 };
// The host items of an open file's information list: eight (pointer,
// length) pairs, each title followed in its buffer by its value.
struct HX_INFPAIR { char *text; int32_t len; };
enum : int32_t { HX_INF_OWNERT, HX_INF_OWNER, HX_INF_GROUPT, HX_INF_GROUP, HX_INF_PERMT, HX_INF_PERM,
                 HX_INF_SIZET, HX_INF_SIZE, HX_INF_PAIRS };
// Component 17 messages of the titles and of an owner without a name.
enum : int32_t { HX_MPERMS = 68, HX_MOWNER = 69, HX_MUNKNOWN = 70, HX_MSIZE = 71, HX_MGROUP = 118 };
extern "C" {
// hxlsam: 0 when the two file references name the same files, else
// WXENSAME (also in *out); W_ENOMEM without the host work area.
int hxlsam(const VX_FILEREF *a, const VX_FILEREF *b, int *out);
// wxlsam (wtbl 243): the same question by names (8 bytes) in environments.
int wxlsam(const char *name1, void *reb1, const char *name2, void *reb2);
// hxfinfo: the host items of mask (size, attributes, modification
// datetime) of an open file (its host file block) or of a path; -1 when the
// status cannot be read. hxinfsy: the owner, group, permission and size
// pairs of an open file's information list, buffers from the pool.
struct HX_FILE;
int hxfinfo(HX_FILE *fcb, const char *path, int32_t len, VX_FINFO *rec, word mask);
int hxinfsy(HX_FILE *fcb, HX_INFPAIR *pairs, WMPOOL *pool);
// The nine characters "rwxrwxrwx" of a mode, "-" for a clear bit.
void hxperms(word mode, char *out);
}
// ---- end of file option bags and file information ----

// ---- Host disk files ----
// The host file block: the head of every file control block "VX_FCB", and
// the whole of a block that the host layer makes for itself (hx_disk_open,
// then an FCB-sized block of which only this part is used).
struct zn_file;
struct HX_FILE {
  HX_FILE *next;      // 0: next block of the list that owns it (host open-file list, or the task's FCBs)
  HX_FILE *prev;      // 1
  int32_t fd;         // 2: the descriptor, or -1
  char *path;         // 3: the path as opened (escapes removed), NUL-terminated, global pool
  int32_t pathlen;    // 4: its length in bytes
  word omode;         // 5: the open-mode word given to the open
  int32_t kind;       // 6: HX_KDISK, HX_KTAPE, HX_KPIPE, HX_KTERM
  int32_t child;      // 7: process id of a pipe's command
  zn_file *fileobj;   // 8: the file-system extension's file object; none for a borrowed stream
  int64_t position;   // 9-10: byte position
  word lock;          // 11: the lock word (HX_LK_*) as it stands after the open
};
static_assert(sizeof(HX_FILE) == 48 && offsetof(HX_FILE, fd) == 8 && offsetof(HX_FILE, fileobj) == 32 &&
              offsetof(HX_FILE, position) == 36 && offsetof(HX_FILE, lock) == 44);
// The words of an FCB that the host layer reads beyond its own part: the
// FCB's eye-catcher and its file-reference field. A block made by
// hx_disk_open is HX_FCB_BYTES long, zeroed.
struct HX_FCBHEAD {
  HX_FILE host;
  char eye[8];
  void *fileref;
};
static_assert(offsetof(HX_FCBHEAD, fileref) == 56);
inline constexpr uint32_t HX_FCB_BYTES = 356;
enum : int32_t { HX_KDISK = 1, HX_KTAPE = 2, HX_KPIPE = 3, HX_KTERM = 5 };
// Open-mode bits that the host open reads.
enum : word {
  HX_MIN = 0x1u, HX_MOUT = 0x2u, HX_MAPP = 0x4u, HX_MUPD = 0x8u, HX_MOUT2 = 0x40u,
  HX_MSHARE = 0x20000u,    // shared open (SHARE, every input, later files of a concatenation)
  HX_MSTD = 0x8000000u,    // a pre-assigned standard stream
  HX_MCHOOSE = 0x800004Fu, // the open is chosen by the mode ANDed with this
};
// Lock-word bits.
enum : word {
  HX_LK_OWNED = 0x1u,      // host-owned block (hx_disk_open): no lock bits of the open's own
  HX_LK_DEV10 = 0x10u,     // kept for the disk device
  HX_LK_DEV20 = 0x20u,
  HX_LK_CREATE = 0x40u,    // an update open creates a missing file
  HX_LK_EXCL = 0x80u,      // an exclusive lock is wanted
  HX_LK_SHARED = 0x100u,   // a shared lock is wanted
  HX_LK_ASKED = 0x400u,    // the caller asked for the lock itself
  HX_LK_SHNONIN = 0x800u,  // a lock for a shared non-input open
  // A file the system makes in a shared place (TEMP, TEMPFILE, the WORK
  // lock file): a final symbolic link is refused (O_NOFOLLOW).
  HX_LK_NOFOLLOW = 0x1000u,
};
// Status codes of the host routines (errno-style), beyond errno values.
enum : int {
  HX_SEOF = 4097,      // nothing read: end of file
  HX_SSHORT = 4098,    // fewer bytes than asked
  HX_SLONG = 4100,     // the name is too long
  HX_SSTDDIR = 4114,   // a standard stream cannot be opened in this direction
  HX_SOTHER = -1,
  HX_SLOCKED = 11,     // lock conflict
  HX_SNOMEM = 12,
};
// The retry request that hx_disk_write hands to the out-of-resources handler.
struct HX_WRETRY {
  int32_t fd;
  const void *buffer;
  int32_t length;
  int32_t result;  // -1 until a retry wrote the whole length
};
static_assert(sizeof(HX_WRETRY) == 16);
extern "C" {
int hhx_disk_open(HX_FILE *block, const char *path, int32_t len, word mode, word *lock);
int hx_disk_open(HX_FILE **block, const char *path, int32_t len, word mode, word *lock);
int hx_disk_close(HX_FILE *block);
int hx_disk_read(HX_FILE *block, void **buffer, int32_t len, int32_t *count);
int hx_disk_write(HX_FILE *block, const void *buffer, int32_t len, int32_t *count);
int hx_disk_lseek(HX_FILE *block, int64_t offset, int32_t whence, int64_t *position);
int hx_disk_flush(HX_FILE *block);
int hx_disk_truncate(HX_FILE *block, int64_t length);
int hx_disk_fsize(HX_FILE *block, int64_t *size);
void hx_ioprtopens(const char *path, int32_t len, int32_t err);
uint32_t hxrtcb(void *request);
void hx_handle_concatenation(void);
}
// ---- end of host disk files ----
// ---- Opening and closing external files ----
// The caller's open parameter block: seven words.
struct VX_OPARM {
  word omode;         // 0: open mode (VXO_*), not 0
  word recfm;         // 1: RECFM asked for (VXR_*), or 0
  int32_t lrecl;      // 2: > 0 firm, < 0 soft, 0 none; the LRECL in characters on return
  HX_BAG *bag;        // 3: host bag of this open, or null
  int32_t caller;     // 4: kept in the FCB unread
  int32_t fallenc;    // 5: fallback encoding (with VXO_ENCVALID)
  int32_t encoding;   // 6: encoding asked for (with VXO_ENCVALID); the one chosen on return
};
static_assert(sizeof(VX_OPARM) == 28 && offsetof(VX_OPARM, bag) == 12 && offsetof(VX_OPARM, encoding) == 24);
// The open-mode word.
enum : word {
  VXO_INPUT = 0x1, VXO_OUTPUT = 0x2, VXO_APPEND = 0x4, VXO_UPDATE = 0x8, VXO_OUTPUT2 = 0x40,
  VXO_KIND = 0x4F,         // the access kind: exactly one of the five
  VXO_WRITES = 0x4E,       // the kinds that write
  VXO_TEXT = 0x10,         // cleared by a binary bag
  VXO_NOTE = 0x20,         // note/point allowed
  VXO_BUF = 0x80, VXO_UNBUF = 0x100,
  VXO_GRP200 = 0x200, VXO_GRP400 = 0x400, VXO_GRP800 = 0x800, VXO_GRP1000 = 0x1000,
  VXO_GROUP = 0x1E00,
  VXO_CONV1 = 0x4000, VXO_CONV2 = 0x8000,
  VXO_KEEPKIND = 0x10000,  // keep the access kind despite MOD
  VXO_SHARE = 0x20000,
  VXO_ENCVALID = 0x800000, // parameter words 5 and 6 are valid
  VXO_NOBOM = 0x1000000,
  VXO_BAGBITS = 0xF000000, // passed through from the bags
  VXO_STD = 0x8000000,     // a standard stream
};
// The RECFM word.
enum : word {
  VXR_D = 0x1, VXR_N = 0x2, VXR_F = 0x8, VXR_P = 0x10, VXR_V = 0x20, VXR_BIN = 0x40,
  VXR_NFV = 0x2A, VXR_FORMAT = 0x2B, VXR_400 = 0x400, VXR_800 = 0x800, VXR_200 = 0x200,
  VXR_S370VBS = 0x20000000, VXR_S370VB = 0x40000000, VXR_S370V = 0x80000000u, VXR_S370 = 0xE0000000u,
};
// State flags.
enum : word {
  VXS_EOF = 0x1, VXS_SKIPREST = 0x2, VXS_KEEPBAG = 0x4, VXS_PRTAPPEND = 0x8, VXS_BOM = 0x10,
};
// Terminator codes.
enum : int32_t { VXT_LF = 1, VXT_CR = 2, VXT_CRLF = 4, VXT_ASA1 = 8, VXT_ASA2 = 16 };
// Record statuses of the device reads.
enum : int { WXWCNCAT = 4099, WXWTRUNC = 4105 };  // and W_WEOF (2049), memory.h

// The position token: tag 'x' and a byte offset; tag 0 the start of the
// file, 255 its end. 12 bytes, handed to and from the images as they stand.
struct VX_POSTOK {
  uint8_t tag;
  uint8_t unset[3];
  uint8_t offset[8];  // int64, low word first
};
static_assert(sizeof(VX_POSTOK) == 12 && offsetof(VX_POSTOK, offset) == 4);

// The method slots of an FCB.
typedef int (*vx_dopen_fn)(VX_FCB *fcb, const char *path, int32_t len);
typedef int (*vx_dflush_fn)(VX_FCB *fcb);
typedef int (*vx_dclose_fn)(VX_FCB *fcb);
typedef int (*vx_dread_fn)(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
typedef int (*vx_dwrite_fn)(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
typedef int (*vx_dnote_fn)(VX_FCB *fcb, VX_POSTOK *token);
typedef int (*vx_dpoint_fn)(VX_FCB *fcb, const VX_POSTOK *token);
typedef int (*vx_hread_fn)(VX_FCB *fcb, void **buffer, int32_t len, int32_t *count);
typedef int (*vx_hwrite_fn)(VX_FCB *fcb, const void *buffer, int32_t len, int32_t *count);
typedef int (*vx_hseek_fn)(VX_FCB *fcb, int64_t offset, int32_t whence, int64_t *position);
typedef int (*vx_hflush_fn)(VX_FCB *fcb);
typedef int (*vx_hclose_fn)(VX_FCB *fcb);
struct VX_DEVMETHODS {
  vx_dopen_fn open;
  vx_dflush_fn flush;
  vx_dclose_fn close;
  vx_dread_fn read;
  vx_dwrite_fn write;
  vx_dnote_fn note;
  vx_dpoint_fn point;
};
struct VX_HOSTMETHODS {
  vx_hread_fn read;
  vx_hwrite_fn write;
  vx_hseek_fn seek;
  vx_hflush_fn flush;
  vx_hclose_fn close;
};
// The access-method vector: the FCB, then wxread, wxwrite, wxnote,
// wxpoint, wxb2pos, wxr2pos (set for buffered disk files only).
struct VX_AMVEC {
  VX_FCB *fcb;
  void *rtn[6];
};
static_assert(sizeof(VX_DEVMETHODS) == 28 && sizeof(VX_HOSTMETHODS) == 20 && sizeof(VX_AMVEC) == 28);

// The file control block, zeroed from the FCB pool. It begins with the host
// file block, whose first two words also link it into its environment's
// FCB list.
struct VX_FCB {
  union {
    HX_FILE host;          // 0-47
    struct {
      VX_FCB *next, *prev;
    };
  };
  char eye[8];             // 48: "VX_FCB" (a member: "VX_MCB") and a NUL
  VX_FILEREF *fref;        // 56
  VX_PATHLIST *files;      // 60: the fileref's list, or one the FCB owns
  HX_BAG *openbag;         // 64: parameter word 3
  int32_t curfile;         // 68
  int32_t encoding;        // 72
  WTREB *reb;              // 76
  WMPOOL *pool;            // 80: all buffers and strings of the FCB
  int32_t devid;           // 84
  word recfm;              // 88: VXR_*
  word omode;              // 92: VXO_*
  int32_t caller;          // 96
  int32_t lreclb;          // 100: LRECL in bytes
  int32_t lrecl;           // 104: LRECL in characters
  int32_t blksize;         // 108: 0 = unbuffered
  int32_t bufcount;        // 112: input: bytes available; output: room left
  int32_t bufoff;          // 116: input: next unread byte; output: bytes used
  int32_t bufsize;         // 120
  uint8_t *block;          // 124: buffered files
  uint8_t *outrec;         // 128: unbuffered writable files
  uint8_t *inrec;          // 132: unbuffered readable files
  uint8_t bom[4];          // 136
  int32_t bomlen;          // 140
  word state;              // 144: VXS_*
  int32_t printline;       // 148
  int32_t pendcc;          // 152: pending carriage code
  int32_t termcode;        // 156: VXT_*
  int32_t termres;         // 160: bytes beyond LRECL for terminator or carriage strings
  void *devblock;          // 164: tape, pipe or IBM-format block
  VX_MCB *member;          // 168: members only
  int64_t position;        // 172: logical byte position
  void *infolist;          // 180
  VX_CCSTR outbound[VX_NCC_OUT];  // 184
  VX_CCSTR inbound[VX_NCC_IN];    // 256
  VX_AMVEC amvec;          // 280
  VX_DEVMETHODS dev;       // 308
  VX_HOSTMETHODS hostm;    // 336
};
static_assert(offsetof(VX_FCB, eye) == 48 && offsetof(VX_FCB, fref) == 56 && offsetof(VX_FCB, recfm) == 88 &&
              offsetof(VX_FCB, lreclb) == 100 && offsetof(VX_FCB, bom) == 136 &&
              offsetof(VX_FCB, termres) == 160 && offsetof(VX_FCB, position) == 172 &&
              offsetof(VX_FCB, outbound) == 184 && offsetof(VX_FCB, inbound) == 256 &&
              offsetof(VX_FCB, amvec) == 280 && offsetof(VX_FCB, dev) == 308 &&
              offsetof(VX_FCB, hostm) == 336 && sizeof(VX_FCB) == HX_FCB_BYTES);
// The FCB of a handle: one with either eye-catcher, else null.
static inline VX_FCB *vx_fcb(const void *p) {
  const char *e = p ? (const char *)p + offsetof(VX_FCB, eye) : nullptr;
  return (qel_eye_is(e, "VX_FCB\0", 8) || qel_eye_is(e, "VX_MCB\0", 8)) ? (VX_FCB *)p : nullptr;
}
// The member record of a member FCB, else null.
static inline VX_MCB *vx_mcb(const void *p) {
  const char *e = p ? (const char *)p + offsetof(VX_FCB, eye) : nullptr;
  return qel_eye_is(e, "VX_MCB\0", 8) ? ((VX_FCB *)p)->member : nullptr;
}

// The merged open settings.
struct VX_MERGED {
  int32_t lrecl;       // negative: from a soft request
  int32_t blksize;
  word omode;
  word recfm;
  int32_t caller;
  int32_t termcode;
  int32_t termres;
  int32_t encoding;
  word state;          // VXS_BOM
};
static_assert(sizeof(VX_MERGED) == 36);

extern "C" {
int vx_handle_hostbags(const HX_BAG *openbag, const HX_BAG *frefbag, VX_OPARM *parm, int32_t devid,
                       VX_MERGED *out);
int hxiovec(VX_FCB *fcb);
int vx_match_wildpaths(VX_FCB *fcb);
// The byte-order mark of an encoding: 0 and its bytes, or WXEIOERR.
int vx_bom_for(int32_t encoding, bool dbcs, uint8_t *bytes, int32_t *len);
// Device routines (slots of the method vector).
int vx_dummy_open(VX_FCB *fcb, const char *path, int32_t len);
int vx_dummy_flush(VX_FCB *fcb);
int vx_dummy_close(VX_FCB *fcb);
int vx_dummy_read(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_dummy_write(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
// Disk device (unbuffered) and the record-format engines (buffered).
int vx_disk_open(VX_FCB *fcb, const char *path, int32_t len);
int vx_disk_read(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_disk_write(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
int vx_disk_note(VX_FCB *fcb, VX_POSTOK *token);
int vx_disk_point(VX_FCB *fcb, const VX_POSTOK *token);
int vx_disk_flush(VX_FCB *fcb);
int vx_disk_close(VX_FCB *fcb);
int vx_read_var(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_write_var(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
int vx_read_prmod(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_write_prmod(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
int vx_read_fixed(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_write_fixed(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
int vx_read_bin(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_write_bin(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
int vx_note(VX_FCB *fcb, VX_POSTOK *token);
int vx_point(VX_FCB *fcb, const VX_POSTOK *token);
int vx_flush(VX_FCB *fcb);
int vx_close(VX_FCB *fcb);
// Host methods of disk files: the host disk routines on the FCB's head.
int vx_host_read(VX_FCB *fcb, void **buffer, int32_t len, int32_t *count);
int vx_host_write(VX_FCB *fcb, const void *buffer, int32_t len, int32_t *count);
int vx_host_seek(VX_FCB *fcb, int64_t offset, int32_t whence, int64_t *position);
int vx_host_flush(VX_FCB *fcb);
int vx_host_close(VX_FCB *fcb);
// Devices of later work: entry points answering W_ENOSUP.
int vx_tape_open(VX_FCB *fcb, const char *path, int32_t len);
int vx_tape_read(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_tape_write(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
int vx_tape_flush(VX_FCB *fcb);
int vx_tape_close(VX_FCB *fcb);
int vx_pipe_open(VX_FCB *fcb, const char *path, int32_t len);
int vx_pipe_read(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_pipe_write(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
int vx_pipe_note(VX_FCB *fcb, VX_POSTOK *token);
int vx_pipe_point(VX_FCB *fcb, const VX_POSTOK *token);
int vx_pipe_flush(VX_FCB *fcb);
int vx_pipe_close(VX_FCB *fcb);
int hx_terminal_open(VX_FCB *fcb, const char *path, int32_t len);
int vx_terminal_read(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_terminal_write(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
int vx_terminal_note(VX_FCB *fcb, VX_POSTOK *token);
int vx_terminal_point(VX_FCB *fcb, const VX_POSTOK *token);
int vx_terminal_flush(VX_FCB *fcb);
int vx_terminal_close(VX_FCB *fcb);
int vx_s370_open(VX_FCB *fcb, const char *path, int32_t len);
int vx_s370_read(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_s370_write(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
int vx_s370_flush(VX_FCB *fcb);
int vx_s370_close(VX_FCB *fcb);
}
// ---- end of opening and closing external files ----
// ---- Host layer control, paths and file services ----
// The host file layer's process-wide block (GCB word 43, in the room the
// control block's layout zeroes), the per-task host task block with its six
// work areas, the start-up and end steps, the option callbacks, the path
// routines and the one-shot file services. Their answers are the host
// layer's status codes (0, an operating-system error number, 12 no memory,
// 22 a buffer too small, 4100 a name too long, -1 another failure) unless a
// return code is named.
#include "tasks.h"
enum : word { HX_ASYNCIO = 0x1 };                          // host I/O flags
enum : word { HX_LP_SYSV = 1, HX_LP_BSD = 2 };             // print-command style
enum : word { HX_LOCK_NONE = 1, HX_LOCK_FAIL = 2, HX_LOCK_CONTINUE = 3 };
struct HX_GCB {
  HX_FILE *openfiles;    // 0: the host open-file list
  word lpstyle;          // 1: HX_LP_*, 0 until hxinit
  word ioflags;          // 2: HX_ASYNCIO
  const char *termname;  // 3: "/dev/tty" or "STDIN/STDOUT"
  word termlen;          // 4: 8 or 12
  int32_t termfd;        // 5: "/dev/tty" read-write, or -1
  word filelocks;        // 6: HX_LOCK_*
  int32_t globerr;       // 7: error of the last wildcard expansion
  word workperms;        // 8: 0 keep the umask, else permission bits
  WTSEM globsem;           // 9-11: serialises wildcard expansions
  zn_extension *znelm;   // 12: the file-system extension
  word fdsopen;          // 13: bit n: descriptor n (3 to 9) was open at start
  int32_t fdhigh;        // 14: the highest of them, 2 when none
};
static_assert(sizeof(HX_GCB) == 15 * 4 && offsetof(HX_GCB, globsem) == 9 * 4 &&
              offsetof(HX_GCB, znelm) == 12 * 4);
// Host task block: six work areas and their sizes, entry 11 of the task's
// local-block table.
enum : int { HX_NAREAS = 6, HX_AREA_BIG = 8097, HX_AREA_SMALL = 1025, HX_LCB_HOST = 11 };
struct HX_TCB {
  char *area[HX_NAREAS];
  word size[HX_NAREAS];
};
static_assert(sizeof(HX_TCB) == 12 * 4);
// Host bag flag of a pre-assigned descriptor that is neither a directory
// nor a regular file (the others: the bag flags of the file option bags).
enum : word { HXB_NOTFILE = 0x10 };
// File-status record of hx_disk_stat (58 bytes, packed).
#pragma pack(push, 1)
struct HX_STATREC {
  int64_t size;
  char blanks[26];
  uint32_t uid;
  uint32_t ctime;
  double mtime;   // Unix seconds plus 315,619,200
  double mtime2;
};
#pragma pack(pop)
static_assert(sizeof(HX_STATREC) == 58 && offsetof(HX_STATREC, uid) == 34 && offsetof(HX_STATREC, mtime) == 42);
struct HX_UNIQUE {
  uint64_t dev, ino;
};
// A directory list entry of hx_get_list.
struct HX_DLIST {
  HX_DLIST *next;
  char *name;
  int32_t namelen;
  double size;      // -1 when not known
  double mtime;     // the missing value when not known
  char ftype[8];
  char engine[8];
  int32_t kind;     // 0 directory, 1 a file of no known type, 2 a known type
};
// The result of hx_match_wildpath.
struct HX_GLOB;
inline constexpr double HX_DATETIME_SHIFT = 315619200.0;
static inline HX_GCB *hx_gcb() { return v_global_gcb_anchor ? gcb_ptr<HX_GCB>(GCB_HXGCB) : nullptr; }
extern "C" {
void hxterm(void);
void hxtterm(word task);
int hxpasgn(const char *name, void *reb, void *bag, const char *phys, int physlen);
void hx_get_terminal(const char **name, int32_t *len);
// The work areas of the running task, made on first use; null without memory.
HX_TCB *hx_areas(void);
int hxfpath(const char *path, char *out);
int hx_parse_path(const char *text, int len, int *count, char ***paths, int **lens, char **joined,
                  int *jlen, void *reb);
int hx_physname_parse(const char *text, int len, int *count, char ***paths, int **lens, char **joined,
                      int *jlen, const char *dir, int dlen, void *reb);
// Frees what the two parsers made (the same run environment).
void hx_path_list_free(int count, char **paths, int *lens, char *joined, int jlen, void *reb);
int hx_match_wildpath(const char *pattern, int len, char ***names, int **lens, int *count, HX_GLOB **handle);
void hx_match_wildpath_free(char **names, int *lens, int count, HX_GLOB *handle);
int hx_match_wildpath_error(const char *path, int err);
int hxfvalid(const char *name, int len);
int hx_disk_path_isdir(const char *path, int len);
int hx_wildcard_access(const char *path, int len, int mode);
int hx_eaccess(const char *path, int mode);
int hx_ingrps(uint32_t gid);
int hx_disk_delete(const char *path, int len);
int hx_disk_delfile(const char *path, int len);
int hx_disk_rename(const char *oldp, int olen, const char *newp, int nlen);
int hx_disk_copy(const char *src, int slen, const char *dst, int dlen);
int hx_disk_create_dir(const char *path, int len);
int hhx_disk_opendir(void *dcb, const char *path, int len);
int hx_disk_opendir(void **stream, const char *path, int len);
int hx_disk_readdir(void *stream, char *name, int *len, word flags);
int hx_disk_closedir(void *stream);
int hx_disk_getcwd(char *buf, int *room);
void hx_get_root(char *buf, int *len);
int hx_list_root(char *buf, int *len, void *reb, word flags, HX_DLIST **list, int *count);
int hx_get_userdir(char *buf, int *len, void *reb);
int hx_get_parent(const char *path, int len, char *buf, int *blen, void *reb);
int hx_get_list(const char *dir, int len, void *reb, word flags, HX_DLIST **list, int *count);
}
// ---- end of host layer control, paths and file services ----

// ---- Disk device and record-format engines ----
// Beyond the slots declared with the file control block: the fast-path
// twins that the engines put into the access-method vector on first use,
// the buffer routines, the concatenation step, the error table of host
// codes and the retry of an open through the out-of-resources handler.
inline constexpr wrcode W_ENOSPA = wrcode(0x80000804u);  // no space left on the device
inline constexpr wrcode W_EDEVOF = wrcode(0x80000808u);  // no such device or address
inline constexpr wrcode WXENOLNK = wrcode(0x80001037u);  // a symbolic link was refused
enum : int { WXWBDCC = 4097 };  // a carriage code above 6 was written as 0
// State flag beyond those of the open: the file held data when it was
// opened for update (a point to the start then arms no byte-order mark).
enum : word { VXS_NONEMPTY = 0x20u };
extern "C" {
int vx_fpread_var(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_fpread_prmod(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_fpread_fixed(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_fpread_bin(VX_FCB *fcb, uint8_t **record, int32_t *len, uint8_t *cc);
int vx_fpwrite_var(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
int vx_fpwrite_prmod(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
int vx_fpwrite_fixed(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
int vx_fpwrite_bin(VX_FCB *fcb, const uint8_t *record, int32_t len, int32_t cc);
int vx_fpnote(VX_FCB *fcb, VX_POSTOK *token);
int vx_fppoint(VX_FCB *fcb, const VX_POSTOK *token);
int vx_buf_write(VX_FCB *fcb, const void *data, int32_t len);
int vx_buf_read_trunc(VX_FCB *fcb);
int vx_handle_concatenation(VX_FCB *fcb);
int vx_disk_read_trunc(VX_FCB *fcb);
int vx_openwrcode(int err, const char *path, int32_t len);
}
// The retry record of a host open repeated by the out-of-resources handler.
struct VX_OPENRETRY {
  HX_FILE *block;
  const char *path;
  int32_t len;
  word mode;
  word *lock;
  int32_t result;
};
extern "C" uint32_t vxrtf(void *retry);
// ---- end of disk device and record-format engines ----
// ---- Record services ----
// The tags of a position token (VX_POSTOK) and the warnings of wxwrite.
enum : uint8_t { VX_TOK_START = 0, VX_TOK_TAG = 'x', VX_TOK_END = 255 };
enum : word { VXO_READS = VXO_INPUT | VXO_UPDATE };
extern "C" {
int wxread(void *fcb, void **record, int32_t *len, uint8_t *cc);
int wxwrite(void *fcb, const void *record, int32_t len, int32_t cc);
int wxnote(void *fcb, VX_POSTOK *token);
int wxpoint(void *fcb, const VX_POSTOK *token);
int wxb2pos(void *fcb, double byte, VX_POSTOK *token);
int wxpos2b(void *fcb, double *byte, const VX_POSTOK *token);
int wxr2pos(void *fcb, int32_t record, VX_POSTOK *token);
int wxpos2r(void *fcb, int32_t *record, const VX_POSTOK *token);
int wxflush(void *fcb);
int wxamvec(void *fcb, VX_AMVEC **vector);
int wxaminq(...);
}
// ---- end of record services ----
