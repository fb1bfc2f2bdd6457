// Boot and destroy of the stand-in kernel library, and its table of
// operations. "znBoot" is the library's only exported symbol.
//
// The boot takes its configuration for tests from the environment:
//   ZNTEST_BOOT_ERROR  the boot fails with this text (also: "boot" in ZNTEST_FAIL)
//   ZNTEST_CONFIG      "name=value;..." values put into the configuration store
//                      at boot: value "i:N" or a bare number is a 32-bit
//                      integer, "l:N" a 64-bit one, "s:TEXT" a string
//   ZNTEST_MEMFLAGS    the memory descriptor's flags (a number, 0x allowed)
//   ZNTEST_FAIL        operations to fail (see include/zn.h)
//   ZNTEST_LOG         a file to which notable operations are appended
#include "zn_private.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

const zn_ops zn_ops_table = {
  zn_thread_create,
  zn_thread_current,
  zn_event_create,
  zn_lock_create,
  zn_pool_create,
  zn_config_get,
  zn_config_set,
  zn_config_delete,
  zn_key_set,
  zn_key_get,
  zn_extension_load,
  zn_memory_descriptor,
  zn_thread_descriptor,
  zn_memory_dump,
  zn_signals_configure,
  zn_signals_async_thread,
  zn_attention_notify,
  zn_child_status,
  zn_child_cancel,
  zn_child_unknown_notify,
  zn_converter_create,
  zn_nls_measure,
  zn_registry_create,
  zn_locale_create,
  zn_nls_needs_conversion,
  zn_lock_create_journal,
  zn_memtrace_flags,
  zn_memtrace_register,
  zn_memtrace_unregister,
  zn_memtrace_write,
  zn_test_fail,
  zn_journal_locale,
};

// Writes text into the caller's error buffer, cut to its room, and stores
// the length written.
static void boot_error(char *errbuf, int *errlen, const char *text) {
  if (!errbuf || !errlen || *errlen <= 0) return;
  size_t room = (size_t)*errlen;
  size_t n = strlen(text);
  if (n > room) n = room;
  memcpy(errbuf, text, n);
  errbuf[n] = 0;
  *errlen = (int)n;
}

static int handle_destroy(void *obj) {
  zn_handle_impl *h = (zn_handle_impl *)obj;
  if (!h || memcmp(h->pub.head.tag, "ZNH ", 4) != 0) return (int)ZN_BADARG;
  zn_log("destroy");
  zn_signals_term(h);
  zn_pools_term(h);
  zn_registries_term(h);
  zn_nls_term(h);
  zn_config_term(h);
  zn_threads_term(h);
  pthread_mutex_destroy(&h->lock);
  pthread_cond_destroy(&h->posted);
  memset(h->pub.head.tag, 0, 4);
  free(h);
  return 0;
}

// Applies ZNTEST_CONFIG. A malformed entry fails the boot.
static int apply_test_config(zn_handle_impl *h, char *errbuf, int *errlen) {
  const char *env = getenv("ZNTEST_CONFIG");
  if (!env || !*env) return 0;
  char *copy = strdup(env);
  if (!copy) return -1;
  int rc = 0;
  char *save = nullptr;
  for (char *item = strtok_r(copy, ";", &save); item; item = strtok_r(nullptr, ";", &save)) {
    char *eq = strchr(item, '=');
    if (!eq || eq == item) { rc = -1; break; }
    *eq = 0;
    const char *v = eq + 1;
    char *end = nullptr;
    if (v[0] == 's' && v[1] == ':') {
      const char *t = v + 2;
      size_t n = strlen(t);
      zn_char32 *w = (zn_char32 *)calloc(n + 1, sizeof(zn_char32));
      if (!w) { rc = -1; break; }
      for (size_t i = 0; i < n; i++) w[i] = (unsigned char)t[i];
      rc = zn_config_set_ascii(h, item, ZN_CFG_STR32, w, (uint32_t)(n * 4));
      free(w);
    } else if (v[0] == 'l' && v[1] == ':') {
      long long x = strtoll(v + 2, &end, 0);
      if (!*(v + 2) || *end) { rc = -1; break; }
      int64_t x64 = x;
      rc = zn_config_set_ascii(h, item, ZN_CFG_INT64, &x64, 8);
    } else {
      if (v[0] == 'i' && v[1] == ':') v += 2;
      long x = strtol(v, &end, 0);
      if (!*v || *end) { rc = -1; break; }
      int32_t x32 = (int32_t)x;
      rc = zn_config_set_ascii(h, item, ZN_CFG_INT32, &x32, 4);
    }
    if (rc) break;
  }
  free(copy);
  if (rc) boot_error(errbuf, errlen, "ZN boot: ZNTEST_CONFIG holds an entry that cannot be read");
  return rc;
}

extern "C" __attribute__((visibility("default")))
zn_handle *znBoot(int argc, char **argv, char *errbuf, int *errlen) {
  zn_hook_init();
  zn_log("boot");
  const char *forced = getenv("ZNTEST_BOOT_ERROR");
  if (forced) { boot_error(errbuf, errlen, forced); return nullptr; }
  if (zn_hook_fail("boot")) { boot_error(errbuf, errlen, "ZN boot failed (test hook)"); return nullptr; }

  zn_handle_impl *h = (zn_handle_impl *)calloc(1, sizeof(zn_handle_impl));
  if (!h) { boot_error(errbuf, errlen, "ZN boot: out of memory"); return nullptr; }
  memcpy(h->pub.head.tag, "ZNH ", 4);
  h->pub.head.handle = &h->pub;
  h->pub.head.destroy = handle_destroy;
  h->pub.ops = &zn_ops_table;
  zn_own_journal_init(h);
  zn_nls_init(h);
  h->ops_copy = &zn_ops_table;
  pthread_mutex_init(&h->lock, nullptr);
  pthread_cond_init(&h->posted, nullptr);
  h->mem_limit = 0xFFFFFFFFu;
  // ZNTEST_MEMINUSE: the bytes the library's in-use cell starts with, as if
  // the library itself held them; the system's memory quota runs on this
  // cell, so a test can leave the system only so much memory.
  if (const char *mu = getenv("ZNTEST_MEMINUSE")) h->mem_inuse = (word)strtoul(mu, nullptr, 0);
  const char *mf = getenv("ZNTEST_MEMFLAGS");
  if (mf) h->memdesc.flags = (word)strtoul(mf, nullptr, 0);
  if (zn_threads_init(h) || zn_config_init(h) || zn_signals_init(h)) {
    boot_error(errbuf, errlen, "ZN boot: cannot set up threads or configuration");
    handle_destroy(h);
    return nullptr;
  }
  if (apply_test_config(h, errbuf, errlen)) { handle_destroy(h); return nullptr; }
  (void)argc; (void)argv;
  return &h->pub;
}
