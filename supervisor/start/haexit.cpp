// haexit: ends the kernel thread with the code; never returns.
#include "supervisor.h"

void haexit(int code) { qel_exit_thread(code); }
