// External file I/O: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"

// ---- Services of external file I/O called by the core subsystems ----
extern "C" {
int vxinitbc(void);
int vxinit(void);
void vxterm(void);
int hxinitbc(void);
int hxtinit(word task);
int hxinit(void);
int hxinit2(void);
int vxtinit(word task);
void vxtterm(word task);
void vxrterm(void *reb);
int hxtatcb(word task);
int wxasgn(char *fileref, void *reb, const char *device, const char *path, int pathlen, void *bag);
int wxdasgn(const char *fileref, void *reb);
int wxexstl(const char *fileref, void *reb);
int wxopen(void **handle, const char *fileref, void *reb, const word *desc);
int wxread(void *handle, void **record, int *length, word zero);
int wxwrite(void *handle, const void *text, int length, int cc);
int wxr2pos(void *handle, word record, word *token);
int wxpoint(void *handle, word token);
int wxinfo(void *handle, const char *fileref, void *reb, word mask, word zero, word *answer);
int wxclose(void *handle);
int wxdopen(void **handle, const char *fileref, void *reb);
int wxdclos(void *handle);
int wxmopen(void **handle, void *dir, const char *member, int len, const char *type, const word *open);
int wxmclos(void *handle);
int hx_disk_open(void **block, const char *path, int len, word mode, word *lock);
int hx_disk_read(void *block, void *buf, int len, int *count);
int hx_disk_write(void *block, const void *buf, int len, int *count);
int hx_disk_close(void *block);
int hx_disk_fsize(void *block, int64_t *size);
int hx_disk_is_dir(const char *path, int len);
int hx_disk_access(const char *path, int len, int mode);
int hx_disk_exist(const char *path, int len, int64_t *size);
int hx_disk_stat(const char *path, int len, void *record);
int hx_disk_unique(const char *path, int len, void *identity);
int hx_build_path(const char *dir, int dlen, const char *name, int nlen, const char *ext, int elen, char **result, int *rlen, void *owner);
int hx_expand_path(const char *path, int len, char **result, int *rlen, void *owner);
int hx_expand_path_free(char *result, int len, void *owner);
int hx_split_path(const char *path, int len, char *dir, int *dlen, char *name, int *nlen, char *ext, int *elen);
int hx_pipe_open(void **handle, const char *cmd, int len, int mode);
int hx_pipe_write(void *handle, const void *buf, int len, int *count);
int hx_pipe_close(void *handle);
wrcode vx_lrecl(struct WYR_CALLBACK *cb);
wrcode vx_recfm(struct WYR_CALLBACK *cb);
wrcode hxopt_wxdebug(struct WYR_CALLBACK *cb);
wrcode hxopt_lptype(struct WYR_CALLBACK *cb);
wrcode hxopt_workperms(struct WYR_CALLBACK *cb);
}
// ---- end of services of external file i/o called by the core subsystems ----
