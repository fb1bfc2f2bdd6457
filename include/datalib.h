// Data libraries and members: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"

// ---- Services of data libraries called by the core subsystems ----
extern "C" {
int vcinitbc(void);
int vcinit(void);
int vcterm(void);
void vctinit(void);
void vctterm(word task);
void vcrterm(void *reb);
int wcvfout(void *req, word *limits);
int wcopen(void **handle, void *req);
int wcreopn(void *handle, int mode);
int wccnob(void *handle, int count, int *out);
int wcread(void *handle, void **buffer, word page, word mode);
int wcrsrv(void *handle, void **buffer, word mode);
int wcclose(void *handle, word flags);
int vcsxrtn(void *routine);
int vcgtwrk(char *buffer, int *length);
int vc_setbufferpools(void *cb);
int vc_wcdebug(void *cb);
int vc_blksize(void *cb);
int vc_failtype(void *cb);
int vc_seqengine(void *cb);
}
// ---- end of services of data libraries called by the core subsystems ----
