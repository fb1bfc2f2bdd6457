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
// bits 11-21 the component, bits 0-10 the message number. A code is a typed
// constant (wrcode), written in its unsigned form, so that call sites pass
// and compare it without a cast:
//   inline constexpr wrcode WIENFND = wrcode(0x80002801u);
inline constexpr wrcode W_RCOK = 0;                     // success (not W_OK: that is the access() mode of <unistd.h>)
inline constexpr wrcode W_ENOMEM = wrcode(0x80000803u); // out of memory, everywhere
inline constexpr wrcode W_EEOF = wrcode(0x80000801u);
inline constexpr wrcode W_ENOSUP = wrcode(0x8000080Bu); // unsupported service, everywhere
inline constexpr wrcode W_ESYSER = wrcode(0x80000805u); // a system service failed
inline constexpr uint32_t W_RCMASK = 0x803fffffu;       // callers compare codes under this mask
inline constexpr uint32_t W_CONTINUED = 0x40000000u;    // bit 30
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

// The checked view of a block that came from outside: the block itself when
// it begins with its eye-catcher (given as a string literal, its length
// without the terminating zero), else nullptr. Each block's own accessor
// (vt_tcb, vm_gcb, ...) is built on this and answers its own code on nullptr.
template <class T, size_t N>
static inline T *qel_block(const void *p, const char (&eye)[N]) {
  return qel_eye_is(p, eye, N - 1) ? (T *)p : nullptr;
}

// A queue head: first and last element, linked through the elements' own
// next (and prev) words. Two words, as the blocks lay them out.
template <class T> struct qqueue {
  T *first;
  T *last;
};
static_assert(sizeof(qqueue<void>) == 8);

#ifdef __cplusplus
#define QEL_EXTERN_C extern "C"
#else
#define QEL_EXTERN_C
#endif
