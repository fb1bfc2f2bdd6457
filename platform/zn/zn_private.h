// Private state of the stand-in kernel library: the handle's hidden part,
// the test hook and the operation log. Nothing here is seen by the system;
// the words it reads directly are pinned in include/zn.h.
#pragma once
#include "zn.h"
#include <pthread.h>

#define ZN_HIDDEN __attribute__((visibility("hidden")))

struct zn_cfg_entry;
struct zn_pool_impl;
struct zn_conv_impl;
struct zn_reg_impl;

// The wait object of threads the library did not create: shaped like a
// thread so that its wait operation sits at word 4.
struct zn_waiter {
  zn_thread t;
};

// The boot handle with the library's own state behind the pinned words.
struct zn_handle_impl {
  zn_handle pub;               // must stay first
  const zn_ops *ops_copy;
  pthread_mutex_t lock;        // guards every object's posted state and the lists below
  pthread_cond_t posted;       // broadcast whenever any object is posted
  pthread_key_t self_key;      // the zn_thread of the calling thread
  pthread_key_t user_keys[2];  // 0 the task, 1 the signal-handler array
  zn_waiter waiter;            // handle word 4 points here
  // Configuration store.
  pthread_mutex_t cfg_lock;
  zn_cfg_entry *cfg;
  // The memory cells that "host.znm.memLimit" and "host.znm.meminuse" give.
  volatile uint32_t mem_limit;
  volatile uint32_t mem_inuse;
  zn_memdesc memdesc;
  zn_threaddesc threaddesc;
  // Signals, attention and children: what the system handed over.
  int sig_config[2];
  volatile int sig_async_set;
  pthread_t sig_async_thread;
  zn_sigentry *volatile sig_array;      // the array last handed over
  struct sigaction sig_old[ZN_NSIG];    // the actions before the library's catchers
  uint8_t sig_saved[ZN_NSIG];           // sig_old holds the signal's earlier action
  int sig_flags[ZN_NSIG];               // the catcher's sigaction flags, 0 when not installed
  pthread_key_t altstack_key;           // the alternate stack the library gave a thread
  int signals_ready;
  void (*attention)(void);
  void (*unknown_child)(int pid, int status);
  void (*volatile child_routine)(int signo);  // signal mode 128: called for every SIGCHLD
  volatile int child_off;                      // signal mode 2: the library's own child handling off
  zn_pool_impl *pools;         // every live pool, for the memory dump
  zn_object nls;               // the national-language object (handle word 6)
  zn_conv_impl *convs;         // every live converter, released with the handle
  zn_reg_impl *regs;           // every live journal registry, released with the handle
  zn_journal journal;          // the library's own status journal (handle word 5)
  zn_char32 jnl_locale[6];     // the locale handed to it (short name), empty at first
  int live_threads;
  int threads_ready;           // the keys exist
};

static inline zn_handle_impl *zn_impl(zn_handle *h) { return (zn_handle_impl *)h; }

