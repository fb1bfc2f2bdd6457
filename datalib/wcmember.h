// Internals of member open, the page services and member close.
#pragma once
#include "vcint.h"

// The masked form of a code, as the open and close compare them.
static inline word wc_masked(int rc) { return (word)rc & 0x803fffffu; }
// A path copy of exactly len + 1 bytes in the global pool.
static inline char *wc_path_copy(const char *p, int32_t len) {
  char *c = (char *)vc_take(vc_gpool(), (uint32_t)len + 1, 0);
  if (c) {
    memcpy(c, p, (size_t)len);
    c[len] = 0;
  }
  return c;
}
static inline void wc_path_free(char *&p, int32_t &len) {
  if (p) vc_give(vc_gpool(), p, (uint32_t)len + 1);
  p = nullptr;
  len = 0;
}
// The member identity, read as the descriptor it was copied from.
static inline const WC_MEMBER *wc_ident(const WCPF *m) { return (const WC_MEMBER *)(const void *)m->identity; }
// The member identity as a message insert.
static inline void wc_ident_insert(WCPF *m) {
  char id[64];
  memcpy(id, m->identity, 64);
  VC_GCB *g = vc_gcb();
  if (g && g->namedisp) g->namedisp(nullptr, id, id);
  wrmksub(1, id, 64u);
}
static inline void wc_ident_empty_inserts(WCPF *m) {
  char id[64];
  memcpy(id, m->identity, 64);
  VC_GCB *g = vc_gcb();
  if (g && g->namedisp) g->namedisp(nullptr, id, id);
  wrmksub(2, id, 64u, "", 1u);
}
// The member's engine row.
static inline const HC_ROW *wc_row(WCPF *m) { return m && m->library ? m->library->row : nullptr; }
// Sets up the buffer scheme of a new handle.
int wc_scheme(WCLF *h, word flags);
// Writes every modified buffer of the member through the handle's scheme.
int wc_force_all(WCLF *h);
// Flushes a file and then the directory that holds path (for the rename).
int wc_sync_dir(const char *path, int32_t len);
// A member name is one path component: no "/" or zero byte, not "." or "..".
bool wc_name_is_component(const WC_MEMBER *d);
// The data library's code for a failure to build a member path.
int wc_path_code(int rc);
// Message of component 7: an open asks a block size the open member does
// not have (inserts: member descriptor, option name).
enum : int32_t { WC_MSG_BLKSIZE = 12 };
