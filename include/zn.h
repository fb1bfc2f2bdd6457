// The threaded-kernel library as the system sees it: the handle that its
// entry "znBoot" returns and the objects its operations return. Each
// operation takes its object first. Both the executable and the library
// (platform/zn, built as "znmk.so") include this header; it pins the object
// words that the system reads directly. Everything else about the library
// is private to it.
//
// Every object begins with the same three words: a four-character tag, the
// handle that made it, and its destroy (release) operation. Operations that
// a kind of object does not have answer ZN_NOOP; a service the library does
// not offer answers ZN_NOSERVICE.
//
// Test hook: the environment variable ZNTEST_FAIL lists operation names
// (comma separated) that the library makes fail; "name:N" fails only the Nth
// call of that operation (counting from 1), "name:N+" the Nth and every
// later one. The names are those of the members of zn_ops below and of the
// object operations ("event_create", "thread_create", "pool_alloc",
// "config_get", "ext:znelm", ...). A failing operation returns its failure
// value (null, non-zero status) exactly as a real failure would. The
// system's own failure points ask the same rules through test_fail.
#pragma once
#include "qel.h"
#include <signal.h>

// The library's return codes, typed as every return code is (qel.h).
inline constexpr wrcode ZN_NOSERVICE = wrcode(0x803FC009u);  // no such service
inline constexpr wrcode ZN_NOOP = wrcode(0x803FC004u);  // no such operation on this object
inline constexpr wrcode ZN_NOMEM = wrcode(0x803FC002u);
inline constexpr wrcode ZN_NOBUFFER = wrcode(0x803FC268u);  // configuration get with no buffer: the length is given back
inline constexpr wrcode ZN_CONV_ROOM = wrcode(0x803FE807u);  // converter: target too small
inline constexpr wrcode ZN_CONV_SUBST = wrcode(0x803FE808u);  // converter: substitution or invalid input
inline constexpr wrcode ZN_TIMEDOUT = wrcode(0x803FC00Au);  // a wait ended by its time-out
inline constexpr wrcode ZN_NOTFOUND = wrcode(0x803FC00Bu);  // configuration: no such value
inline constexpr wrcode ZN_BADARG = wrcode(0x803FC00Cu);  // an argument the operation cannot take (wrong type, bad object)
inline constexpr wrcode ZN_BUSY = wrcode(0x803FC00Du);  // a lock obtained without waiting is held

// Configuration value types.
enum : int { ZN_CFG_INT32 = 3, ZN_CFG_STR32 = 4, ZN_CFG_INT64 = 5 };

// Lock modes of the file-system extension.
enum : int { ZN_LOCK_NONE = 0, ZN_LOCK_SHARED = 1, ZN_LOCK_EXCL = 2 };

// 32-bit characters, the library's own text form: zero terminated where a
// length is not given.
typedef uint32_t zn_char32;

struct zn_handle;
struct zn_object;

typedef int (*zn_destroy_fn)(void *obj);

// The common head of every object.
struct zn_object {
  char tag[4];
  zn_handle *handle;
  zn_destroy_fn destroy;  // word 2
};
static_assert(sizeof(zn_object) == 12);

// Thread attributes: ten words, zero but for these.
struct zn_thread_attrs {
  void (*entry)(void *arg);
  void *arg;
  struct zn_event *exit_event;  // posted with the thread's exit code
  uint32_t stack_size;
  uint32_t rest[6];
};
static_assert(sizeof(zn_thread_attrs) == 40);

// A thread of the library's making.
struct zn_thread {
  zn_object head;                                   // words 0-2
  void (*exit)(zn_thread *t, int code);             // word 3: never returns
  int (*wait)(zn_thread *t, int n, void **objects,  // word 4: returns when one is posted
              int *index, int flag, int timeout_ms);
  word user;                                        // word 5: the caller's per-thread user word
  word pthread;                                     // word 6: the thread's pthread_t
};