// The test hook (ZNTEST_FAIL): non-zero when the named operation must fail now.
ZN_HIDDEN void zn_hook_init(void);
ZN_HIDDEN int zn_hook_fail(const char *op);
ZN_HIDDEN int zn_test_fail(zn_handle *h, const char *point);
// The operation log (ZNTEST_LOG): one line per notable operation, never a
// configuration value.
ZN_HIDDEN void zn_log(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Parts of the library.
ZN_HIDDEN extern const zn_ops zn_ops_table;
ZN_HIDDEN int zn_threads_init(zn_handle_impl *h);
ZN_HIDDEN void zn_threads_term(zn_handle_impl *h);
ZN_HIDDEN int zn_config_init(zn_handle_impl *h);
ZN_HIDDEN void zn_config_term(zn_handle_impl *h);
ZN_HIDDEN void zn_pools_term(zn_handle_impl *h);
ZN_HIDDEN void zn_nls_init(zn_handle_impl *h);
ZN_HIDDEN void zn_nls_term(zn_handle_impl *h);
ZN_HIDDEN void zn_registries_term(zn_handle_impl *h);
ZN_HIDDEN int zn_signals_init(zn_handle_impl *h);
ZN_HIDDEN void zn_signals_term(zn_handle_impl *h);
// A signal-handler array handed over on the calling thread: the catchers are
// installed and the thread gets an alternate stack.
ZN_HIDDEN void zn_signals_handover(zn_handle_impl *h, zn_sigentry *array);
// Gives the calling thread an alternate signal stack unless it has one.
ZN_HIDDEN void zn_thread_altstack(zn_handle_impl *h);

ZN_HIDDEN zn_thread *zn_thread_create(zn_handle *h, zn_thread_attrs *attrs, int flags, const char *name);
ZN_HIDDEN zn_thread *zn_thread_current(zn_handle *h);
ZN_HIDDEN zn_event *zn_event_create(zn_handle *h, const void *attrs16, int flags, const char *name);
ZN_HIDDEN zn_lock *zn_lock_create(zn_handle *h, const void *attrs, const char *name);
ZN_HIDDEN zn_pool *zn_pool_create(zn_handle *h, const zn_pool_request *req, void *journal, const char *name);
ZN_HIDDEN int zn_config_get(zn_handle *h, const zn_char32 *name, int len, int type, void *out, uint32_t *size);
ZN_HIDDEN int zn_config_set(zn_handle *h, const zn_char32 *name, int len, int type, const void *value, uint32_t size);
ZN_HIDDEN int zn_config_delete(zn_handle *h, const zn_char32 *name, int len);
ZN_HIDDEN int zn_key_set(zn_handle *h, int key, void *value);
ZN_HIDDEN void *zn_key_get(zn_handle *h, int key);
ZN_HIDDEN zn_extension *zn_extension_load(zn_handle *h, const zn_char32 *name, int len, void *journal);
ZN_HIDDEN zn_memdesc *zn_memory_descriptor(zn_handle *h);
ZN_HIDDEN zn_threaddesc *zn_thread_descriptor(zn_handle *h);
ZN_HIDDEN void zn_memory_dump(zn_handle *h);
ZN_HIDDEN int zn_signals_configure(zn_handle *h, int a, int b);
ZN_HIDDEN int zn_signals_async_thread(zn_handle *h, zn_thread *t, int clear);
ZN_HIDDEN int zn_attention_notify(zn_handle *h, void (*routine)(void));
ZN_HIDDEN int zn_child_status(zn_handle *h, int pid, int second);
ZN_HIDDEN int zn_child_cancel(zn_handle *h, int pid);
ZN_HIDDEN int zn_child_unknown_notify(zn_handle *h, void (*routine)(int pid, int status));
ZN_HIDDEN zn_converter *zn_converter_create(zn_handle *h, int from, int to);
ZN_HIDDEN int zn_nls_measure(zn_handle *h, int kind, int encoding, const void *text);
ZN_HIDDEN zn_object *zn_locale_create(zn_handle *h, const zn_char32 *name, int len);
ZN_HIDDEN int zn_nls_needs_conversion(zn_handle *h, int from, int to);
ZN_HIDDEN zn_registry *zn_registry_create(zn_handle *h, const void *attrs, uint32_t attr_bytes);
ZN_HIDDEN zn_lock *zn_lock_create_journal(zn_handle *h, const void *attrs, zn_journal *journal);
// Reports a failure of a creation to the caller's status journal (null:
// none): its StatusToJnl with severity 4.
ZN_HIDDEN void zn_journal_report(void *journal, uint32_t status);
// The library's own status journal: made with the handle, its lines go to
// the operation log; a locale object handed to it is remembered by name.
ZN_HIDDEN void zn_own_journal_init(zn_handle_impl *h);
ZN_HIDDEN int zn_journal_locale(zn_handle *h, zn_journal *j, zn_object *locale);
// The short name of a locale object (5 characters and a zero), 0; else ZN_BADARG.
ZN_HIDDEN int zn_locale_name(zn_object *locale, zn_char32 out[6]);
// The security extension "znsecure" (zn_secure.cpp): a new object, or null.
ZN_HIDDEN zn_extension *zn_secure_load(zn_handle *h);
// The file-system extension "znelm" (zn_elm.cpp): a new object, or null.
ZN_HIDDEN zn_extension *zn_elm_load(zn_handle *h);
ZN_HIDDEN const uint8_t *zn_memtrace_flags(zn_handle *h);
ZN_HIDDEN word zn_memtrace_register(zn_handle *h, const void *record);
ZN_HIDDEN int zn_memtrace_unregister(zn_handle *h, word handle);
ZN_HIDDEN int zn_memtrace_write(zn_handle *h, word handle, const void *record);

// Reads the typed value "name" (ASCII) for the library's own use.
ZN_HIDDEN int zn_config_set_ascii(zn_handle_impl *h, const char *name, int type, const void *value, uint32_t size);
