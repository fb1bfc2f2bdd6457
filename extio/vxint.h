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
// A word of the host bag at a byte offset of its stored format.
static inline word vx_bag_word(const void *bag, uint32_t off) {
  word w = 0;
  if (bag) memcpy(&w, (const char *)bag + off, 4);
  return w;
}
static inline void vx_bag_setword(void *bag, uint32_t off, word w) { memcpy((char *)bag + off, &w, 4); }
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
// (hxterm, hxtterm, hx_get_terminal, hx_disk_delete, wxhb2pb and
// vx_merge_hostbags: the host layer's and the bags' sections of
// include/extio.h.)
// The caller's environment: the one given, else the running task's.
static inline WTREB *vx_env(void *reb) {
  if (reb) return (WTREB *)reb;
  WTTCB *t = v_global_gcb_anchor ? vt_current() : nullptr;
  return t ? t->curreb : nullptr;
}
