// Task manager: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"
