// The host methods of disk files: the host disk routines on the host file
// block at the head of the FCB.
#include "vxint.h"

extern "C" int vx_host_read(VX_FCB *f, void **buffer, int32_t len, int32_t *count) {
  return hx_disk_read(&f->host, buffer, len, count);
}
extern "C" int vx_host_write(VX_FCB *f, const void *buffer, int32_t len, int32_t *count) {
  return hx_disk_write(&f->host, buffer, len, count);
}
extern "C" int vx_host_seek(VX_FCB *f, int64_t offset, int32_t whence, int64_t *position) {
  return hx_disk_lseek(&f->host, offset, whence, position);
}
extern "C" int vx_host_flush(VX_FCB *f) { return hx_disk_flush(&f->host); }
extern "C" int vx_host_close(VX_FCB *f) { return hx_disk_close(&f->host); }