// An event: posted once with a value.
struct zn_event {
  zn_object head;
  int (*read)(zn_event *e);             // word 3: the posted value (0 when never posted)
  int (*post)(zn_event *e, int value);  // word 4
  int (*reset)(zn_event *e);            // word 5
};

// A named lock.
struct zn_lock {
  zn_object head;
  int (*obtain)(zn_lock *l, int flags, int wait);  // word 3: (L, 0, 1) waits
  int (*release)(zn_lock *l);                      // word 4
};

// A pool of the library. The system reads the words named here directly.
struct zn_pool {
  zn_object head;                                                  // words 0-2 (2 destroy)
  void *(*alloc)(zn_pool *p, uint32_t len, uint32_t attrs);       // word 3
  int (*free)(zn_pool *p, void *addr);                             // word 4
  void *(*realloc)(zn_pool *p, void *addr, uint32_t len, uint32_t attrs); // word 5
  word priv6[5];                                                   // words 6-10
  zn_lock *lock;                                                   // word 11: 0 for a pool without a lock
  word blocks;        // word 12: circular block list head; a block's word 0 is next,
                      // word 3 its size with 3 flag bits
  word priv13[3];     // words 13-15
  word attrs;         // word 16
  word priv17[2];     // words 17-18
  word total;         // word 19: bytes taken from the system
  word freebytes;     // word 20: bytes free inside the pool
  word priv21[4];     // words 21-24
  word *record;       // word 25: a record whose words 26 and 27 give element counts
  word priv26[30];    // words 26-55
  word counter;       // word 56: decremented atomically when there is no lock
};
static_assert(offsetof(zn_pool, alloc) == 12 && offsetof(zn_pool, lock) == 44 &&
              offsetof(zn_pool, blocks) == 48 && offsetof(zn_pool, attrs) == 64 &&
              offsetof(zn_pool, total) == 76 && offsetof(zn_pool, record) == 100 &&
              offsetof(zn_pool, counter) == 224);

// Pool attributes and allocation attributes.
enum : uint32_t {
  ZN_POOL_ZERO = 0x80000000u,
  ZN_POOL_UNSAFE = 0x1u,        // not thread-safe: no lock
  ZN_POOL_STATS = 0x1000000u,
  ZN_POOL_FIXED = 0x10400000u,
  ZN_ALLOC_ZERO = 0x80000000u,
  ZN_ALLOC_NOCOPY = 0x40000000u,
};

// The request that creates a pool.
struct zn_pool_request {
  uint32_t attrs;
  uint32_t element_size;  // fixed pools
  uint32_t initial;
};

// Encoding numbers the library's converters know.
enum : int {
  ZN_ENC_UTF8 = 20,
  ZN_ENC_UTF16BE = 24,
  ZN_ENC_UTF16LE = 25,
  ZN_ENC_UTF32BE = 26,
  ZN_ENC_CHAR32 = 27,  // UTF-32LE: the library's 32-bit characters
  ZN_ENC_ASCII = 28,
  ZN_ENC_LATIN1 = 29,  // ISO 8859-1
  ZN_ENC_HOST = 62,    // Windows-1252: the host encoding of file and user names
};

// A character converter between an encoding and 32-bit characters, or
// between two encodings. convert writes whole characters only and never a
// terminating zero; *written is the number of bytes written. It answers 0,
// ZN_CONV_ROOM when the target is too small (as much as fits is written), or
// ZN_CONV_SUBST when input that cannot be converted (invalid in the source
// encoding or not held by the target) was replaced by the target's
// substitution character (0x1A in the single-byte encodings, U+FFFD in the
// others); the rest of the text is still converted. Release: head word 2.
struct zn_converter {
  zn_object head;
  int (*convert)(zn_converter *c, const void *src, uint32_t src_bytes, void *dst,
                 uint32_t dst_room, uint32_t *written, int flags);  // word 3
  int from, to;                                                   // words 4, 5
};

