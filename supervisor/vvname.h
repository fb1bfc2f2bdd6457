// The name check shared by vvvalid and vvvalid_lower.
#pragma once
#include "supervisor.h"

// 1 when the name is valid, else 0; length -1 runs up to the terminating zero.
int vv_name_check(const char *name, int32_t len, const char *extra, bool lower);
