// The work task inside the task manager.
#pragma once
#include "vtlocal.h"

// Requests left queued behind a stop request, for the next work task.
extern WTWORKRQ *vt_work_left;
// The kernel environment's pool, where work blocks and requests live.
WMPOOL *vt_work_pool(void);