// A journal registry. Its operations are words of the object numbered by
// their word: 7 configures it. Words 3 to 10 are operations; those the
// library does not offer answer ZN_NOOP (among them the formatting of
// messages at 4 and of statuses at 6, and the registration of journals).
// Release: head word 2.
struct zn_registry;
typedef int (*zn_registry_fn)(zn_registry *r, ...);
struct zn_registry {
  zn_object head;                                  // words 0-2
  zn_registry_fn op3;                              // word 3
  zn_registry_fn format_message;                   // word 4
  zn_registry_fn op5;                              // word 5
  zn_registry_fn format_status;                    // word 6
  int (*configure)(zn_registry *r, int a, int b);  // word 7: 0 when accepted
  zn_registry_fn op8, op9, op10;                   // words 8-10
};
static_assert(offsetof(zn_registry, format_message) == 16 && offsetof(zn_registry, configure) == 28 &&
              sizeof(zn_registry) == 44);

// ---- Status journals ----
// A status journal is the caller's object: the library writes lines into it
// through its method table (words 2-11), numbered by their word, from any of
// its threads. The library pins only these words.
struct zn_journal;
typedef int (*zn_jnl_fn)(zn_journal *j, ...);
enum : int {
  ZN_JNL_DESTROY = 2, ZN_JNL_FLUSH = 3, ZN_JNL_MSG2BUF = 4, ZN_JNL_MSG2JNL = 5,
  ZN_JNL_STS2BUF = 6, ZN_JNL_STS2JNL = 7, ZN_JNL_CONCAT = 8, ZN_JNL_TEE = 9,
  ZN_JNL_HASDATA = 10, ZN_JNL_CONFIG = 11,
};
struct zn_journal {
  char tag[4];               // word 0: the journal's own eye-catcher
  const zn_char32 *name;     // word 1
  zn_jnl_fn method[10];      // words 2-11: method k at word k (method[k - 2])
};
static_assert(sizeof(zn_journal) == 48);
// The methods' arguments, each taking the journal first:
//   Destroy (), Flush (), HasData (): 0/1,
//   MessageToBuf (zn_char32 *buf, int room, int *len, const zn_char32 *msg, int msglen, const word *args),
//   MessageToJnl (int severity, const zn_char32 *msg, int msglen, const word *args),
//   StatusToBuf (zn_char32 *buf, int room, int *len, int status, const word *args),
//   StatusToJnl (int severity, int status, const word *args),
//   Concat (...), Tee (zn_journal *tee, zn_journal **old), Config (int flags, int unused, zn_journal *dest).
// args points at the words of the inserts that the text's directives take
// in order. A severity with ZN_SEV_TEXT passes a line already formatted: the
// args of StatusToJnl then point at {text, length in characters}.
enum : int { ZN_SEV_TEXT = 0x100, ZN_SEV_MASK = 0xFF };
enum : int { ZN_JNL_CFG_DEST = 0x20000 };
inline constexpr wrcode ZN_JNL_TOOLONG = wrcode(0x803FC0C8u);  // a message of more than 1,024 characters
inline constexpr wrcode ZN_JNL_MESSAGE = wrcode(0x803FC0CDu);  // the status of a message line
// The registries' operations (words of zn_registry):
//   format_message (word 4) (r, zn_char32 *buf, int room, int *len, const zn_char32 *fmt, int fmtlen, const word *args)
//   format_status  (word 6) (r, zn_char32 *buf, int room, int *len, int status, const word *args)
// write at most room - 1 characters and a terminating zero (a longer text is
// cut) and answer 0; the directives are %d %u %x %X (a word, with an optional
// 0 and width), %c (a character), %s (a zero-terminated text of 32-bit
// characters), %a (a zero-terminated byte text), %T (two words: a text of
// 32-bit characters and its length) and %%.
//   op8 register (r, zn_journal *j, word *id), op9 lookup (r, word id, zn_journal **j),
//   op10 release (r, word id): 0, or ZN_NOTFOUND for an identity not registered.
enum : int { ZN_REG_REGISTER = 8, ZN_REG_LOOKUP = 9, ZN_REG_RELEASE = 10 };

