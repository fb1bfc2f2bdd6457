// Internal routines of file references and external I/O control, shared by
// the files of extio/ (not part of the subsystem's interface).
#pragma once
#include "extio.h"
#include "memory.h"
#include "supervisor.h"
#include "tasks.h"

// Upper and lower case through the session tables (ASCII without them).
static inline char vx_upper(char c) {
  const uint8_t *t = v_global_gcb_anchor ? gcb_ptr<uint8_t>(GCB_UPCASE) : nullptr;
  uint8_t b = (uint8_t)c;
  if (t) return (char)t[b];
  return (b >= 'a' && b <= 'z') ? (char)(b - 32) : c;
}
static inline char vx_lower(char c) {
  const uint8_t *t = v_global_gcb_anchor ? gcb_ptr<uint8_t>(GCB_LOWCASE) : nullptr;
  uint8_t b = (uint8_t)c;
  if (t) return (char)t[b];
  return (b >= 'A' && b <= 'Z') ? (char)(b + 32) : c;
}
// Eight bytes upper-cased into out.
static inline void vx_upper8(char *out, const char *in) {
  for (int i = 0; i < 8; i++) out[i] = vx_upper(in[i]);
}
// The insert of a code: one text and its length.
static inline wrcode vx_insert(wrcode rc, const void *text, int32_t len) {
  wrmksub(1, text, len);
  return rc;
}
// Unlinks a block from a list whose blocks begin with {next, prev}.
template <class T> static inline void vx_unlink(T *&head, T *b) {
  if (b->prev) b->prev->next = b->next;
  else if (head == b) head = b->next;
  if (b->next) b->next->prev = b->prev;
  b->next = b->prev = nullptr;
}
template <class T> static inline void vx_push(T *&head, T *b) {
  b->prev = nullptr;
  b->next = head;
  if (head) head->prev = b;
  head = b;
}
// The host layer's ends, called when the host layer provides them.
extern "C" {
void hxterm(void) __attribute__((weak));
void hxtterm(word task) __attribute__((weak));
}
// Services of the host layer that assignment uses when they are there;
// without them the forms below stand in.
extern "C" {
void hx_get_terminal(const char **name, int32_t *len) __attribute__((weak));
int hx_disk_delete(const char *path, int len) __attribute__((weak));
}
// The caller's environment: the one given, else the running task's.
static inline WTREB *vx_env(void *reb) {
  if (reb) return (WTREB *)reb;
  WTTCB *t = v_global_gcb_anchor ? vt_current() : nullptr;
  return t ? t->curreb : nullptr;
}
