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
wrcode vc_setbufferpools(struct WYR_CALLBACK *cb);
wrcode vc_wcdebug(struct WYR_CALLBACK *cb);
wrcode vc_blksize(struct WYR_CALLBACK *cb);
wrcode vc_failtype(struct WYR_CALLBACK *cb);
wrcode vc_seqengine(struct WYR_CALLBACK *cb);
}
// ---- end of services of data libraries called by the core subsystems ----