// ---- The security extension "znsecure" ----
struct zn_extension;
// An identity: an object of the extension; word 2 releases the reference.
struct zn_identity {
  zn_object head;
};
// A log-on request: texts of 32-bit characters, lengths in characters; the
// user may carry a domain ("DOMAIN\\user" or "DOMAIN/user").
struct zn_logon {
  const zn_char32 *user;
  int32_t userlen;
  const zn_char32 *cred1;
  int32_t cred1len;
  const zn_char32 *cred2;  // null when not given
  int32_t cred2len;
};
static_assert(sizeof(zn_logon) == 24);
// The extension's operation table (zn_extension word 5). Identities given
// back through an out word are new references the caller releases.
struct zn_secure_ops {
  int (*add_ref)(zn_extension *x, zn_identity *id, zn_identity **out);  // 0 or ZN_NOMEM
  int (*current)(zn_extension *x, zn_identity **out);                 // the current identity
  int (*revert)(zn_extension *x);                                     // back to the process identity
  int (*set_current)(zn_extension *x, zn_identity *id);
  int (*logon)(zn_extension *x, const zn_logon *req);  // 0: the user's identity is current
  // Access bits: 1 read, 2 write, 4 append, 8 update; 0 allowed.
  int (*check)(zn_extension *x, zn_identity *id, const char *path, int32_t len, int access, int mode);
  int (*process)(zn_extension *x, zn_identity **out);  // the process identity
  // The identity's user name as 32-bit characters, at most room of them:
  // 0 and *len, ZN_NOTFOUND when the user has no password entry, ZN_BADARG.
  int (*user_name)(zn_extension *x, zn_identity *id, zn_char32 *buf, int32_t room, int32_t *len);
};
// Log-on refusals.
inline constexpr wrcode ZN_SEC_NOUSER = wrcode(0x80BFD00Au);    // no such user
inline constexpr wrcode ZN_SEC_BADCRED = wrcode(0x80BFD00Bu);   // the credentials do not match
inline constexpr wrcode ZN_SEC_LOCKED = wrcode(0x80BFD047u);    // the account is locked or expired
inline constexpr wrcode ZN_SEC_DOMAIN = wrcode(0x80BFD001u);    // a domain the provider does not serve
inline constexpr wrcode ZN_SEC_DENIED = wrcode(0x80BFD013u);    // access refused
inline constexpr wrcode ZN_SEC_NOENT = wrcode(0x80BFD012u);     // no such file

// A file of the file-system extension: its third word is a record whose
// word 0 is the descriptor.
struct zn_file {
  char tag[4];
  zn_handle *handle;
  word *fdrec;  // word 2
  int (*close)(zn_file *f, word *request, int zero);  // word 3: File-system extension below
};

// The object that loading an extension gives. Word 2 releases it. The
// extensions' own operations follow in their own headers of the library.
struct zn_extension {
  zn_object head;
  uint32_t layout[2];  // two layout numbers an extension may be checked by
  void *ops;           // word 5: the extension's own operation table
};

