// Internals of the WORK library: the lock file's name, the inserts and notes
// its routines share, and the permission bits a work directory may carry.
#pragma once
#include <errno.h>
#include "../vcint.h"
#include "extio.h"

// Base name and extension of the lock file inside a work directory.
inline constexpr char HC_LCK_NAME[] = "qel";
inline constexpr char HC_LCK_EXT[] = "lck";
// The leading text of every work directory's name.
inline constexpr char HC_WORK_PREFIX[] = "QEL_work";
enum : int { HC_WORK_PREFIXLEN = 8, HC_WORK_MINNAME = 19 };

// The FILELOCKS mode of the member-engine layer (FAIL before one was set).
int32_t hc_work_lockmode(void);
// The permission bits a work directory may have: WORKPERMS when it set a
// mode, else what the process umask leaves of 0777.
word hc_work_perms(void);
// The libref as an 8-byte insert, through the name-display routine.
void hc_work_libref(const WC_LIBREF *lib, char out[8]);
// Message 17/121: the system's text for an error number, with the path.
void hc_work_ioerror(const char *path, int32_t len, int err);
