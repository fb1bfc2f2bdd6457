// Internals of the disk engine.
#pragma once
#include "../vcint.h"

// A read or write of all n bytes, repeated on EINTR and after a short
// transfer; the bytes moved, or -1 with errno.
int64_t hc_io_all(int fd, void *buf, int64_t n, bool writing);
