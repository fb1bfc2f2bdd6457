// The traceback inquiry pending: set by the handler of user signal 1, taken
// up by the event task, which the idle task wakes for it.
#include "tasks.h"

word vt_record_traceback_info = 0;
