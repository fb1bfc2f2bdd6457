// Internal routines of opening and closing, shared by the files of extio/.
#pragma once
#include "vxint.h"

// Slot 10 of module 4, the string-services image's class of one byte (5:
// the second byte of a double-byte character); null outside a double-byte
// session.
typedef int32_t (*vx_sxchr_fn)(const char *text, int32_t pos);
vx_sxchr_fn vx_dbcs_classes(void);
// Whether a text holds "*", "?" or "[" that no backslash escapes (an even
// run of backslashes escapes nothing; a backslash that is the second byte
// of a double-byte character is no escape).
bool vx_has_wildcard(const char *s, int32_t len, vx_sxchr_fn cls);
// A host name copied so that the host layer's escape removal gives it back:
// every backslash doubled, the second byte of a double-byte character
// copied unchanged. dst has room for 2 * len + 1 bytes; the length written.
int32_t vx_wild_copy(const char *src, int32_t len, char *dst, vx_sxchr_fn cls);
