// The disk device and the record-format engines until they are built:
// entry points of the method vector answering W_ENOSUP. This file goes when
// the disk device's own files arrive.
#include "vxint.h"

#define VX_PEND_OPEN(n) extern "C" int n(VX_FCB *, const char *, int32_t) { return (int)W_ENOSUP; }
#define VX_PEND_READ(n) extern "C" int n(VX_FCB *, uint8_t **, int32_t *, uint8_t *) { return (int)W_ENOSUP; }
#define VX_PEND_WRITE(n) extern "C" int n(VX_FCB *, const uint8_t *, int32_t, int32_t) { return (int)W_ENOSUP; }
#define VX_PEND_NOTE(n) extern "C" int n(VX_FCB *, VX_POSTOK *) { return (int)W_ENOSUP; }
#define VX_PEND_POINT(n) extern "C" int n(VX_FCB *, const VX_POSTOK *) { return (int)W_ENOSUP; }
#define VX_PEND_ONE(n) extern "C" int n(VX_FCB *) { return (int)W_ENOSUP; }

VX_PEND_OPEN(vx_disk_open)
VX_PEND_READ(vx_disk_read)
VX_PEND_WRITE(vx_disk_write)
VX_PEND_NOTE(vx_disk_note)
VX_PEND_POINT(vx_disk_point)
VX_PEND_ONE(vx_disk_flush)
VX_PEND_ONE(vx_disk_close)
VX_PEND_READ(vx_read_var)
VX_PEND_WRITE(vx_write_var)
VX_PEND_READ(vx_read_prmod)
VX_PEND_WRITE(vx_write_prmod)
VX_PEND_READ(vx_read_fixed)
VX_PEND_WRITE(vx_write_fixed)
VX_PEND_READ(vx_read_bin)
VX_PEND_WRITE(vx_write_bin)
VX_PEND_NOTE(vx_note)
VX_PEND_POINT(vx_point)
VX_PEND_ONE(vx_flush)
VX_PEND_ONE(vx_close)