// The signal-handler array that key 1 of a thread holds (handed over by the
// system's zntSetSignalHandlers): one entry per host signal number, 0 to
// ZN_NSIG - 1 (entry 0 unused). The library installs its own catcher with
// sigaction for every signal whose entry has a handler, with SA_SIGINFO and
// the entry's sigaction flags (SA_ONSTACK, 0x8000000: the alternate signal
// stack), and calls the handler with the signal, its information and the
// interrupted context:
//   - synchronous faults (SEGV, BUS, ILL, FPE, TRAP, SYS made by the
//     processor, and any of these or ABRT raised by a thread of the process
//     to itself) on the faulting thread, with its real ucontext;
//   - every other signal on the thread named by signals_async_thread (when
//     one is named), to which the library forwards it.
// The handler is the one of the receiving thread's array, else that of the
// array last handed over. A thread that receives an array is given an
// alternate signal stack when it has none; the library's own threads have
// one from their start.
typedef void (*zn_sig_fn)(int signo, siginfo_t *info, void *ucontext);
struct zn_sigentry {
  zn_sig_fn handler;
  word flags;  // sigaction flags
};
static_assert(sizeof(zn_sigentry) == 8);
enum : int { ZN_NSIG = 65 };
enum : uint32_t { ZN_ALTSTACK = 65536 };  // bytes of the alternate stack the library gives a thread

// signals_configure(h, 0, b) modes: 16 gives every installed signal its
// default action (a forked child before it runs another program), 32 puts
// back the actions that were in force before the library installed its own.
// Mode 8 (core dumps) is recorded.
enum : int { ZN_SIG_DEFAULT = 16, ZN_SIG_CLEANUP = 32 };
// Child signals: 2 switches the library's own child handling (the routine for
// unknown children) off, 1 on again; 128 names the system's SIGCHLD routine
// (the first argument, a routine taking the signal number), which is called
// for every child signal whatever modes 1 and 2 say. The library never reaps.
enum : int { ZN_SIG_CHILD_ON = 1, ZN_SIG_CHILD_OFF = 2, ZN_SIG_CHILD_ROUTINE = 128 };

