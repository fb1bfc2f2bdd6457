// The typed configuration store of the stand-in kernel library, keyed by
// names in 32-bit characters. Values are typed: 3 a 32-bit integer, 4 a
// 32-bit-character string (its size in bytes), 5 a 64-bit integer. The store
// never prints or logs a value: it may hold pass phrases.
//
// Two names are cells rather than stored values: "host.znm.memLimit" and
// "host.znm.meminuse". A get of either with type 5 and size 4 gives the
// ADDRESS of the library's 32-bit word, which both the library and the
// system change with compare-and-swap; with type 3 (size 4) or type 5
// (size 8) it gives the current value, and a set of type 3 stores one.
#include "zn_private.h"
#include <stdlib.h>
#include <string.h>

struct zn_cfg_entry {
  zn_cfg_entry *next;
  int type;
  uint32_t size;     // bytes of value
  int name_len;      // characters
  zn_char32 *name;
  unsigned char *value;
};

static int name_length(const zn_char32 *name, int len) {
  if (len > 0) return len;
  int n = 0;
  while (name[n]) n++;
  return n;
}

static int name_is(const zn_char32 *name, int len, const char *ascii) {
  int n = (int)strlen(ascii);
  if (len != n) return 0;
  for (int i = 0; i < n; i++)
    if (name[i] != (unsigned char)ascii[i]) return 0;
  return 1;
}

static zn_cfg_entry **find(zn_handle_impl *h, const zn_char32 *name, int len) {
  for (zn_cfg_entry **e = &h->cfg; *e; e = &(*e)->next)
    if ((*e)->name_len == len && !memcmp((*e)->name, name, (size_t)len * 4)) return e;
  return nullptr;
}

static void drop(zn_cfg_entry *e) {
  // Clear the value before giving the storage back.
  if (e->value) memset(e->value, 0, e->size);
  free(e->value);
  free(e->name);
  free(e);
}

// The cells: type 5 size 4 gives the address, else the value.
static volatile uint32_t *cell_of(zn_handle_impl *h, const zn_char32 *name, int len) {
  if (name_is(name, len, "host.znm.memLimit")) return &h->mem_limit;
  if (name_is(name, len, "host.znm.meminuse")) return &h->mem_inuse;
  return nullptr;
}

static int get_cell(volatile uint32_t *cell, int type, void *out, uint32_t *size) {
  if (!size) return (int)ZN_BADARG;
  if (type == ZN_CFG_INT64 && *size == 4) {
    if (!out) return (int)ZN_NOBUFFER;
    *(volatile uint32_t **)out = cell;
    return 0;
  }
  if (type == ZN_CFG_INT32 && *size >= 4) {
    if (!out) return (int)ZN_NOBUFFER;
    *(uint32_t *)out = __atomic_load_n(cell, __ATOMIC_SEQ_CST);
    *size = 4;
    return 0;
  }
  if (type == ZN_CFG_INT64 && *size >= 8) {
    if (!out) return (int)ZN_NOBUFFER;
    *(int64_t *)out = __atomic_load_n(cell, __ATOMIC_SEQ_CST);
    *size = 8;
    return 0;
  }
  return (int)ZN_BADARG;
}

int zn_config_get(zn_handle *hh, const zn_char32 *name, int len, int type, void *out, uint32_t *size) {
  if (!hh || !name || !size) return (int)ZN_BADARG;
  if (zn_hook_fail("config_get")) return (int)ZN_NOTFOUND;
  zn_handle_impl *h = zn_impl(hh);
  len = name_length(name, len);
  if (volatile uint32_t *cell = cell_of(h, name, len)) return get_cell(cell, type, out, size);
  pthread_mutex_lock(&h->cfg_lock);
  int rc = 0;
  zn_cfg_entry **pe = find(h, name, len);
  if (!pe) {
    rc = (int)ZN_NOTFOUND;
  } else {
    zn_cfg_entry *e = *pe;
    if (e->type == ZN_CFG_STR32) {
      if (type != ZN_CFG_STR32) rc = (int)ZN_BADARG;
      else if (!out || *size < e->size) { *size = e->size; rc = (int)ZN_NOBUFFER; }
      else {
        memcpy(out, e->value, e->size);
        // A terminating zero character when there is room for it.
        if (*size >= e->size + 4) ((zn_char32 *)out)[e->size / 4] = 0;
        *size = e->size;
      }
    } else {
      // Integers convert between the 32- and 64-bit forms.
      int64_t v = e->type == ZN_CFG_INT32 ? (int64_t)*(int32_t *)e->value : *(int64_t *)e->value;
      if (type == ZN_CFG_INT32) {
        if (!out) { *size = 4; rc = (int)ZN_NOBUFFER; }
        else if (*size < 4) rc = (int)ZN_BADARG;
        else { *(int32_t *)out = (int32_t)v; *size = 4; }
      } else if (type == ZN_CFG_INT64) {
        if (!out) { *size = 8; rc = (int)ZN_NOBUFFER; }
        else if (*size < 8) rc = (int)ZN_BADARG;
        else { *(int64_t *)out = v; *size = 8; }
      } else {
        rc = (int)ZN_BADARG;
      }
    }
  }
  pthread_mutex_unlock(&h->cfg_lock);
  return rc;
}

