// Services of other subsystems that the host configuration calls and that
// their headers do not declare yet (utilities: environment variables and
// host commands; tasks: the
// heap pool of a task).
#pragma once
#include "qel.h"

QEL_EXTERN_C wrcode wzosvar(const char *name, int32_t nlen, char *buf, int32_t size, int32_t *vlen);
QEL_EXTERN_C wrcode vzosset(const char *name, int32_t nlen, const char *value, int32_t vlen);
QEL_EXTERN_C wrcode wzoscmd(const char *cmd, int32_t len, int32_t *status);
QEL_EXTERN_C void *vtheap(word task);
enum : uint32_t { WZ_VARLONG = 0x80002011u, WZ_VARUNSET = 0x80002009u };
