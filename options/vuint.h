// Internals of the display and the requestor, shared by their files.
#pragma once
#include "options.h"

// The request text laid out for line mode into out (room bytes, always
// zero-terminated); answers its length. The choice letters (upper case) go
// to letters (room for VU_CHOICES), their count to *nchoices.
int32_t vu_format_request(int32_t kind, const char *text, char *out, int32_t room, char *letters,
                          int32_t *nchoices);
// The system pool's storage for the display block's texts and arrays.
void *vu_alloc(uint32_t len);
void vu_free(void *p, uint32_t len);
char *vu_dup(const char *s, uint32_t len);
// Reads one character from standard input (1), at its end 0, on an error -1.
int32_t vu_getc(char *c);
// A switch option is on (its text "ON"); dflt when it cannot be read.
bool vu_option_on(const char *name, bool dflt);
