// The neighbours the host configuration calls: environment variables and
// host commands (utilities) and a task's heap pool (tasks).
#pragma once
#include "util.h"
#include "tasks.h"