// The national-language values ("ZNNLS.*": encoding numbers and language
// names, never secrets) go to the call log with their value, so that tests
// see what the system pushed; every other value stays out of the log.
static void log_nls(const zn_char32 *name, int len, int type, const void *value, uint32_t size) {
  static const char prefix[] = "ZNNLS.";
  if (len < 6 || len > 120) return;
  char n[128];
  for (int i = 0; i < len; i++) n[i] = name[i] < 0x80 ? (char)name[i] : '?';
  n[len] = 0;
  if (memcmp(n, prefix, 6) != 0) return;
  if (type == ZN_CFG_INT32) {
    zn_log("config_set %s=%d", n, *(const int32_t *)value);
  } else if (type == ZN_CFG_STR32) {
    char v[130];
    uint32_t k = 0;
    const zn_char32 *t = (const zn_char32 *)value;
    for (; k < size / 4 && k < 128 && t[k]; k++) v[k] = t[k] < 0x80 ? (char)t[k] : '?';
    v[k] = 0;
    zn_log("config_set %s=\"%s\"", n, v);
  }
}

int zn_config_set(zn_handle *hh, const zn_char32 *name, int len, int type, const void *value, uint32_t size) {
  if (!hh || !name) return (int)ZN_BADARG;
  if (zn_hook_fail("config_set")) return (int)ZN_BADARG;
  zn_handle_impl *h = zn_impl(hh);
  len = name_length(name, len);
  if (len <= 0) return (int)ZN_BADARG;
  if (volatile uint32_t *cell = cell_of(h, name, len)) {
    if (type != ZN_CFG_INT32 || size != 4 || !value) return (int)ZN_BADARG;
    __atomic_store_n(cell, *(const uint32_t *)value, __ATOMIC_SEQ_CST);
    return 0;
  }
  if ((type == ZN_CFG_INT32 && size != 4) || (type == ZN_CFG_INT64 && size != 8) ||
      (type == ZN_CFG_STR32 && (size % 4)) || (type != ZN_CFG_INT32 && type != ZN_CFG_INT64 && type != ZN_CFG_STR32) ||
      (!value && size))
    return (int)ZN_BADARG;
  zn_cfg_entry *e = (zn_cfg_entry *)calloc(1, sizeof(zn_cfg_entry));
  if (!e) return (int)ZN_NOMEM;
  e->name = (zn_char32 *)malloc((size_t)len * 4);
  e->value = (unsigned char *)malloc(size ? size : 1);
  if (!e->name || !e->value) { drop(e); return (int)ZN_NOMEM; }
  memcpy(e->name, name, (size_t)len * 4);
  e->name_len = len;
  e->type = type;
  e->size = size;
  if (size) memcpy(e->value, value, size);
  log_nls(name, len, type, value, size);
  pthread_mutex_lock(&h->cfg_lock);
  zn_cfg_entry **pe = find(h, name, len);
  if (pe) {
    zn_cfg_entry *old = *pe;
    e->next = old->next;
    *pe = e;
    drop(old);
  } else {
    e->next = h->cfg;
    h->cfg = e;
  }
  pthread_mutex_unlock(&h->cfg_lock);
  return 0;
}

int zn_config_delete(zn_handle *hh, const zn_char32 *name, int len) {
  if (!hh || !name) return (int)ZN_BADARG;
  if (zn_hook_fail("config_delete")) return (int)ZN_BADARG;
  zn_handle_impl *h = zn_impl(hh);
  len = name_length(name, len);
  if (cell_of(h, name, len)) return (int)ZN_BADARG;
  pthread_mutex_lock(&h->cfg_lock);
  zn_cfg_entry **pe = find(h, name, len);
  int rc = (int)ZN_NOTFOUND;
  if (pe) {
    zn_cfg_entry *e = *pe;
    *pe = e->next;
    drop(e);
    rc = 0;
  }
  pthread_mutex_unlock(&h->cfg_lock);
  return rc;
}

int zn_config_set_ascii(zn_handle_impl *h, const char *name, int type, const void *value, uint32_t size) {
  zn_char32 n[256];
  int len = zn_c32(n, 256, name);
  return zn_config_set(&h->pub, n, len, type, value, size);
}

int zn_config_init(zn_handle_impl *h) {
  return pthread_mutex_init(&h->cfg_lock, nullptr) ? -1 : 0;
}

void zn_config_term(zn_handle_impl *h) {
  while (h->cfg) {
    zn_cfg_entry *e = h->cfg;
    h->cfg = e->next;
    drop(e);
  }
  pthread_mutex_destroy(&h->cfg_lock);
}
