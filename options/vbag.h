// Internals of the option-bag handlers.
#pragma once
#include "options.h"
#include "memory.h"
#include "supervisor.h"
#include "util.h"

// Records the two inserts of a refusal on the task's return-code list: the
// keyword's length as a 4-byte integer, then the keyword with a zero byte.
void vbag_inserts(const char *name, int32_t len);
