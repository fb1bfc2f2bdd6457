// The memory tracer: a flag byte the memory manager reads (ZNTEST_MEMTRACE,
// a number: bit 0 lakes, bit 1 pools) and a recorder that appends one text
// line per record to the file ZNTEST_MEMTRACE_FILE: "register H KIND: W2 ...
// W7", "record H KIND: W2 ... W7" (the record's kind byte and its words 2 to
// 7 in hexadecimal) and "unregister H". Without a file the records are
// accepted and dropped.
#include "zn_private.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {
pthread_mutex_t trace_lock = PTHREAD_MUTEX_INITIALIZER;
uint8_t trace_flags;
int trace_read;
word next_handle = 1;

void settle(void) {
  if (trace_read) return;
  const char *f = getenv("ZNTEST_MEMTRACE");
  trace_flags = f ? (uint8_t)strtoul(f, nullptr, 0) : 0;
  trace_read = 1;
}

void append(const char *what, word handle, const void *record) {
  const char *path = getenv("ZNTEST_MEMTRACE_FILE");
  if (!path || !*path) return;
  FILE *f = fopen(path, "a");
  if (!f) return;
  if (record) {
    word w[8];
    memcpy(w, record, sizeof w);
    fprintf(f, "%s %u %02X: %08X %08X %08X %08X %08X %08X\n", what, (unsigned)handle,
            (unsigned)((const uint8_t *)record)[5], (unsigned)w[2], (unsigned)w[3], (unsigned)w[4],
            (unsigned)w[5], (unsigned)w[6], (unsigned)w[7]);
  } else {
    fprintf(f, "%s %u\n", what, (unsigned)handle);
  }
  fclose(f);
}
}  // namespace

const uint8_t *zn_memtrace_flags(zn_handle *h) {
  if (!h || zn_hook_fail("memtrace_flags")) return nullptr;
  pthread_mutex_lock(&trace_lock);
  settle();
  pthread_mutex_unlock(&trace_lock);
  return &trace_flags;
}

word zn_memtrace_register(zn_handle *h, const void *record) {
  if (!h || !record || zn_hook_fail("memtrace_register")) return 0;
  pthread_mutex_lock(&trace_lock);
  word id = next_handle++;
  append("register", id, record);
  pthread_mutex_unlock(&trace_lock);
  return id;
}

int zn_memtrace_unregister(zn_handle *h, word handle) {
  if (!h || !handle || zn_hook_fail("memtrace_unregister")) return -1;
  pthread_mutex_lock(&trace_lock);
  append("unregister", handle, nullptr);
  pthread_mutex_unlock(&trace_lock);
  return 0;
}

int zn_memtrace_write(zn_handle *h, word handle, const void *record) {
  if (!h || !record || zn_hook_fail("memtrace_write")) return -1;
  pthread_mutex_lock(&trace_lock);
  append("record", handle, record);
  pthread_mutex_unlock(&trace_lock);
  return 0;
}
