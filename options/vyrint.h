// Internal routines of the option registry, shared by its service files.
#pragma once
#include "options.h"
#include "memory.h"
#include "tasks.h"
#include "extio.h"
#include "util.h"

// The run environment a service works in: the given one, else the current
// task's current one (null when no task runs yet).
void *vyr_reb(void *reb);
// The pool of a run environment; without one the system pool.
WMPOOL *vyr_pool(void *reb);
// Storage of the registry's lists and returned texts, from a run
// environment's pool. vyr_alloc returns null when the pool is exhausted.
void *vyr_alloc(void *reb, uint32_t len);
void vyr_free(void *reb, void *p, uint32_t len);
// A NUL-terminated copy of len bytes, or null.
char *vyr_dup(void *reb, const char *s, uint32_t len);

// The descriptor that anchors both lists; null before vyrinit.
WYR_DESC *vyr_desc();
// The running registry is delegated to a session layer, and the routine in
// print-vector slot n when it is neither empty nor the caller itself.
bool vyr_delegated();
void *vyr_delegate(int slot, void *self);

// Resolves a name or an ID (null name) to a record: index, table code and
// record, or -1. A name that is unknown and begins with "NO" is not retried.
int32_t vyr_lookup(const char *name, int32_t len, word flags, word *tabcode,
                   const WYR_OPTION **rec);

// Walks the set-value list for the node of an index form.
WYR_VNODE *vyr_find_value(word indexform);

// Start-up message (14, n) through print-vector slot 28 with up to two text
// inserts, then the termination service with the exit code.
[[noreturn]] void vyr_fail(void *reb, int32_t msgno, int32_t exitcode, const char *a = nullptr,
                           const char *b = nullptr);
[[noreturn]] void vyr_fail_n(void *reb, int32_t msgno, int32_t exitcode, const char *a, word n1,
                             word n2);

// Once configuration is over, a value that a restricted options file set
// stays: true when a set from another source would change the value node
// of this index form.
bool vyr_pinned(word form, word source);
// The start-up messages of a refused option (component 14).
enum : int32_t {
  VYR_MNOMEM = 1,      // "UNABLE TO OBTAIN MEMORY"
  VYR_MNEEDARG = 42,   // the option requires an argument
  VYR_MBADNAME = 43,   // unrecognized option name
  VYR_MBADVALUE = 44,  // invalid option value
  VYR_MTOOLONG = 45,   // the value must contain fewer characters
  VYR_MPARENS = 46,    // the value must begin and end with parentheses
  VYR_MRANGE = 47,     // the value must lie between two numbers
  VYR_MQUOTES = 48,    // the value must begin and end with a quote
  VYR_MUNKNOWN = 49,   // unknown option error
};
// Exit codes of a refused configuration.
enum : int32_t { VYR_EXIT_NOMEM = 10, VYR_EXIT_OPTION = 17 };
