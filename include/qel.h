// Shared base types of the whole system: words, return codes, names and
// eye-catchers. Every control block is an array of 32-bit words on i386.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include <string.h>

static_assert(sizeof(void *) == 4, "the system is a 32-bit i386 program");

typedef uint32_t word;   // one word of a control block
typedef int32_t wrcode;  // a return code: 0 success, bit 31 error, positive warning or note

// A word that holds a pointer, and back.
template <class T> static inline word qw(T *p) { return (word)(uintptr_t)p; }
template <class T> static inline T *qp(word w) { return (T *)(uintptr_t)w; }

// Return codes: bit 31 error, bit 30 continues the previous entry of a list,
// bits 11-21 the component, bits 0-10 the message number.
enum : uint32_t {
  W_RCOK = 0,                 // success (not W_OK: that is the access() mode of <unistd.h>)
  W_RCMASK = 0x803fffffu,     // callers compare codes under this mask
  W_CONTINUED = 0x40000000u,  // bit 30
  W_ENOMEM = 0x80000803u,     // out of memory, everywhere
  W_EEOF = 0x80000801u,
};
static inline uint32_t wrc_component(uint32_t rc) { return (rc & 0x3ff800u) >> 11; }
static inline uint32_t wrc_number(uint32_t rc) { return rc & 0x7ffu; }
static inline bool wrc_is_error(uint32_t rc) { return (rc & 0x80000000u) != 0; }
static inline bool wrc_same(uint32_t a, uint32_t b) { return (a & W_RCMASK) == (b & W_RCMASK); }

// Eight-character names: blank padded, no terminating zero.
struct qname8 { char c[8]; };
static_assert(sizeof(qname8) == 8);

// Eye-catchers: a block begins with a 4- or 8-character text that its owner
// checks on entry.
static inline bool qel_eye_is(const void *block, const char *eye, size_t n) {
  return block && memcmp(block, eye, n) == 0;
}
static inline void qel_eye_set(void *block, const char *eye, size_t n) { memcpy(block, eye, n); }

#ifdef __cplusplus
#define QEL_EXTERN_C extern "C"
#else
#define QEL_EXTERN_C
#endif