// Every operation of the handle. New operations are added at the end.
struct zn_ops {
  // Threads and waits.
  zn_thread *(*thread_create)(zn_handle *h, zn_thread_attrs *attrs, int flags, const char *name);
  zn_thread *(*thread_current)(zn_handle *h);  // null on a thread the library did not create
  // Events and locks.
  zn_event *(*event_create)(zn_handle *h, const void *attrs16, int flags, const char *name);
  zn_lock *(*lock_create)(zn_handle *h, const void *attrs, const char *name);
  // Pools.
  zn_pool *(*pool_create)(zn_handle *h, const zn_pool_request *req, void *journal, const char *name);
  // Typed configuration store. get: 0 when found; with no buffer ZN_NOBUFFER
  // and the length in *size. set: 0 when accepted. The store never prints or
  // logs a value.
  int (*config_get)(zn_handle *h, const zn_char32 *name, int len, int type, void *out, uint32_t *size);
  int (*config_set)(zn_handle *h, const zn_char32 *name, int len, int type, const void *value, uint32_t size);
  int (*config_delete)(zn_handle *h, const zn_char32 *name, int len);
  // Thread-specific keys: 0 the task, 1 the signal-handler array.
  int (*key_set)(zn_handle *h, int key, void *value);
  void *(*key_get)(zn_handle *h, int key);
  // Extensions by name ("znelm", "znsecure", "znedavc"); null when not available.
  zn_extension *(*extension_load)(zn_handle *h, const zn_char32 *name, int len, void *journal);
  // Counters and memory introspection.
  struct zn_memdesc *(*memory_descriptor)(zn_handle *h);
  struct zn_threaddesc *(*thread_descriptor)(zn_handle *h);
  void (*memory_dump)(zn_handle *h);
  // Signals: configure (two integers), the thread that receives asynchronous
  // signals (null: the caller; clear non-zero: none), the attention routine.
  int (*signals_configure)(zn_handle *h, int a, int b);
  int (*signals_async_thread)(zn_handle *h, zn_thread *t, int clear);
  int (*attention_notify)(zn_handle *h, void (*routine)(void));
  // Child-process service; null members when the library offers none.
  int (*child_status)(zn_handle *h, int pid, int second);
  int (*child_cancel)(zn_handle *h, int pid);
  int (*child_unknown_notify)(zn_handle *h, void (*routine)(int pid, int status));
  // National language: a converter from one encoding number to another (null
  // for an encoding the library does not know), and the measure of a text:
  // kind 27 gives the bytes that a zero-terminated text of 32-bit characters
  // takes in the encoding, without a terminator (substitutions counted as
  // convert writes them); a negative status when it cannot be measured.
  zn_converter *(*converter_create)(zn_handle *h, int from, int to);
  int (*nls_measure)(zn_handle *h, int kind, int encoding, const void *text);
  // Journal registries: attributes of attr_bytes bytes (a multiple of 4, at
  // most 64); null for attributes it cannot take.
  zn_registry *(*registry_create)(zn_handle *h, const void *attrs, uint32_t attr_bytes);
  // National language, continued: a locale object by its short name in
  // 32-bit characters ("en_US" always succeeds; null for a name the library
  // does not know), released through its head word 2; whether text of one
  // encoding needs conversion to be read as another (1) or not (0), a
  // negative status for an encoding the library does not know.
  zn_object *(*locale_create)(zn_handle *h, const zn_char32 *name, int len);
  int (*nls_needs_conversion)(zn_handle *h, int from, int to);
  // A lock whose creation failure is reported to a status journal (null:
  // none) as ZN_NOMEM with severity 4, as pool_create reports to its journal.
  zn_lock *(*lock_create_journal)(zn_handle *h, const void *attrs, struct zn_journal *journal);
  // Memory tracer: the address of its flag byte (ZN_MTR_*; 0 while tracing
  // is off), the registration of a pool with its first record (the pool's
  // handle, 0 when refused), the end of a pool's handle, and one record of
  // ZN_MTR_RECORD bytes written under a pool's handle (0 for lake records);
  // 0 when accepted.
  const uint8_t *(*memtrace_flags)(zn_handle *h);
  word (*memtrace_register)(zn_handle *h, const void *record);
  int (*memtrace_unregister)(zn_handle *h, word handle);
  int (*memtrace_write)(zn_handle *h, word handle, const void *record);
  // Test hook for the system's own failure points: 1 when the library's test
  // configuration (ZNTEST_FAIL) makes the named point fail now, else 0.
  int (*test_fail)(zn_handle *h, const char *point);
  // Hands a locale object to the library's own status journal (handle word
  // 5), which formats its lines for that locale from then on; the journal
  // does not keep the object itself, so the caller may release it. 0, or
  // ZN_BADARG for another journal or an object that is no locale.
  int (*journal_locale)(zn_handle *h, zn_journal *journal, zn_object *locale);
};
enum : uint32_t { ZN_MTR_LAKES = 0x1u, ZN_MTR_POOLS = 0x2u, ZN_MTR_RECORD = 256u };

// The library's memory descriptor: flags, two counters, two high-water marks.
struct zn_memdesc {
  word flags;        // 0x10000 global counters enabled, 0x200000 memory debug
  word counters[2];
  word hwm_pool;     // the current pool set's high-water mark
  word hwm_sys;      // the system-wide high-water mark
};
enum : uint32_t { ZN_MEM_COUNTERS = 0x10000u, ZN_MEM_DEBUG = 0x200000u };

// The library's thread descriptor: three counters.
struct zn_threaddesc {
  word counters[3];
};

// The boot handle.
struct zn_handle {
  zn_object head;         // words 0-2: tag "ZNH ", itself, destroy
  void *loader_handle;    // word 3: the executable stores the library's dlopen handle here
  void *default_wait;     // word 4: wait object for threads the library did not create
  void *context;          // word 5: the library's own status journal (a zn_journal), the
                          // context passed to extensions and journals
  void *nls;              // word 6: the national-language object (tag "ZNLS"; it lives
                          // as long as the handle: its word 2 releases nothing)
  const zn_ops *ops;      // word 7
};
static_assert(offsetof(zn_handle, loader_handle) == 12 && offsetof(zn_handle, ops) == 28);

