// Extensions, descriptors, the asynchronous-signal thread, attention and the
// child service of the stand-in kernel library.
#include "zn_private.h"
#include <stdio.h>
#include <string.h>

// Extensions are found by name: "znsecure" (zn_secure.cpp) and "znelm"
// (zn_elm.cpp) are built; every other name answers null. The test hook name of an extension is "ext:" and
// its name. A load that fails is reported to the caller's journal.
zn_extension *zn_extension_load(zn_handle *hh, const zn_char32 *name, int len, void *journal) {
  if (!hh || !name) return nullptr;
  char ascii[64];
  int n = 0;
  if (len <= 0) while (name[len]) len++;
  memcpy(ascii, "ext:", 4);
  for (n = 0; n < len && n < 58; n++) ascii[4 + n] = name[n] < 128 ? (char)name[n] : '?';
  ascii[4 + n] = 0;
  bool fail = zn_hook_fail(ascii);
  zn_log("extension_load [%s]%s", ascii + 4, fail ? " refused" : "");
  zn_extension *x = nullptr;
  if (!fail && strcmp(ascii + 4, "znsecure") == 0) {
    x = zn_secure_load(hh);
    if (!x) zn_journal_report(journal, (uint32_t)ZN_NOMEM);
  }
  if (!fail && strcmp(ascii + 4, "znelm") == 0) {
    x = zn_elm_load(hh);
    if (!x) zn_journal_report(journal, (uint32_t)ZN_NOMEM);
  }
  return x;
}

zn_memdesc *zn_memory_descriptor(zn_handle *hh) {
  if (!hh || zn_hook_fail("memory_descriptor")) return nullptr;
  return &zn_impl(hh)->memdesc;
}

zn_threaddesc *zn_thread_descriptor(zn_handle *hh) {
  if (!hh || zn_hook_fail("thread_descriptor")) return nullptr;
  return &zn_impl(hh)->threaddesc;
}

// The thread that receives asynchronous signals: t, or the caller when t is
// null; clear non-zero forgets it.
int zn_signals_async_thread(zn_handle *hh, zn_thread *t, int clear) {
  if (!hh) return (int)ZN_BADARG;
  if (zn_hook_fail("signals_async_thread")) return (int)ZN_BADARG;
  zn_handle_impl *h = zn_impl(hh);
  pthread_mutex_lock(&h->lock);
  if (clear) h->sig_async_set = 0;
  else {
    h->sig_async_thread = t ? (pthread_t)t->pthread : pthread_self();
    h->sig_async_set = 1;
  }
  pthread_mutex_unlock(&h->lock);
  return 0;
}

int zn_attention_notify(zn_handle *hh, void (*routine)(void)) {
  if (!hh) return (int)ZN_BADARG;
  if (zn_hook_fail("attention_notify")) return (int)ZN_NOSERVICE;
  zn_impl(hh)->attention = routine;
  return 0;
}

// The child service keeps no registrations: every child is unknown to it.
int zn_child_status(zn_handle *hh, int pid, int second) {
  (void)hh; (void)pid; (void)second;
  return 0;
}

int zn_child_cancel(zn_handle *hh, int pid) {
  (void)hh; (void)pid;
  return (int)ZN_NOOP;
}

int zn_child_unknown_notify(zn_handle *hh, void (*routine)(int pid, int status)) {
  if (!hh) return (int)ZN_BADARG;
  if (zn_hook_fail("child_unknown_notify")) return (int)ZN_NOSERVICE;
  zn_impl(hh)->unknown_child = routine;
  return 0;
}
