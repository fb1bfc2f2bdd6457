// Holder-record routines of the task semaphores.
#pragma once
#include "tasks.h"

WTSHR *vt_sem_take(void);
void vt_sem_give(WTSHR *r);
WTSHR *vt_sem_master(WTSEM *s);
bool vt_sem_grant(WTSEM *s, WTSHR *m, WTTCB *holder, word mode);
WTSHR *vt_sem_find(WTSEM *s, WTSHR *m, WTTCB *holder);