// The library's one exported entry.
typedef zn_handle *(*zn_boot_fn)(int argc, char **argv, char *errbuf, int *errlen);

// Name conversion helper for callers: ASCII to 32-bit characters.
static inline int zn_c32(zn_char32 *out, int room, const char *s) {
  int n = 0;
  while (s[n] && n < room - 1) { out[n] = (unsigned char)s[n]; n++; }
  out[n] = 0;
  return n;
}

// ---- File-system extension ----
// "znelm" (5 characters), found through extension_load. Its interface object
// is a zn_extension whose word 5 points at zn_elm_ops; head word 2 releases
// it (files already open stay usable). The extension opens a file and takes
// its lock with the open: an open-file-description lock on the whole file,
// so that two opens in one process conflict as two processes do.
//
// The open request: eight words, zeroed by the caller but for these.
struct zn_elm_open_req {
  const zn_char32 *path;  // word 0: the path as 32-bit characters (host encoding of file names)
  int32_t pathlen;        // word 1: its length
  int32_t create_mode;    // word 2: 0666
  int32_t oflags;         // word 3: open flags (O_RDONLY 0, O_RDWR 2, 0x242, 0x441, 0x42)
  int32_t lockflags;      // word 4: 0; ZN_ELM_GOON (with ZN_ELM_GOON_CONT) goes on without the lock
  int32_t error;          // word 5 (out): the operating-system error; beside a file object: the lock was not taken
  const char *holder;     // word 6 (out): a description of the lock holder, null when none
  word zero;              // word 7
};
static_assert(sizeof(zn_elm_open_req) == 32 && offsetof(zn_elm_open_req, error) == 20);
// The close request: eight words; word 3 non-zero removes the file after the
// close; word 5 (out) the operating-system error of a failed close.
enum : int { ZN_ELM_CLOSE_DISCARD = 3, ZN_ELM_CLOSE_ERROR = 5, ZN_ELM_REQ_WORDS = 8 };
// Lock flags of the open request: 0x20 asks to go on without the lock when
// it cannot be had and the configuration value "FILELOCKS" says CONTINUE;
// 0x24 goes on whatever that value says.
enum : int { ZN_ELM_GOON = 0x20, ZN_ELM_GOON_CONT = 0x04 };
// Kernel lock modes: ZN_LOCK_NONE, ZN_LOCK_SHARED or ZN_LOCK_EXCL, plus
// these markers (recorded, they change nothing in how the lock is taken).
enum : int { ZN_ELM_SHARE = 8, ZN_ELM_CHOSEN = 16 };
struct zn_elm_ops {
  // (interface object, request, 1, lock mode, 0, out status) -> a file object,
  // or null. Status 0 with a file object; a conflict status when another
  // holder's lock refuses the open; any other status: the error is in the
  // request's word 5.
  zn_file *(*open)(zn_extension *x, zn_elm_open_req *req, int one, int lockmode, int zero, int *status);
};
// The file object's close (zn_file word 3): (file, close request, 0) -> 0,
// ZN_ELM_EDISCARD, or another status with the error in the request's word 5.
// The object is released by its close whatever the answer.
inline constexpr wrcode ZN_ELM_EFAIL = wrcode(0x80FFE001u);     // the open or close failed: see the error word
inline constexpr wrcode ZN_ELM_EDISCARD = wrcode(0x80FFE00Du);  // closed; the removal of the file failed
inline constexpr wrcode ZN_ELM_ELOCKED = wrcode(0x80FFE00Fu);   // another holder's lock refuses this open
// Every status that means a lock conflict.
static inline bool zn_elm_conflict(uint32_t status) {
  return (status >= 0x80FFE00Fu && status <= 0x80FFE013u) || status == 0x80FFE016u;
}
