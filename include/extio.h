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
int wxopen(void **handle, const char *fileref, void *reb, const word *desc);
int wxread(void *handle, void **record, int *length, word zero);
int wxwrite(void *handle, const void *text, int length, int cc);
int wxr2pos(void *handle, word record, word *token);
int wxpoint(void *handle, word token);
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

// ---- Small file services on disk directories (file references, directories, members) ----
// File references, directories and member files as the message library reads
// them, until the full subsystem replaces these forms: a file reference is a
// node of the external-I/O block's list; a directory block (DCB) names a
// directory file reference; a member file (eye-catcher "VX_MCB  ") reads
// fixed records from one file of a directory.
struct VX_FREF {
  VX_FREF *next;
  char name[8];       // upper case, blank padded
  char device[8];     // as assigned, blank padded
  char *paths;        // the expanded paths, each zero-terminated, one after another
  int32_t npaths;
  int32_t pathbytes;  // length of paths, terminators included
  int32_t opens;      // open directories and members on it
  word flags;         // VXF_*
  void *reb;          // run environment of the assignment
};
enum : word { VXF_IMPLICIT = 0x40, VXF_GENERATED = 0x20 };
struct VX_MCB;
struct WMPOOL;
struct VX_DCB {
  VX_DCB *next, *prev;  // the open directories
  word stream;          // no directory stream is read by these forms
  int32_t curdir;
  void *reb;
  WMPOOL *pool;
  VX_FREF *fref;
  VX_MCB *members;
};
struct VX_MCB {
  char eye[8];          // "VX_MCB  "
  VX_MCB *next;         // next member of the same directory
  VX_DCB *dcb;
  int32_t fd;
  int32_t lrecl;        // record length in bytes
  int32_t omode;        // open mode word
  uint8_t *buffer;      // one record
  char *path;           // the file, zero-terminated
  int32_t pathlen;
};
// The external-I/O block (GCB word 26): three words cleared at start, then
// the file-reference list, the open directories and the generated-name count.
struct VX_GCB {
  word clear[3];
  VX_FREF *frefs;
  VX_DCB *dcbs;
  word genseq;
};
static_assert(sizeof(VX_GCB) <= 128 * 4 && offsetof(VX_GCB, frefs) == 12);
// A row of the extension table: file type (8 bytes, blank padded), the
// extension of its files, and whether member names are lower-cased.
struct VX_EXTROW {
  char ftype[8];
  const char *ext;
  word lower;
};
// Codes of the file services.
inline constexpr wrcode WXEBDFIL = wrcode(0x80001002u);  // a member path that is a directory
inline constexpr wrcode WXENOASN = wrcode(0x80001004u);  // file reference not assigned
inline constexpr wrcode WXENOFIL = wrcode(0x80001006u);  // no path exists; member not found
inline constexpr wrcode WXEBDDEV = wrcode(0x8000100Bu);  // not a DISK or DUMMY file reference
inline constexpr wrcode WXEBDMOD = wrcode(0x8000100Fu);  // an access kind these forms do not open
inline constexpr wrcode WXEBDPNM = wrcode(0x80001011u);  // a wildcard or a name that does not fit
inline constexpr wrcode WXEBDPOS = wrcode(0x80001014u);  // record 0 or a bad position
inline constexpr wrcode WXEBDTYP = wrcode(0x80001015u);  // a type unknown to the extension table
inline constexpr wrcode WXEIOERR = wrcode(0x8000101Au);  // a host failure
inline constexpr wrcode WXENOATH = wrcode(0x8000101Du);  // no search or read permission
inline constexpr wrcode WXENOREF = wrcode(0x8000101Fu);  // an unknown file reference name
inline constexpr wrcode WXENOTIN = wrcode(0x80001020u);  // not open for input
inline constexpr wrcode WXEINUSE = wrcode(0x80001024u);  // file reference still open
inline constexpr wrcode WXEBDARG = wrcode(0x80001025u);  // a missing argument
inline constexpr wrcode WXENODIR = wrcode(0x80001030u);  // a path that is not a directory
enum : int { WX_EOF = 4097, WX_NOREF = 4100 };
static inline VX_GCB *vx_gcb() { return gcb_ptr<VX_GCB>(GCB_VXGCB); }
static inline VX_MCB *vx_mcb(const void *p) { return qel_block<VX_MCB>(p, "VX_MCB  "); }
extern "C" {
// The extension table and its lookup: the row of a file type, or null.
extern const VX_EXTROW vx_exttab[];
const VX_EXTROW *vx_ftype_to_ext(const char *ftype);
// The file reference of a name (8 bytes, any case), or null.
VX_FREF *vx_fref_find(const char *name);
}
// ---- end of small file services on disk directories ----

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
// Host bag flags of a pre-assigned stream.
enum : word {
  HXB_PREASGN = 0x8000000, HXB_UNBUF = 0x100, HXB_INONLY = 0x1, HXB_OUTONLY = 0x2, HXB_NOTFILE = 0x10,
};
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
wrcode pmoct(const char *text, int32_t len, word *value);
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
